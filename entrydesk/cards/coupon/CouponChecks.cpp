/*
 * Cross-field checks for the coupon card. couponFailures tests six rules in a fixed order, and
 * each broken rule adds its message.
 */
#include "CouponChecks.h"

#include "regcard/RegCardChecks.h"

#include <algorithm>

namespace tolma::entry::coupon {

namespace {

// Non-blank in the sense of regcard::isBlankText.
bool filled(const QString& text) { return !regcard::isBlankText(text); }

/// Characters 7 to 10 of a "dd.mm.yyyy" field.
bool yearFilled(const QString& date) { return !date.mid(6, 4).trimmed().isEmpty(); }

} // namespace

// Flags are compared trimmed, so " 1" counts as 1. The address rule fires only when both oblast
// and place are filled. A year counts as given by characters 7 to 10 of the date, so "01.02.    "
// has no year.
QStringList couponFailures(const CouponEntries& e)
{
    QStringList failures;
    const QString carried = e.carried.trimmed();
    if (carried == QLatin1String("1")
        && (e.gridRowsEntered || std::any_of(e.examinationFields.cbegin(), e.examinationFields.cend(), filled)))
        failures << QStringLiteral("обследование не проводилось, но введены данные разделов IV, V, VI, VII, IX или X, "
                                   "либо стр. 1 раздела VIII");
    if (carried == QLatin1String("2") && !filled(e.addressChanged))
        failures << QStringLiteral("обследование проводилось, но нет признака смены места жительства");
    if (e.addressChanged.trimmed() == QLatin1String("1") && filled(e.oblast) && filled(e.place))
        failures << QStringLiteral("место жительства не изменилось, но указан адрес");
    if (yearFilled(e.deathDate) && !filled(e.deathCause))
        failures << QStringLiteral("указан год смерти, но не указан код причины смерти (раздел III)");
    if (filled(e.disabilityYear) && !filled(e.disabilityCode))
        failures << QStringLiteral("указан год установления инвалидности, но не указан код диагноза (раздел VIII)");
    if (yearFilled(e.councilDate) && !filled(e.councilCode))
        failures << QStringLiteral("указан год заключения ЭС, но не указан код диагноза (раздел VIII)");
    return failures;
}

} // namespace tolma::entry::coupon
