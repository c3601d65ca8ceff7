/*
 * Escape (the Cancel key) is dropped here; every other key goes on to QDialog.
 */
#include "MainMenuDialog.h"

#include <QKeyEvent>

namespace tolma::ui {

void MainMenuDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace tolma::ui
