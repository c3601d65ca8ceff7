#pragma once

#include <QList>

class QWidget;

namespace tolma::entry {

/// The focusable tab stops of a window in tab order: visible, enabled
/// widgets that take focus by Tab.
QList<QWidget*> tabStops(QWidget* window);

/// The tab stop after (or before) @p from, wrapping around; @p from itself
/// when the window has no other. A widget inside a tab stop (a grid's
/// editor) counts as that tab stop.
QWidget* neighbourTabStop(QWidget* window, QWidget* from, bool forward);

/// Page Down / Page Up after the view scrolled: from @p from, the first tab
/// stop whose top on screen lies below (above) @p rememberedTop, or
/// @p boundary when the walk reaches it first.
QWidget* tabStopPastTop(QWidget* window, QWidget* from, bool forward, int rememberedTop, QWidget* boundary);

/// The top of a widget in screen coordinates.
int screenTop(const QWidget* widget);

} // namespace tolma::entry
