#pragma once

class QLineEdit;

namespace tolma::ui {

/// Whatever the operator types into the edit appears in upper case, as on the
/// paper forms; the cursor stays where it was.
void keepUpperCase(QLineEdit* edit);

} // namespace tolma::ui
