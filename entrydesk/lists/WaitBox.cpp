/*
 * Shows a frameless tool window with a wait message while long work runs on the GUI thread. The
 * window is owned by a unique_ptr and disappears when the WaitBox is destroyed.
 */
#include "WaitBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace tolma::entry::lists {

WaitBox::WaitBox(QWidget* parent, const QString& text)
    : m_box(std::make_unique<QWidget>(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus))
{
    m_box->setObjectName(QStringLiteral("waitBox"));
    // Together with WindowDoesNotAcceptFocus, this keeps focus on the window that had it.
    m_box->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(m_box.get());
    layout->setContentsMargins(24, 16, 24, 16);
    // The caller's text follows the fixed prefix directly, so it needs no leading space.
    layout->addWidget(new QLabel(QStringLiteral("Пожалуйста, подождите. ") + text, m_box.get()));
    m_box->show();
    // Painted before the work starts; user input waits until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WaitBox::~WaitBox() = default;

} // namespace tolma::entry::lists
