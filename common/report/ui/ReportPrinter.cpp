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
    printer.setPageLayout(QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF()));
}

} // namespace

void printDocument(const Document& document, QPrinter& printer, Progress& progress)
{
    int first = 0;
    int last = int(document.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    if (first > last)
        return;
    // Positions count from the paper's edge, not from the printer's unprintable margin.
    printer.setFullPage(true);
    setPaper(printer, document.pages.at(first));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(u"Не удалось начать печать."_s, printer.printerName());
    progress.begin(u"Печать"_s, last - first + 1);
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            setPaper(printer, document.pages.at(i));
            printer.newPage();
        }
        painter.setTransform(twipsToDevice(printer));
        paintPage(painter, document.pages.at(i));
        if (!progress.update(i - first + 1)) {
            printer.abort();
            throw Cancelled();
        }
    }
    painter.end();
}

} // namespace tolma::report
