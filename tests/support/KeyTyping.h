#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tolma::test {

/// Types @p text into the widget with the focus, one key event per
/// character, Cyrillic included (QTest::keyClicks cannot).
inline void typeIntoFocus(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        const int key = c.unicode() < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

} // namespace tolma::test
