/*
 * Turns a laid-out document into records and writes them as CSV or as column-aligned plain text.
 * listRecords walks each sheet's body cells, gathers the cells of one band into rows by their top
 * edge, and appendBand emits each row sorted from left to right. writeRecords owns the file, the
 * progress count and cancelling; writeCsv and writePlainText only supply a preamble, a line end
 * and the text of one record. writePlainText builds the records once more beforehand to find the
 * leftmost cell, which becomes column 0.
 */
#include "report/ListExport.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "report/PageModel.h"

#include <QMap>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// A cell 30 mm right of the leftmost cell starts at column 15.
constexpr double kMmPerCharacter = 2.0;

using RecordWriter = std::function<QString(const QList<const PlacedCell*>&)>;

// rows is a QMap keyed by top, so rows come out from top to bottom; stable_sort keeps page order
// for cells sharing a left edge, and clearing the map readies it for the next band.
void appendBand(QMap<qint64, QList<const PlacedCell*>>& rows, QList<QList<const PlacedCell*>>& records)
{
    for (QList<const PlacedCell*>& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const PlacedCell* a, const PlacedCell* b) { return a->rect.left() < b->rect.left(); });
        records.append(row);
    }
    rows.clear();
}

// A plain text record is a single line, so line breaks inside a cell become blanks.
QString oneLine(const QString& text)
{
    QString result = text;
    result.replace(u'\n', u' ');
    return result;
}

// Starts high so any cell is further left; with no records the result is never used, since no
// record is written.
double leftmost(const QList<QList<const PlacedCell*>>& records)
{
    double left = 1e9;
    for (const auto& record : records)
        for (const PlacedCell* cell : record)
            left = std::min(left, cell->rect.left());
    return left;
}

// QSaveFile writes to a temporary file and replaces @p path only on commit, so a failure or a
// cancel leaves an earlier file at that path as it was.
void writeRecords(const Document& document, const QString& path, Progress& progress, const QByteArray& preamble,
                  const char* lineEnd, const RecordWriter& toText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(u"Не удалось записать файл «%1»."_s.arg(path), file.errorString());
    const QList<QList<const PlacedCell*>> records = listRecords(document);
    progress.begin(u"Экспорт списка"_s, records.size());
    file.write(preamble);
    for (qsizetype i = 0; i < records.size(); ++i) {
        file.write(toText(records.at(i)).toUtf8());
        file.write(lineEnd);
        if (!progress.update(i + 1)) {
            // Drops the temporary file before throwing, so nothing partial appears.
            file.cancelWriting();
            throw Cancelled();
        }
    }
    if (!file.commit())
        throw Error(u"Не удалось записать файл «%1»."_s.arg(path), file.errorString());
}

} // namespace

// band holds the last body band seen; a change flushes the rows gathered so far, so two bands
// never merge into one record even when their cells share a top.
QList<QList<const PlacedCell*>> listRecords(const Document& document)
{
    QList<QList<const PlacedCell*>> records;
    for (const Page& page : document.pages) {
        QMap<qint64, QList<const PlacedCell*>> rows;
        int band = -1;
        for (const PlacedCell& cell : page.cells) {
            if (cell.bandIndex < 0)
                continue;
            if (cell.bandIndex != band)
                appendBand(rows, records);
            band = cell.bandIndex;
            // Tops are keyed in hundredths of a millimetre: 12.341 and 12.344 both round to 1234
            // and form one row.
            rows[std::llround(cell.rect.top() * 100)].append(&cell);
        }
        // Flushes the sheet's last band; band starts again at -1 on each sheet.
        appendBand(rows, records);
    }
    return records;
}

// Blanks at either end also force quotes so a spreadsheet keeps them; quotes inside are doubled,
// so a"b becomes "a""b".
QString csvField(const QString& text)
{
    const bool quoted = text.contains(u';') || text.contains(u'"') || text.contains(u'\n')
                     || text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(u"\""_s, u"\"\""_s);
    return u'"' + escaped + u'"';
}

void writeCsv(const Document& document, const QString& path, Progress& progress)
{
    // The preamble bytes are the UTF-8 byte order mark.
    writeRecords(document, path, progress, "\xEF\xBB\xBF", "\r\n", [](const QList<const PlacedCell*>& record) {
        QStringList fields;
        for (const PlacedCell* cell : record)
            fields.append(csvField(cell->text));
        return fields.join(u';');
    });
}

void writePlainText(const Document& document, const QString& path, Progress& progress)
{
    const double origin = leftmost(listRecords(document));
    writeRecords(document, path, progress, {}, "\n", [origin](const QList<const PlacedCell*>& record) {
        QString line;
        for (const PlacedCell* cell : record) {
            // A 20 mm cell allows 10 characters less one, 9, leaving a gap before the next column;
            // never fewer than 1.
            const qsizetype column = std::lround((cell->rect.left() - origin) / kMmPerCharacter);
            const qsizetype width = std::max<qsizetype>(1, std::lround(cell->rect.width() / kMmPerCharacter) - 1);
            // Pads with blanks up to the cell's column; after the first cell at least one blank
            // separates cells, so a cell overlapping its left neighbour shifts right: with line
            // length 12 and column 10 the line is padded to 13.
            line = line.leftJustified(line.isEmpty() ? column : std::max(column, line.size() + 1));
            line += oneLine(cell->text).left(width);
        }
        // Trailing blanks go, whether from padding or from the cell texts.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        return line;
    });
}

} // namespace tolma::report
