/*
 * Shows a long run's progress in a window-modal QProgressDialog that appears only after half a
 * second; begin sets the step text and range, and each update moves the bar, processes pending
 * events and reports whether "Прервать" was pressed.
 */
#include "report/ui/ProgressWindow.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace tolma::report {

ProgressWindow::ProgressWindow(QWidget* parent) : m_dialog(parent)
{
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setCancelButtonText(u"Прервать"_s);
    m_dialog.setMinimumDuration(500);
    m_dialog.setAutoClose(false);
    // Reaching the maximum neither hides nor resets the dialog, so it stays open until the window
    // is destroyed.
    m_dialog.setAutoReset(false);
}

void ProgressWindow::begin(const QString& step, qint64 total)
{
    m_dialog.setLabelText(step);
    m_dialog.setRange(0, int(std::min<qint64>(total, INT_MAX)));
    m_dialog.setValue(0);
}

bool ProgressWindow::update(qint64 done)
{
    m_dialog.setValue(int(std::min<qint64>(done, m_dialog.maximum())));
    QCoreApplication::processEvents();
    return !m_dialog.wasCanceled();
}

} // namespace tolma::report
