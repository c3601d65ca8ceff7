#pragma once

#include <QStringList>

class QWidget;

namespace tolma::ui {

/// The white panel at the top of a library's dialog with its instructions, one label per text.
QWidget* headerPanel(QWidget* parent, const QStringList& texts);

/// The user's documents folder, or the program's folder where there is none:
/// where proposed archive names start.
QString documentsFolder();

} // namespace tolma::ui
