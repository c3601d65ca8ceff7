/*
 * Computes keyboard navigation over a window's tab stops: tabStops walks Qt's focus chain once and
 * filters it, indexOfHolder maps a focused widget, such as a grid's editor, to the stop that
 * contains it, and the two walkers step through that list, one wrapping around, one until a screen
 * position is passed.
 */
#include "cards/FocusWalk.h"

#include <QWidget>

namespace tolma::entry {

namespace {

// A stop must belong to this window, accept Tab focus, be enabled and visible, and not hand its
// focus on to a proxy.
bool isTabStop(QWidget* widget, QWidget* window)
{
    return widget->window() == window && widget != window && (widget->focusPolicy() & Qt::TabFocus)
           && widget->isEnabled() && widget->isVisibleTo(window) && !widget->focusProxy();
}

/// The tab stop that holds @p widget, or -1.
qsizetype indexOfHolder(const QList<QWidget*>& stops, QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (const qsizetype at = stops.indexOf(w); at >= 0)
            return at;
    }
    return -1;
}

} // namespace

QList<QWidget*> tabStops(QWidget* window)
{
    QList<QWidget*> stops;
    // The focus chain is circular, so the walk ends when it comes back to the window.
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (isTabStop(w, window))
            stops << w;
    }
    return stops;
}

QWidget* neighbourTabStop(QWidget* window, QWidget* from, bool forward)
{
    const QList<QWidget*> stops = tabStops(window);
    if (stops.isEmpty())
        return from;
    const qsizetype at = indexOfHolder(stops, from);
    if (at < 0)
        return forward ? stops.first() : stops.last();
    const qsizetype count = stops.size();
    // Adding count - 1 steps back without a negative modulo: at 0 of 4 stops gives 3.
    return stops[(at + (forward ? 1 : count - 1)) % count];
}

QWidget* tabStopPastTop(QWidget* window, QWidget* from, bool forward, int rememberedTop, QWidget* boundary)
{
    const QList<QWidget*> stops = tabStops(window);
    qsizetype at = indexOfHolder(stops, from);
    if (at < 0)
        return boundary;
    while (stops[at] != boundary) {
        at += forward ? 1 : -1;
        if (at < 0 || at >= stops.size())
            return boundary;
        const int top = screenTop(stops[at]);
        if (forward ? top > rememberedTop : top < rememberedTop)
            return stops[at];
    }
    return boundary;
}

int screenTop(const QWidget* widget) { return widget->mapToGlobal(QPoint(0, 0)).y(); }

} // namespace tolma::entry
