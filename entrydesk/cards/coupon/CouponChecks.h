#pragma once

#include <QString>
#include <QStringList>

namespace tolma::entry::coupon {

/// The fields the checks read, as displayed, and whether any of the five
/// grids holds a row.
struct CouponEntries {
    QString carried;           ///< meCarried
    QString addressChanged;    ///< meAddrChang
    QString oblast;            ///< meOblast
    QString place;             ///< mePlace
    QString deathDate;         ///< meDeathDate
    QString deathCause;        ///< meDeathReas
    QString disabilityYear;    ///< meDisabYear
    QString disabilityCode;    ///< meDisabDiag
    QString councilDate;       ///< meCouncDate
    QString councilCode;       ///< meCouncDiag
    /// Sections V and VIII.1: cholesterol, height, weight, smoking, alcohol, health group.
    QStringList examinationFields;
    bool gridRowsEntered = false;
};

/// Every failed check's text, in the order of the checks.
QStringList couponFailures(const CouponEntries& entries);

} // namespace tolma::entry::coupon
