#pragma once

class QGroupBox;
class QPlainTextEdit;
class QString;
class QWidget;

namespace tolma::entry::lists {

/// A group captioned @p caption holding a read-only criteria text named @p name.
QGroupBox* criteriaBox(QWidget* parent, const QString& caption, const char* name, QPlainTextEdit*& text);
/// Shows @p text, the box as high as its lines and two more.
void setCriteriaBoxText(QPlainTextEdit* box, const QString& text);

} // namespace tolma::entry::lists
