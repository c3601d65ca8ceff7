#include "cards/MaskedEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tolma::entry {

MaskedEdit::MaskedEdit(const QString& objectName, QWidget* parent) : QLineEdit(parent)
{
    setObjectName(objectName);
    QFont italic = font();
    italic.setItalic(true);
    setFont(italic);
    QPalette navy = palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    setPalette(navy);
}

void MaskedEdit::setEditMask(const QString& mask)
{
    m_masked = !mask.isEmpty();
    m_mask = m_masked ? EditMask::parse(mask) : EditMask();
    setInputMask(m_masked ? m_mask.inputMask() : QString());
}

void MaskedEdit::setFieldText(const QString& text)
{
    // Qt places a masked text by position only when the blanks are given as
    // themselves; an all-blank text must clear the field instead.
    if (m_masked && text == m_mask.emptyText())
        clear();
    else
        setText(text);
}

QString MaskedEdit::value() const { return m_masked ? m_mask.valueOf(displayText()) : displayText(); }

void MaskedEdit::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    // Qt would carry a character that does not suit the cursor's position on to a later
    // position where it does; the form refuses it, so a code never shifts into a wrong shape.
    const QString typed = event->text();
    if (m_masked && typed.size() == 1 && typed[0].isPrint()
        && !m_mask.takes(hasSelectedText() ? selectionStart() : cursorPosition(), typed[0])) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedEdit::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // A blank mask is filled from its first position, wherever the click fell.
    if (m_masked && event->button() == Qt::LeftButton && displayText() == m_mask.emptyText())
        setCursorPosition(0);
}

} // namespace tolma::entry
