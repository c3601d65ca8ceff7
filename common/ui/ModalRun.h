#pragma once

class QDialog;

namespace tolma::ui {

/// Shows @p dialog application-modal and waits until it is finished
/// (accepted, rejected or closed); returns its result. Unlike
/// QDialog::exec(), the dialog may hide itself while it opens another
/// window and show itself again without ending the wait.
int runModal(QDialog& dialog);

} // namespace tolma::ui
