#pragma once

#include <QString>

namespace tolma::entry {

/// The document kinds that have a card; the value is the document's
/// "Тип обследования".
enum class CardKind { Registration = 1, Coupon = 2, Oncology = 4, DeathCause = 5 };

/// The caption's long title ("Сведения о …"); empty for kinds without a card.
QString longTitle(int kind);
/// The caption's short title ("Форма …"); empty for kinds without a card.
QString shortTitle(int kind);

/// What the caption shows of the document being edited.
struct CaptionParts {
    QString surname;
    QString name;
    QString patronymic;
    QString organisationCode;
    QString registrationNumber;
    QString examinationDate;  ///< the date field's text as displayed
};

/// "<title> - Фамилия И.О. ОКПО <code> Рег. номер <number> - <date>",
/// with the program's caption prefix in front when there is one.
QString buildCaption(const QString& prefix, const QString& title, const CaptionParts& parts);

/// Client width below which the caption starts with the short title.
constexpr int TwoPagesWidth = (2 + 470 + 2) * 2;

/// Window width below which a resize swaps the long title for the short
/// one; the oncology card, without scroll-bar room, switches earlier.
int narrowWindowWidth(CardKind kind);
/// Room for the vertical scroll bar beside two pages.
int scrollBarRoom(CardKind kind);

} // namespace tolma::entry
