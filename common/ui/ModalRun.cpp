/*
 * Waits on a local event loop that only the dialog's finished signal ends, so hiding the dialog
 * keeps the wait going.
 */
#include "ModalRun.h"

#include <QDialog>
#include <QEventLoop>

namespace tolma::ui {

int runModal(QDialog& dialog)
{
    dialog.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec(QEventLoop::DialogExec);
    return dialog.result();
}

} // namespace tolma::ui
