/*
 * Sets up a memo's navy italic look, always-on scroll bar and Tab focus movement, and trims its
 * text to MaxLength after every change.
 */
#include "cards/CardMemo.h"

#include <QTextCursor>

namespace tolma::entry {

CardMemo::CardMemo(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(objectName);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    QFont italic = font();
    italic.setItalic(true);
    setFont(italic);
    QPalette navy = palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    setPalette(navy);
    // textChanged fires after typing and after pastes alike.
    connect(this, &QPlainTextEdit::textChanged, this, &CardMemo::cutToMaxLength);
}

void CardMemo::cutToMaxLength()
{
    if (toPlainText().size() <= MaxLength)
        return;
    // A paste may overshoot; the stored column holds no more.
    QTextCursor cursor(document());
    // Everything from MaxLength on is cut: 8005 characters lose the last 5. The removal fires
    // textChanged again, which then stops at the size check.
    cursor.setPosition(MaxLength);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

} // namespace tolma::entry
