/*
 * Turns laid-out pages into one RTF document written through QSaveFile. RtfWriter first gathers
 * every font family used by any cell into a table, and the positions in that table become the \f
 * numbers. writeRtf then emits the header, one section per page and a closing brace. Each text
 * line becomes an absolutely placed frame and each rule becomes a page-anchored line shape. The
 * shape counter lives in the writer, so all sheets must go through one writer for shape ids to
 * stay distinct.
 */
#include "report/RtfExport.h"

#include "core/Error.h"
#include "core/Progress.h"
#include "report/FontMap.h"
#include "report/PageModel.h"

#include <QSaveFile>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// English Metric Units per millimetre. Shape line widths are given in EMU, so a 0.3 mm rule
// becomes 10800.
constexpr double kEmuPerMm = 36000;

long twips(double mm)
{
    return std::lround(mm * kTwipsPerMm);
}

// RTF is 7-bit: everything else goes as \uN with '?' for readers that cannot.
QString escaped(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            result += u'\\' + QString(c);
        else if (c.unicode() < 128)
            result += c;
        else
            result += u"\\u%1?"_s.arg(qint16(c.unicode()));
    }
    return result;
}

class RtfWriter {
public:
    explicit RtfWriter(const Document& document)
    {
        // Families are collected in order of first use, without duplicates, so paragraph() always
        // finds its font's index and \deff0 is the first family met.
        for (const Page& page : document.pages)
            for (const PlacedCell& cell : page.cells)
                if (!m_fonts.contains(cell.font.family))
                    m_fonts.append(cell.font.family);
    }

    QString head(const QString& title) const
    {
        QString fonts;
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            fonts += u"{\\f%1\\fnil\\fcharset204 %2;}"_s.arg(i).arg(escaped(m_fonts.at(i)));
        return u"{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0{\\fonttbl%1}\n{\\info{\\title %2}}\n"_s.arg(fonts,
                                                                                                  escaped(title));
    }

    QString sheet(const Page& page, bool first)
    {
        const QSizeF& size = page.size;
        // Every sheet except the first is opened by \sect. Margins are zero because frames and
        // shapes are placed from the page edge itself.
        QString rtf = first ? QString() : u"\\sect"_s;
        rtf += u"\\sectd\\pgwsxn%1\\pghsxn%2\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0%3\n"_s.arg(twips(size.width()))
                   .arg(twips(size.height()))
                   .arg(size.width() > size.height() ? u"\\lndscpsxn"_s : QString());
        for (const PlacedCell& cell : page.cells)
            for (const TextLine& line : cell.lines)
                rtf += paragraph(cell, line);
        // Framed lines anchor to the next ordinary paragraph: this one keeps them on their sheet.
        // The line shapes ride on it too, placed on the page rather than in the paragraph.
        rtf += u"\\pard\\plain\\fs2 "_s;
        for (const Rule& line : page.rules)
            rtf += shape(line);
        rtf += u"\\par\n"_s;
        return rtf;
    }

private:
    QString shape(const Rule& rule)
    {
        const QLineF& line = rule.line;
        // Counting from one, the z-order and the shape id rise together across the whole document,
        // so the first shape gets id 1025.
        ++m_shapes;
        return u"{\\shp{\\*\\shpinst\\shpleft%1\\shptop%2\\shpright%3\\shpbottom%4\\shpbxpage\\shpbxignore"
               "\\shpbypage\\shpbyignore\\shpwr3\\shpz%5\\shplid%6"
               "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn lineWidth}{\\sv %7}}}}"_s
            .arg(twips(std::min(line.x1(), line.x2())))
            .arg(twips(std::min(line.y1(), line.y2())))
            .arg(twips(std::max(line.x1(), line.x2())))
            .arg(twips(std::max(line.y1(), line.y2())))
            .arg(m_shapes)
            .arg(1024 + m_shapes)
            .arg(std::lround(rule.width * kEmuPerMm));
    }

    QString paragraph(const PlacedCell& cell, const TextLine& line)
    {
        if (line.fragments.isEmpty())
            return {};
        const TextMetrics& metrics = m_metrics.of(cell.font);
        const double left = line.fragments.first().x;
        const double width = metrics.width(line.text()) + 1;
        QString text;
        for (const Fragment& fragment : line.fragments)
            text += escaped(fragment.text);
        // A negative \absh makes the frame exactly one line high. \fs counts half-points, so a
        // 10.5 pt font gives \fs21. The frame top is the baseline minus the ascent, and its width
        // is the measured text plus 1 mm.
        return u"\\pard\\plain\\pvpg\\phpg\\posx%1\\posy%2\\absw%3\\absh-%4\\ql\\sl0\\f%5\\fs%6%7%8 %9\\par\n"_s
            .arg(twips(left))
            .arg(twips(line.baseline - metrics.ascent()))
            .arg(twips(width))
            .arg(twips(metrics.lineHeight()))
            .arg(m_fonts.indexOf(cell.font.family))
            .arg(std::lround(cell.font.pointSize * 2))
            .arg(cell.font.bold ? u"\\b"_s : QString(), cell.font.italic ? u"\\i"_s : QString(), text);
    }

    QStringList m_fonts;
    MetricsCache m_metrics;
    int m_shapes = 0;
};

} // namespace

void writeRtf(const Document& document, const QString& path, Progress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(u"Не удалось записать файл «%1»."_s.arg(path), file.errorString());
    RtfWriter writer(document);
    // toLatin1 loses nothing here, because escaped() leaves only ASCII in the text.
    file.write(writer.head(document.title).toLatin1());
    progress.begin(u"Экспорт в RTF"_s, document.pages.size());
    for (qsizetype i = 0; i < document.pages.size(); ++i) {
        file.write(writer.sheet(document.pages.at(i), i == 0).toLatin1());
        // When update() returns false, cancelWriting() discards the partial output, so the file at
        // path stays as it was.
        if (!progress.update(i + 1)) {
            file.cancelWriting();
            throw Cancelled();
        }
    }
    file.write("}\n");
    // Only commit() replaces the target. If it fails, the old file is also left in place.
    if (!file.commit())
        throw Error(u"Не удалось записать файл «%1»."_s.arg(path), file.errorString());
}

} // namespace tolma::report
