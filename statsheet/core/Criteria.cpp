/*
 * Validates the base criteria of the form, giving one message per bad value of a checked box. It
 * also converts every criterion, checked or not, to text keyed by parameter number.
 */
#include "Criteria.h"

#include <QRegularExpression>

namespace tolma::statsheet {

namespace {

bool digits(const QString& text, int from, int to)
{
    static const QRegularExpression allDigits(QStringLiteral("^[0-9]*$"));
    // The empty string matches the pattern, so a lower bound of 0 allows an empty code while 1
    // rejects it; only ASCII digits pass.
    return text.size() >= from && text.size() <= to && allDigits.match(text).hasMatch();
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool Criteria::any() const
{
    return byOrganisation || byOkpo || bySex || byAge || byPlace || byTerson || byOktmo;
}

QStringList Criteria::problems() const
{
    QStringList lines;
    // Values are checked only for boxes that are ticked; the place patterns have no check at all.
    if (byOrganisation && (organisation < 0 || organisation > 999))
        lines << QStringLiteral("Номер организации должен быть от 0 до 999.");
    if (byOkpo && !digits(okpo.trimmed(), 1, 8))
        lines << QStringLiteral("Код ОКПО должен состоять из цифр, не более восьми.");
    if (byOkpo && !digits(okpoExtra.trimmed(), 0, 6))
        lines << QStringLiteral("Дополнительный код ОКПО должен состоять из цифр, не более шести.");
    if (bySex && sex != 1 && sex != 2)
        lines << QStringLiteral("Пол задаётся числом 1 (мужской) или 2 (женский).");
    if (byAge && (ageGroup < 1 || ageGroup > 3))
        lines << QStringLiteral("Возрастная группа задаётся числом от 1 до 3.");
    if (byTerson && !digits(terson.trimmed(), 1, 13))
        lines << QStringLiteral("Код ТЕРСОН должен состоять из цифр, не более тринадцати.");
    if (byOktmo && !digits(oktmo.trimmed(), 1, 11))
        lines << QStringLiteral("Код ОКТМО должен состоять из цифр, не более одиннадцати.");
    return lines;
}

ParameterValues Criteria::parameters() const
{
    // A blank region, district or settlement becomes the wildcard %; otherwise it is trimmed and
    // upper-cased, so " мос " is stored as "МОС".
    const auto pattern = [](const QString& text) {
        const QString upper = text.trimmed().toUpper();
        return upper.isEmpty() ? QStringLiteral("%") : upper;
    };
    // Flags are "1" or "0" and numbers are decimal text; the sex flag and value sit last, at 30
    // and 31, rather than beside the other flags.
    return {{15, flag(byOrganisation)},
            {16, flag(byOkpo)},
            {17, flag(byAge)},
            {18, flag(byPlace)},
            {19, flag(byTerson)},
            {20, flag(byOktmo)},
            {21, QString::number(organisation)},
            {22, okpo.trimmed()},
            {23, okpoExtra.trimmed()},
            {24, QString::number(ageGroup)},
            {25, pattern(region)},
            {26, pattern(district)},
            {27, pattern(settlement)},
            {28, terson.trimmed()},
            {29, oktmo.trimmed()},
            {30, flag(bySex)},
            {31, QString::number(sex)}};
}

} // namespace tolma::statsheet
