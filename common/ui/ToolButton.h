#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace tolma::ui {

/// A text-only tool button named @p name whose hint shows its key.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint);

} // namespace tolma::ui
