#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace tolma::ui {

/// Lets a window see the keys typed into any of its controls first. The
/// handler returns true when it consumed the key. Lives as long as the window.
class KeyPreview : public QObject {
public:
    using Handler = std::function<bool(QKeyEvent*)>;
    KeyPreview(QWidget& window, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    Handler m_handler;
};

/// The Latin letter key of a key event whatever the keyboard layout: a
/// Cyrillic letter counts as the Latin one on the same key of the Russian
/// layout, so a letter shortcut works in both layouts.
int layoutFreeKey(const QKeyEvent* event);

} // namespace tolma::ui
