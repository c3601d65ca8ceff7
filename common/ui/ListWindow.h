#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAbstractItemView;
class QDialog;
class QHBoxLayout;
class QTableView;

namespace tolma::ui {

/// The tool bar of a list window: @p openName "Открыть" (Enter) and "Выход"
/// (Escape). The window sees both keys before its controls: Enter runs
/// @p open, Escape rejects the window. Returns the bar for the window's layout.
QHBoxLayout* addOpenExitTools(QDialog& window, const char* openName, const std::function<void()>& open);

/// A grid that only shows rows: one whole row chosen at a time, nothing edited.
void showRowsOnly(QAbstractItemView& view);

/// Sets the columns' widths, each widened where its title or the rows it
/// shows would not fit: the widths were chosen for a smaller type.
void setColumnWidths(QTableView& view, const QList<int>& widths);

} // namespace tolma::ui
