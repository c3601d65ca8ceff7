/*
 * Shows a non-modal message box without buttons while long work runs. As a Progress, it keeps the
 * interface responsive by processing pending events at each step. update always returns true.
 */
#include "WaitBox.h"

#include <QApplication>
#include <QMessageBox>

namespace tolma::archivekeeper {

WaitBox::WaitBox(QWidget* parent) : m_parent(parent) {}

WaitBox::~WaitBox() = default;

void WaitBox::show(const QString& activity)
{
    // Closing first replaces any earlier box instead of stacking a second one.
    close();
    m_box = std::make_unique<QMessageBox>(QMessageBox::Information, QApplication::applicationName(),
                                          QStringLiteral("Пожалуйста, подождите. Идёт %1...").arg(activity),
                                          QMessageBox::NoButton, m_parent);
    m_box->setObjectName(QStringLiteral("waitBox"));
    m_box->setModal(false);
    m_box->show();
    // The repaint and the event pass make the box visible now, before the caller blocks in work.
    m_box->repaint();
    QApplication::processEvents();
}

void WaitBox::close()
{
    // Destroying the box hides it; calling this with no box does nothing.
    m_box.reset();
}

void WaitBox::begin(const QString&, qint64)
{
    QApplication::processEvents();
}

bool WaitBox::update(qint64)
{
    QApplication::processEvents();
    return true;
}

} // namespace tolma::archivekeeper
