/*
 * Checks the displayed entries of a death-cause card and returns one message per broken rule, in
 * order: the section II residence address, an ICD-10 code for the direct or main cause, and the
 * section VIII injury kind and code.
 */
#include "DeathCardChecks.h"

#include "regcard/RegCardChecks.h"

namespace tolma::entry::deathcard {

QStringList deathCardFailures(const DeathCardEntries& e)
{
    // A field counts as filled only when regcard::isBlankText rejects it, so blank text follows
    // the registration card's rule.
    const auto filled = [](const QString& text) { return !regcard::isBlankText(text); };
    QStringList failures;
    if (!filled(e.oblast) || !filled(e.place))
        failures << QStringLiteral("не указан адрес места жительства (раздел II)");
    if (!filled(e.directCauseCode) && !filled(e.mainCauseCode))
        failures << QStringLiteral("не указан код по МКБ-10 ни непосредственной, ни основной причины смерти (раздел VIII)");
    // These two injury checks exclude each other, so at most one injury message appears; both
    // blank or both filled passes.
    if (filled(e.injuryKind) && !filled(e.injuryCode))
        failures << QStringLiteral("не указан код по МКБ-10 травмы или отравления (раздел VIII)");
    if (!filled(e.injuryKind) && filled(e.injuryCode))
        failures << QStringLiteral("не указан код вида травмы или отравления (раздел VIII)");
    return failures;
}

} // namespace tolma::entry::deathcard
