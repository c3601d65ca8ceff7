// Section, page, edge and wheel navigation of a card.
#include "cards/TfCard.h"

#include "cards/CardGrid.h"
#include "cards/FocusWalk.h"

#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace tolma::entry {

// Unknown section numbers are ignored. The scroll target is the section's page when it has one,
// otherwise its first field; the focus always goes to the first field.
void TfCard::goToSection(int number)
{
    const auto section = m_sections.constFind(number);
    if (section == m_sections.cend())
        return;
    // Asked twice: the first request may only make the page's row appear.
    for (int i = 0; i < 2; ++i)
        m_scroll->ensureWidgetVisible(section->page ? static_cast<QWidget*>(section->page) : section->firstField, 0, 0);
    section->firstField->setFocus(Qt::OtherFocusReason);
}

void TfCard::tbSectionClick()
{
    if (!m_sections.isEmpty())
        goToSection(m_sections.firstKey());
}

bool TfCard::focusInFreeText() const
{
    const QWidget* focused = focusWidget();
    return std::any_of(m_freeText.begin(), m_freeText.end(),
                       [focused](const QWidget* control) { return control == focused || control->isAncestorOf(focused); });
}

// Returns false when nothing has the focus, no boundary is set, or the focus is already at or
// inside the boundary, so the control keeps the key. The view scrolls by one viewport height. If
// the bar did not move because it was already at its end, the focus jumps straight to the boundary
// control.
bool TfCard::pageStep(bool down)
{
    QWidget* focused = focusWidget();
    QWidget* boundary = down ? m_lastControl : m_firstControl;
    if (!focused || !boundary || focused == boundary || boundary->isAncestorOf(focused))
        return false;
    const int rememberedTop = screenTop(focused);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + (down ? 1 : -1) * m_scroll->height());
    QWidget* target = bar->value() != before ? tabStopPastTop(this, focused, down, rememberedTop, boundary) : boundary;
    target->setFocus(down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// By default, every control inside one of the card's grids is passed over.
bool TfCard::wheelSkips(QWidget* control) const { return gridHolding(control) != nullptr; }

// Walks tab stops from the focused control, skipping those wheelSkips names. The walk stops after
// as many steps as there are tab stops, so it cannot circle forever when every stop is skipped.
void TfCard::wheelStep(bool forward)
{
    QWidget* target = focusWidget();
    const qsizetype stops = tabStops(this).size();
    qsizetype steps = 0;
    do {
        target = neighbourTabStop(this, target, forward);
    } while (target && wheelSkips(target) && ++steps < stops);
    if (!target)
        return;
    target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_scroll->ensureWidgetVisible(target);
}

} // namespace tolma::entry
