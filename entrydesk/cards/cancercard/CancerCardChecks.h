#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tolma::entry::cancercard {

/// The fields and rows the checks read, as displayed and as "#TreatRes" holds them.
struct CancerCardEntries {
    QString oblast;           ///< meOblast
    QString place;            ///< mePlace
    QString diagnosisText;    ///< mClinDiagText
    QString diagnosisCode;    ///< meClinDiagCode
    QString orderNumber;      ///< meOrderNum
    QString revealCondition;  ///< meRevealCondt
    QString deathDate;        ///< meDeathDate
    QString deathReasonCode;  ///< meDeathReasonCode
    /// Reporting year, state code, clinical group, disability group.
    QList<QVariantList> treatmentResults;
};

/// Every failed check's text, in the order of the checks.
QStringList cancerCardFailures(const CancerCardEntries& entries);

} // namespace tolma::entry::cancercard
