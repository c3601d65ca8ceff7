/*
 * A frameless wait window that is shown and centred as soon as it is built and stays up while the
 * object lives. Callers use it as a scope guard. As a Progress, it lets long operations advance
 * its bar through update, which also keeps windows painted.
 */
#include "TfMessage.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tolma::recordshift {

TfMessage::TfMessage(const QString& activity, int steps, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("fMessage"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Пожалуйста, подождите.\n") + activity, this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    layout->addWidget(m_bar);
    m_bar->setRange(0, steps);
    // With zero steps the bar is hidden and only the text shows.
    m_bar->setVisible(steps > 0);
    setMinimumWidth(360);
    adjustSize();
    // The window is centred on the primary screen's usable area. Without a screen it keeps its
    // default position.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // Processing events here paints the window before the caller blocks on its work.
    QApplication::processEvents();
}

// The step name and total are ignored; the bar's range is fixed at construction.
void TfMessage::begin(const QString&, qint64) {}

bool TfMessage::update(qint64 done)
{
    // The bar only moves forward and within its range. With 3 steps, update(2) followed by
    // update(1) leaves 2, and update(5) is ignored.
    if (done > m_bar->value() && done <= m_bar->maximum())
        m_bar->setValue(int(done));
    // User input is excluded, so clicks are not acted on during the work. Returning true means the
    // work is never asked to stop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

} // namespace tolma::recordshift
