/*
 * Writes a Document as one HTML file in which each page is a sheet sized in millimetres, rules are
 * empty bordered elements and each text fragment is an absolutely positioned span. The file is
 * written through QSaveFile one page at a time with progress; cancelling discards it and leaves
 * any existing file as it was. A clipped cell puts its lines in an overflow-hidden box so text is
 * cut at the cell's edges.
 */
#include "report/HtmlExport.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "report/FontMap.h"
#include "report/PageModel.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// %1 takes the escaped title; white-space:pre keeps spaces inside fragments.
const char* const kHead = R"(<!DOCTYPE html>
<html lang="ru"><head><meta charset="utf-8"><title>%1</title>
<style>
body{background:#8a8a8a;margin:0;padding:5mm 0}
.sheet{position:relative;background:#fff;margin:0 auto 5mm;overflow:hidden}
.sheet span{position:absolute;white-space:pre;line-height:normal}
.sheet div{position:absolute;overflow:hidden}
.sheet b{position:absolute;border:0 solid #000}
@media print{body{background:none;padding:0}.sheet{margin:0;break-after:page}}
</style></head><body>
)";

QString mm(double value)
{
    // Two decimals: 3.14159 gives "3.14mm".
    return QString::number(value, 'f', 2) + u"mm"_s;
}

QString cssFont(const FontSpec& font)
{
    // Example: bold 10 pt Arial gives "font:bold 10pt 'Liberation Sans','Arial'".
    return u"font:%1%2%3pt '%4','%5'"_s.arg(font.italic ? u"italic "_s : QString(), font.bold ? u"bold "_s : QString())
        .arg(font.pointSize)
        .arg(printedFamily(font.family), font.family);
}

QString rule(const Rule& rule)
{
    const QLineF& line = rule.line;
    // Orientation follows the larger extent, so a slanted line is drawn as whichever axis
    // dominates.
    const bool horizontal = std::abs(line.dy()) < std::abs(line.dx());
    const double half = rule.width / 2;
    // The box reaches half the width past each end so meeting rules join. Example: x 10 to 30 at y
    // 5, width 0.2 give left 9.90, top 4.90, width 20.20.
    if (horizontal)
        return u"<b style=\"left:%1;top:%2;width:%3;border-top-width:%4\"></b>\n"_s.arg(
            mm(std::min(line.x1(), line.x2()) - half), mm(line.y1() - half), mm(std::abs(line.dx()) + rule.width),
            mm(rule.width));
    return u"<b style=\"left:%1;top:%2;height:%3;border-left-width:%4\"></b>\n"_s.arg(
        mm(line.x1() - half), mm(std::min(line.y1(), line.y2()) - half), mm(std::abs(line.dy()) + rule.width),
        mm(rule.width));
}

// Lines of a cell; a cut cell holds them in a box of its own, placed relative to it.
QString cell(const PlacedCell& cell, MetricsCache& metrics)
{
    // Unclipped spans use sheet coordinates and their own font; clipped spans are relative to the
    // cell's box, which carries the font.
    const QPointF origin = cell.clipped ? cell.rect.topLeft() : QPointF();
    const QString lineFont = cell.clipped ? QString() : cssFont(cell.font) + u';';
    const double ascent = metrics.of(cell.font).ascent();
    QString html;
    for (const TextLine& line : cell.lines)
        for (const Fragment& fragment : line.fragments)
            html += u"<span style=\"%1left:%2;top:%3\">%4</span>"_s.arg(
                lineFont, mm(fragment.x - origin.x()), mm(line.baseline - ascent - origin.y()),
                fragment.text.toHtmlEscaped());
    if (!cell.clipped)
        return html + u'\n';
    return u"<div style=\"left:%1;top:%2;width:%3;height:%4;%5\">%6</div>\n"_s.arg(
        mm(cell.rect.left()), mm(cell.rect.top()), mm(cell.rect.width()), mm(cell.rect.height()),
        cssFont(cell.font), html);
}

} // namespace

void writeHtml(const Document& document, const QString& path, Progress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(u"Не удалось записать файл «%1»."_s.arg(path), file.errorString());
    MetricsCache metrics;
    file.write(QString::fromUtf8(kHead).arg(document.title.toHtmlEscaped()).toUtf8());
    progress.begin(u"Экспорт в HTML"_s, document.pages.size());
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        const Page& page = document.pages.at(i);
        QString html = u"<div class=\"sheet\" style=\"width:%1;height:%2\">\n"_s.arg(mm(page.size.width()),
                                                                                    mm(page.size.height()));
        for (const Rule& line : page.rules)
            html += rule(line);
        for (const PlacedCell& placed : page.cells)
            if (!placed.lines.isEmpty())
                html += cell(placed, metrics);
        file.write((html + u"</div>\n"_s).toUtf8());
        if (!progress.update(i + 1)) {
            // Cancelling makes QSaveFile drop the temporary file instead of replacing the target.
            file.cancelWriting();
            throw Cancelled();
        }
    }
    file.write("</body></html>\n");
    // The target is replaced only here; a failed write reported by QSaveFile surfaces as a failed
    // commit.
    if (!file.commit())
        throw Error(u"Не удалось записать файл «%1»."_s.arg(path), file.errorString());
}

} // namespace tolma::report
