/*
 * Finds the next cell whose text holds a needle, going on from one sheet to the next and wrapping
 * back to the first; both texts are folded alike before comparing.
 */
#include "report/PageSearch.h"

#include "report/PageModel.h"

namespace tolma::report {

namespace {

// toLower turns Ё into ё first, so both letters end up as е; line breaks become blanks so a needle
// spanning two printed lines still matches.
QString folded(const QString& text)
{
    QString result = text.toLower();
    result.replace(u'ё', u'е');
    result.replace(u'\n', u' ');
    return result;
}

} // namespace

std::optional<TextPosition> findText(const Document& document, const QString& needle, TextPosition from)
{
    const QString wanted = folded(needle.trimmed());
    if (wanted.isEmpty() || document.pages.isEmpty())
        return std::nullopt;
    const int pages = int(document.pages.size());
    // Runs pages + 1 steps: step 0 searches the start sheet after from.cell, the last step
    // searches it again up to and including from.cell, so a lone match at the start is found
    // again. With 3 sheets and from.page 1 the order is 1, 2, 0, 1.
    for (int step = 0; step <= pages; ++step) {
        const int page = (from.page + step) % pages;
        const QList<PlacedCell>& cells = document.pages.at(page).cells;
        const int first = step == 0 ? from.cell + 1 : 0;
        const int last = step == pages ? std::min<int>(from.cell + 1, int(cells.size())) : int(cells.size());
        for (int cell = first; cell < last; ++cell)
            if (folded(cells.at(cell).text).contains(wanted))
                return TextPosition{page, cell};
    }
    return std::nullopt;
}

} // namespace tolma::report
