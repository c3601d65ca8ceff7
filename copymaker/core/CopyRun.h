#pragma once

#include "db/ConnectionParams.h"

#include <QString>

namespace tolma::copymaker {

/// The entry name of the copy inside the archive, which the intake looks for.
inline constexpr char CopyFileName[] = "TOLMA_Copy.mdf";
/// Stages of a run, each followed by a step check.
inline constexpr int CopySteps = 25;

/// What a run shows and asks while it works.
class CopyObserver {
public:
    virtual ~CopyObserver() = default;
    /// A new stage begins; shown as the text followed by "...".
    virtual void stage(const QString& text) = 0;
    /// After each stage: advances the count and, when the user asked to stop,
    /// asks for confirmation. False ends the run as cancelled.
    virtual bool stepDone() = 0;
    /// A failure, shown with OK before the outcome.
    virtual void error(const QString& text) = 0;
    /// Called often during long work so that a window stays responsive.
    virtual void idle() {}
};

enum class CopyOutcome { Succeeded, Cancelled, Failed };

/// The one message that ends a run.
QString outcomeText(CopyOutcome outcome, const QString& archivePath);

struct CopyRequest {
    db::ConnectionParams source;
    QString archivePath;
    QString password;  ///< empty: the entry is not encrypted
};

/// Makes the copy for the upper level: a database file of the embedded
/// engine holding the transfer tables of one consistent state of the
/// working database, packed as CopyFileName into the archive. After a
/// failure or cancel neither the copy, nor its work folder, nor the archive
/// remains, and the working database is as it was.
CopyOutcome makeCopy(const CopyRequest& request, CopyObserver& observer);

} // namespace tolma::copymaker
