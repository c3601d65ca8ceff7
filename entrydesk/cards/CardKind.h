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

/// Two pages side by side with their margins.
constexpr int TwoPagesWidth = (2 + 470 + 2) * 2;

/// Room for the vertical scroll bar beside two pages.
int scrollBarRoom(CardKind kind);
/// Client width from which the caption starts with the long title: two pages
/// and the card's scroll-bar room, one less than the card's fitted width.
/// Building the caption and resizing the window both ask this, so an edit and
/// a resize agree on the title at every width.
int longTitleWidth(CardKind kind);

} // namespace tolma::entry
