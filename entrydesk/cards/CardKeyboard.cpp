/*
 * An application-wide event filter that catches key and wheel events aimed at any widget in the
 * card's window before that widget sees them. Key presses go through keyPressed. Ctrl+Alt
 * combinations go to shortcutPressed for section digits and tool-bar buttons. Ctrl+Home/End,
 * PageUp/PageDown and Esc go to the card's navigation and close calls. Typed lower-case text is
 * re-sent upper-cased to the same receiver. Each wheel event is swallowed and becomes one
 * wheelStep. The filter is installed for the object's whole lifetime and holds the card by
 * reference, so it must not outlive the card.
 */
#include "cards/CardKeyboard.h"

#include "cards/TfCard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

namespace tolma::entry {

namespace {

bool belongsTo(QObject* receiver, const QWidget* window)
{
    // Non-widget objects and widgets of other windows fall through, so dialogs and other cards
    // keep their own key handling.
    return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == window;
}

/// Clicks a tool-bar button when it is enabled; true when the key was its shortcut.
bool clickIfEnabled(QToolButton* button)
{
    if (button->isEnabled())
        button->click();
    // True even for a disabled button, so the shortcut key is eaten and never reaches the focused
    // control.
    return true;
}

} // namespace

// Installed on the application: keys go to the focused control and the
// wheel to the control under the mouse, never to the card itself.
CardKeyboard::CardKeyboard(TfCard& card) : m_card(card) { qApp->installEventFilter(this); }

CardKeyboard::~CardKeyboard() { qApp->removeEventFilter(this); }

bool CardKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (!belongsTo(watched, &m_card))
        return false;
    if (event->type() == QEvent::KeyPress)
        return keyPressed(watched, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // Only vertical movement steps; a negative y passes true. A purely horizontal wheel still
        // gets swallowed below.
        if (delta.y() != 0)
            m_card.wheelStep(delta.y() < 0);
        // Accepting and returning true stops the control under the mouse from scrolling itself.
        event->accept();
        return true;
    }
    return false;
}

bool CardKeyboard::shortcutPressed(QKeyEvent* event)
{
    const int key = event->key();
    // Only the main keyboard's digits choose a section.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::KeypadModifier)) {
        // The digit is consumed even when the card has no such section; Ctrl+Alt+3 goes to section
        // 3.
        if (m_card.hasSection(key - Qt::Key_0))
            m_card.goToSection(key - Qt::Key_0);
        return true;
    }
    switch (key) {
    case Qt::Key_D: return clickIfEnabled(m_card.m_tbShowDict);
    case Qt::Key_P: return clickIfEnabled(m_card.m_tbPrint);
    case Qt::Key_S: return clickIfEnabled(m_card.m_tbSave);
    case Qt::Key_Z: return clickIfEnabled(m_card.m_tbCancel);
    default: return false;
    }
}

bool CardKeyboard::keyPressed(QObject* receiver, QKeyEvent* event)
{
    // The keypad flag is dropped here so keypad keys match the comparisons below; shortcutPressed
    // still reads the raw modifiers to reject keypad digits.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == (Qt::ControlModifier | Qt::AltModifier))
        return shortcutPressed(event);
    if (modifiers == Qt::ControlModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        // In free text the key falls through, so the memo moves its own cursor.
        if (m_card.focusInFreeText())
            return false;
        m_card.goToEdgeSection(event->key() == Qt::Key_End);
        return true;
    }
    if (modifiers == Qt::NoModifier && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp))
        return m_card.pageStep(event->key() == Qt::Key_PageDown);
    // Esc is taken whatever the modifiers are.
    if (event->key() == Qt::Key_Escape) {
        m_card.close();
        return true;
    }
    const QString upper = event->text().toUpper();
    // Only text that upper-casing changes is re-sent. 'a' becomes 'A', while digits and capitals
    // pass unchanged. Ctrl and Alt combinations keep their own key.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier)) && upper != event->text()) {
        QKeyEvent upperCased(event->type(), event->key(), event->modifiers(), upper, event->isAutoRepeat(),
                             ushort(event->count()));
        // The re-sent event comes back through this filter, but its text is already upper case, so
        // it passes on without a loop.
        QApplication::sendEvent(receiver, &upperCased);
        return true;
    }
    return false;
}

} // namespace tolma::entry
