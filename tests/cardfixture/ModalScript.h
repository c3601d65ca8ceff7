#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tolma::test {

/// Answers the modal windows as they come up: each step waits until a
/// window of its type is the active modal one, then acts on it from the
/// event loop, so the step may open further modal windows. A window a step
/// acted on answers the next step only after it was hidden or another
/// window was up in between (a list rebuilt and reopened), never twice in a row.
class ModalScript : public QObject {
public:
    ModalScript()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(1);
    }

    template <class Window>
    ModalScript& then(std::function<void(Window*)> step)
    {
        m_steps << [step](QWidget* active) {
            auto* window = qobject_cast<Window*>(active);
            if (window)
                QTimer::singleShot(0, window, [step, window] { step(window); });
            return window != nullptr;
        };
        return *this;
    }
    bool done() const { return m_steps.isEmpty(); }

private:
    void poll()
    {
        QWidget* active = QApplication::activeModalWidget();
        if (m_answered && (!m_answered->isVisible() || (active && active != m_answered)))
            m_answered.clear();
        if (m_steps.isEmpty() || !active || !active->isVisible())
            return;
        if (active != m_answered && m_steps.first()(active)) {
            m_steps.removeFirst();
            m_answered = active;
            m_stalled = 0;
        } else if (++m_stalled > 5000) {
            // The expected window never came: close the others so the test ends and fails.
            active->close();
        }
    }

    QTimer m_poll;
    QList<std::function<bool(QWidget*)>> m_steps;
    int m_stalled = 0;
    QPointer<QWidget> m_answered;
};

} // namespace tolma::test
