#include "KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tolma::ui {

// Installed on the application: a control that handles a key itself (a
// list's type-ahead, a button's space) would otherwise never pass it up.
KeyPreview::KeyPreview(QWidget& window, Handler handler) : QObject(&window), m_window(window), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview() { qApp->removeEventFilter(this); }

bool KeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !m_window.isVisible())
        return false;
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != &m_window)
        return false;
    return m_handler(static_cast<QKeyEvent*>(event));
}

int layoutFreeKey(const QKeyEvent* event)
{
    // The Russian layout's letters in the order of the Latin keys A…Z.
    static const QString russian = QStringLiteral("ФИСВУАПРШОЛДЬТЩЗЙКЫЕГМЦЧНЯ");
    // A letter is read from the text the key typed; Escape, Enter or an arrow
    // type none and keep their key code, which is no character at all.
    const QString typed = event->text().toUpper();
    const qsizetype at = typed.size() == 1 ? russian.indexOf(typed.front()) : -1;
    return at < 0 ? event->key() : Qt::Key_A + int(at);
}

} // namespace tolma::ui
