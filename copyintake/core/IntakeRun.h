#pragma once

#include "CopyRun.h"

#include "db/ConnectionParams.h"

#include <QString>

namespace tolma::copyintake {

/// Stages of a run, each followed by a step check.
inline constexpr int IntakeSteps = 11;

/// What a run shows and asks while it works.
class IntakeObserver : public copymaker::CopyObserver {
public:
    /// A warning with Yes and No; false ends the run as cancelled.
    virtual bool confirm(const QString& question) = 0;
};

enum class IntakeOutcome { Succeeded, Cancelled, Failed };

/// What a run loaded, for the outcome text.
struct IntakeResult {
    IntakeOutcome outcome = IntakeOutcome::Failed;
    /// The linking of identity data is due once every organisation's copy is in.
    bool linkingDue = false;
};

/// The one message that ends a run.
QString outcomeText(const IntakeResult& result);

struct IntakeRequest {
    db::ConnectionParams target;
    QString source;    ///< the archive (.zip) or the copy's data file
    QString password;  ///< empty: the archive is not encrypted
    QString scriptFile;  ///< the re-check of duplicate registration numbers
};

/// Loads a lower level's copy: brings it into a private work folder, checks
/// that it may be loaded here and, in one transaction, replaces the sending
/// organisation's (or regional segment's) data with it, keeping the forms
/// this level enters itself. Afterwards the warnings of the affected persons
/// are regenerated and duplicate registration numbers re-checked. A failure
/// or cancel before the commit leaves the working database as it was; the
/// work folder is removed on every path.
IntakeResult loadCopy(const IntakeRequest& request, IntakeObserver& observer);

/// The script beside the program that loads copies.
QString defaultScriptFile();

} // namespace tolma::copyintake
