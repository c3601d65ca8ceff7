/*
 * Turns the oncology card's entries into the texts of the checks that failed, one per rule and in
 * a fixed order; TfCancerCard passes them to regCardFailureMessage.
 */
#include "CancerCardChecks.h"

#include "regcard/RegCardChecks.h"

#include <algorithm>

namespace tolma::entry::cancercard {

namespace {

constexpr int StateCodeColumn = 1;

} // namespace

QStringList cancerCardFailures(const CancerCardEntries& e)
{
    const auto filled = [](const QString& text) { return !regcard::isBlankText(text); };
    QStringList failures;
    if (!filled(e.oblast) && !filled(e.place))
        failures << QStringLiteral("не указан адрес места жительства");
    // The diagnosis text comes from a memo, so only whitespace counts as empty, while the code
    // goes through isBlankText.
    if (e.diagnosisText.trimmed().isEmpty() || !filled(e.diagnosisCode))
        failures << QStringLiteral("не указан текст или код диагноза (раздел 3)");
    if (!filled(e.orderNumber) || !filled(e.revealCondition))
        failures << QStringLiteral("не указан номер опухоли или обстоятельства выявления (раздел III)");
    // value() yields a null QVariant for a row shorter than two values, so such a row fails too;
    // having no rows passes.
    if (std::any_of(e.treatmentResults.cbegin(), e.treatmentResults.cend(),
                    [](const QVariantList& row) { return row.value(StateCodeColumn).isNull(); }))
        failures << QStringLiteral("не указан шифр состояния (раздел IV)");
    // mid(6, 4) takes the year of a "dd.mm.yyyy" date, e.g. "2005" from "12.03.2005", so only a
    // typed year demands the reason code.
    if (filled(e.deathDate.mid(6, 4)) && !filled(e.deathReasonCode))
        failures << QStringLiteral("указан год смерти, но не указан код причины смерти (раздел V)");
    return failures;
}

} // namespace tolma::entry::cancercard
