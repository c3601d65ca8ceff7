/*
 * Shows a modal progress window that runs a piece of work inside its own event loop and reports
 * progress through begin and update. run queues the work to start once exec has opened the window,
 * catches Cancelled and Error, fills the bar and accepts. update processes pending events so that
 * "Прервать" can set m_aborted, and its return value tells the work whether to go on. Close
 * requests and key presses are blocked while the work runs.
 */
#include "WaitWindow.h"

#include "core/Error.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace tolma::statsheet {

WaitWindow::WaitWindow(const QString& caption, const QString& text, int maximum, bool abortable, QWidget* parent)
    : QDialog(parent), m_label(new QLabel(text, this)), m_bar(new QProgressBar(this))
{
    setWindowTitle(caption);
    // No close command: the work ends the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_label->setWordWrap(true);
    m_bar->setRange(0, maximum);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    if (abortable) {
        m_abort = new QPushButton(QStringLiteral("Прервать"), this);
        m_abort->setObjectName(QStringLiteral("btnAbort"));
        connect(m_abort, &QPushButton::clicked, this, [this] { m_aborted = true; });
        layout->addWidget(m_abort, 0, Qt::AlignCenter);
    }
    resize(420, sizeHint().height());
}

// The zero-delay timer makes the work start inside exec's event loop, after the window is shown.
// done becomes true only when the work returns normally without an abort. Cancelled ends the run
// quietly, while an Error is shown before the window closes.
bool WaitWindow::run(const Work& work)
{
    bool done = false;
    QTimer::singleShot(0, this, [&] {
        m_running = true;
        try {
            work(*this);
            done = !m_aborted;
        } catch (const Cancelled&) {
        } catch (const Error& error) {
            ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
        }
        m_bar->setValue(m_bar->maximum());
        m_running = false;
        accept();
    });
    exec();
    return done;
}

// Each stage counts from the bar's value at its start; the stage name and total are ignored.
void WaitWindow::begin(const QString&, qint64)
{
    m_base = m_bar->value();
}

bool WaitWindow::update(qint64 done)
{
    // Adds done to the stage base and caps the sum at the maximum. For example, base 150, done 70
    // and maximum 190 show 190.
    m_bar->setValue(int(std::min<qint64>(m_bar->maximum(), m_base + done)));
    // Between batches the window answers: "Прервать" is noticed here.
    QApplication::processEvents();
    return !m_aborted;
}

void WaitWindow::closeEvent(QCloseEvent* event)
{
    // Close requests are ignored while the work runs.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void WaitWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape does not end the window while the work runs.
    if (m_running)
        return;
    QDialog::keyPressEvent(event);
}

} // namespace tolma::statsheet
