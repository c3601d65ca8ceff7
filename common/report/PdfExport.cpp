/*
 * Writes each sheet as one PDF page by painting it with paintPage through a QPainter on a
 * QPdfWriter. The writer sits on a QSaveFile, so the file appears only on commit; a write failure
 * throws Error and a stop through progress throws Cancelled after dropping the partial file.
 */
#include "report/PdfExport.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "report/PageModel.h"
#include "report/PagePainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

QPageLayout layoutOf(const Page& page)
{
    return QPageLayout(QPageSize(page.size, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

Error writeError(const QString& path, const QString& details)
{
    return Error(u"Не удалось записать файл «%1»."_s.arg(path), details);
}

} // namespace

void writePdf(const Document& document, const QString& path, Progress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(path, file.errorString());
    QPdfWriter writer(&file);
    // At 1440 dots per inch one device unit is one twip, the unit paintPage draws in, so no
    // transform is needed.
    writer.setResolution(1440);
    writer.setTitle(document.title);
    writer.setCreator(u"TOLMA"_s);
    // Set before begin(), which opens the first page; an empty document keeps the writer's default
    // layout.
    if (!document.pages.isEmpty())
        writer.setPageLayout(layoutOf(document.pages.first()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw writeError(path, u"the PDF writer did not start"_s);
    progress.begin(u"Экспорт в PDF"_s, document.pages.size());
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        // The layout is set before newPage() so the new page takes this sheet's own paper size.
        if (i > 0) {
            writer.setPageLayout(layoutOf(document.pages.at(i)));
            writer.newPage();
        }
        paintPage(painter, document.pages.at(i));
        if (!progress.update(i + 1)) {
            // The painter is ended before the file is dropped.
            painter.end();
            file.cancelWriting();
            throw Cancelled();
        }
    }
    painter.end();
    if (!file.commit())
        throw writeError(path, file.errorString());
}

} // namespace tolma::report
