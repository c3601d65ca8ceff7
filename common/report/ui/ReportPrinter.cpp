/*
 * Prints a range of laid-out sheets on a QPrinter, one printer page per sheet. The range comes
 * from the printer's page range, as set by the print dialog. The paper either follows each sheet,
 * being set before each page, or stays the printer's own, with a larger sheet scaled down to the
 * printable area. Progress is reported after each page; a stop aborts the job and throws
 * Cancelled.
 */
#include "report/ui/ReportPrinter.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "report/PageModel.h"
#include "report/PagePainter.h"

#include <QPainter>
#include <QPrinter>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

void setPaper(QPrinter& printer, const Page& page)
{
    // The paper is exactly the sheet's size, portrait with no margins.
    printer.setPageLayout(QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
}

// Keeps the sheet at its true size when it fits the printable area, shrinks it evenly when not.
QTransform fittedToPrinter(const QPrinter& printer, const Page& page)
{
    const QRectF area = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    // E.g. a 210 × 297 mm sheet in a 190 × 277 mm area gives min(1, 0.905, 0.933) = 0.905, while a
    // smaller sheet keeps 1.
    const double scale = std::min({1.0, area.width() / page.size.width(), area.height() / page.size.height()});
    return twipsToDevice(printer) * QTransform::fromScale(scale, scale);
}

} // namespace

void printDocument(const Document& document, QPrinter& printer, Progress& progress, PrintPaper paper)
{
    int first = 0;
    int last = int(document.pages.size()) - 1;
    // A fromPage of 0 means no range. Otherwise the numbers, which start at 1, become indices from
    // 0, e.g. 2–9 of five sheets gives 1–4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    // This also covers an empty document, where last is -1.
    if (first > last)
        return;
    const bool sheetPaper = paper == PrintPaper::OfSheet;
    // A sheet's own paper counts positions from the paper's edge; the set-up paper from its margins.
    printer.setFullPage(sheetPaper);
    // The first sheet's paper is set before painter.begin, and later ones before newPage so that
    // the new page gets them.
    if (sheetPaper)
        setPaper(printer, document.pages.at(first));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(u"Не удалось начать печать."_s, printer.printerName());
    progress.begin(u"Печать"_s, last - first + 1);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            if (sheetPaper)
                setPaper(printer, document.pages.at(i));
            printer.newPage();
        }
        painter.setTransform(sheetPaper ? twipsToDevice(printer) : fittedToPrinter(printer, document.pages.at(i)));
        paintPage(painter, document.pages.at(i));
        if (!progress.update(i - first + 1)) {
            printer.abort();
            throw Cancelled();
        }
    }
    painter.end();
}

} // namespace tolma::report
