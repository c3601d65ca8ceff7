/*
 * Lookups over the page model: a line's joined text and a named cell.
 */
#include "report/PageModel.h"

namespace tolma::report {

QString TextLine::text() const
{
    QString result;
    for (const Fragment& fragment : fragments)
        result += fragment.text;
    return result;
}

// On duplicate names the first in page order wins.
const PlacedCell* Page::cell(const QString& name) const
{
    for (const PlacedCell& placed : cells)
        if (placed.name == name)
            return &placed;
    return nullptr;
}

} // namespace tolma::report
