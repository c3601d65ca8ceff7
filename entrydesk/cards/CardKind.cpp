/*
 * Maps kind numbers to the card's long and short titles and builds the window caption from the
 * document's identifying fields. It also gives the client width from which the long title is used.
 * Kinds outside 0 to 6, and kinds 3 and 6, give empty titles.
 */
#include "cards/CardKind.h"

#include <array>

namespace tolma::entry {

namespace {

// Indexed by kind; kinds 3 and 6 have no card.
const std::array<const char*, 7> LongTitles{"",
                                            "Сведения о зарегистрированном лице",
                                            "Сведения об изменениях в состоянии здоровья",
                                            "",
                                            "Сведения об онкологическом заболевании",
                                            "Сведения о причинах смерти",
                                            ""};
const std::array<const char*, 7> ShortTitles{"", "Форма СЗЛ", "Форма СИСЗ", "", "Форма СОЗ", "Форма СПС", ""};

QString titleAt(const std::array<const char*, 7>& titles, int kind)
{
    // The bounds check turns negative kinds and kinds above 6 into an empty string instead of
    // reading past the array.
    return kind >= 0 && kind < int(titles.size()) ? QString::fromUtf8(titles[kind]) : QString();
}

// An empty name gives an empty initial, so the caption keeps just the dot.
QString initialOf(const QString& text) { return text.left(1); }

} // namespace

QString longTitle(int kind) { return titleAt(LongTitles, kind); }
QString shortTitle(int kind) { return titleAt(ShortTitles, kind); }

QString buildCaption(const QString& prefix, const QString& title, const CaptionParts& parts)
{
    // The organisation code and registration number are trimmed, but the date goes in exactly as
    // displayed.
    const QString caption = title + QStringLiteral(" - ") + parts.surname + QLatin1Char(' ') + initialOf(parts.name)
                            + QLatin1Char('.') + initialOf(parts.patronymic) + QStringLiteral(". ОКПО ")
                            + parts.organisationCode.trimmed() + QStringLiteral(" Рег. номер ")
                            + parts.registrationNumber.trimmed() + QStringLiteral(" - ") + parts.examinationDate;
    return prefix.isEmpty() ? caption : prefix + QLatin1Char(' ') + caption;
}

// Oncology reserves no scroll-bar room; every other kind reserves 20.
int scrollBarRoom(CardKind kind) { return kind == CardKind::Oncology ? 0 : 20; }

// TwoPagesWidth is (2+470+2)*2 = 948, so this gives 968 for most kinds and 948 for Oncology.
int longTitleWidth(CardKind kind) { return TwoPagesWidth + scrollBarRoom(kind); }

} // namespace tolma::entry
