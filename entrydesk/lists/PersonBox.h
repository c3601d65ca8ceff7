#pragma once

class QGroupBox;
class QPlainTextEdit;
class QWidget;

namespace tolma::entry::lists {

/// The group "Лицо" with the read-only person text `rePersData` that every
/// window of the data lists shows.
QGroupBox* personBox(QWidget* parent, QPlainTextEdit*& text);

} // namespace tolma::entry::lists
