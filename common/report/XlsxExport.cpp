#include "report/XlsxExport.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "report/ListExport.h"
#include "report/PageModel.h"

#include <QFile>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// Spreadsheet columns are measured in characters of the default font.
constexpr double kMmPerCharacter = 1.9;

Error writeError(const QString& path, const QString& details)
{
    return Error(u"Не удалось записать файл «%1»."_s.arg(path), details);
}

/// A line of its own (a title, the criteria, a total) beside the table's rows.
bool isLoneLine(const QList<const PlacedCell*>& record, qsizetype widestRecord)
{
    return record.size() == 1 && widestRecord > 1;
}

qsizetype widestRecord(const QList<QList<const PlacedCell*>>& records)
{
    qsizetype widest = 0;
    for (const auto& record : records)
        widest = std::max(widest, record.size());
    return widest;
}

/// The table's columns as wide as their widest cell; a lone line runs on
/// over the empty cells beside it instead of widening the first column.
QList<double> columnWidths(const QList<QList<const PlacedCell*>>& records)
{
    const qsizetype widest = widestRecord(records);
    QList<double> widths;
    for (const auto& record : records) {
        if (isLoneLine(record, widest))
            continue;
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (widths.size() <= i)
                widths.append(0);
            widths[i] = std::max(widths.at(i), record.at(i)->rect.width());
        }
    }
    return widths;
}

} // namespace

void writeXlsx(const Document& document, const QString& path, Progress& progress)
{
    // The library writes the file only when closed; the target is replaced after that.
    const QString partial = path + u".part"_s;
    lxw_workbook* book = workbook_new(QFile::encodeName(partial).constData());
    if (!book)
        throw writeError(path, u"the spreadsheet library did not start"_s);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Список");
    lxw_format* text = workbook_add_format(book);
    format_set_text_wrap(text);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    lxw_format* line = workbook_add_format(book);
    format_set_align(line, LXW_ALIGN_VERTICAL_TOP);
    const QList<QList<const PlacedCell*>> records = listRecords(document);
    const qsizetype widest = widestRecord(records);
    const QList<double> widths = columnWidths(records);
    for (qsizetype i = 0; i < widths.size(); ++i)
        worksheet_set_column(sheet, lxw_col_t(i), lxw_col_t(i), widths.at(i) / kMmPerCharacter, nullptr);
    progress.begin(u"Экспорт в XLSX"_s, records.size());
    bool stopped = false;
    for (qsizetype row = 0; row < records.size() && !stopped; ++row) {
        const QList<const PlacedCell*>& record = records.at(row);
        lxw_format* format = isLoneLine(record, widest) ? line : text;
        for (qsizetype column = 0; column < record.size(); ++column)
            worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                   record.at(column)->text.toUtf8().constData(), format);
        stopped = !progress.update(row + 1);
    }
    const lxw_error closed = workbook_close(book);
    if (stopped || closed != LXW_NO_ERROR) {
        QFile::remove(partial);
        if (stopped)
            throw Cancelled();
        throw writeError(path, QString::fromUtf8(lxw_strerror(closed)));
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw writeError(path, u"the finished file could not replace the old one"_s);
    }
}

} // namespace tolma::report
