#pragma once

#include <QString>
#include <QStringList>

namespace tolma::entry::deathcard {

/// The fields the checks read, as displayed.
struct DeathCardEntries {
    QString oblast;           ///< meOblast
    QString place;            ///< mePlace
    QString directCauseCode;  ///< meDirReasCode
    QString mainCauseCode;    ///< meMainCode
    QString injuryKind;       ///< meInjType
    QString injuryCode;       ///< meInjCode
};

/// Every failed check's text, in the order of the checks.
QStringList deathCardFailures(const DeathCardEntries& entries);

} // namespace tolma::entry::deathcard
