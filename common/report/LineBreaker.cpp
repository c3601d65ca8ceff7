#include "report/LineBreaker.h"

#include "report/FontMap.h"

namespace tolma::report {

namespace {

// Tolerates the rounding of summed advances, so a text measured to fit exactly still fits.
constexpr double kSlack = 1e-6;

class ParagraphBreaker {
public:
    ParagraphBreaker(const QString& text, const TextMetrics& metrics, double width)
        : m_text(text), m_metrics(metrics), m_width(width) {}

    void run(qsizetype begin, qsizetype end, QList<LineSpan>& lines) const
    {
        // Most cells hold one short line: measure once.
        if (fits(begin, end)) {
            lines.append({begin, end - begin});
            return;
        }
        qsizetype start = begin;
        do {
            const qsizetype next = breakOne(start, end, lines);
            start = next;
        } while (start < end);
    }

private:
    bool fits(qsizetype start, qsizetype end) const
    {
        return m_metrics.width(m_text.mid(start, end - start)) <= m_width + kSlack;
    }

    qsizetype skipBlanks(qsizetype from, qsizetype end) const
    {
        while (from < end && m_text.at(from) == u' ')
            ++from;
        return from;
    }

    // Appends the line starting at @p start; returns where the next line starts.
    qsizetype breakOne(qsizetype start, qsizetype end, QList<LineSpan>& lines) const
    {
        qsizetype lineEnd = start;
        while (lineEnd < end) {
            const qsizetype wordStart = skipBlanks(lineEnd, end);
            qsizetype wordEnd = wordStart;
            while (wordEnd < end && m_text.at(wordEnd) != u' ')
                ++wordEnd;
            if (wordStart == wordEnd) {
                // Blanks ending the paragraph stay while they fit: they may be underlined.
                lineEnd = fits(start, end) ? end : lineEnd;
                break;
            }
            if (fits(start, wordEnd)) {
                lineEnd = wordEnd;
                continue;
            }
            if (lineEnd == start)
                lineEnd = cutWord(start, wordEnd);
            lines.append({start, lineEnd - start});
            return lineEnd > start && lineEnd < end && m_text.at(lineEnd) == u' ' ? skipBlanks(lineEnd, end) : lineEnd;
        }
        lines.append({start, lineEnd - start});
        return end;
    }

    // The longest start of a word that fits; at least one character, so the text always advances.
    qsizetype cutWord(qsizetype start, qsizetype wordEnd) const
    {
        qsizetype cut = start + 1;
        while (cut < wordEnd && fits(start, cut + 1))
            ++cut;
        if (cut < wordEnd && m_text.at(cut).isLowSurrogate())
            ++cut;
        return cut;
    }

    const QString& m_text;
    const TextMetrics& m_metrics;
    double m_width;
};

} // namespace

QList<LineSpan> breakLines(const QString& text, const TextMetrics& metrics, double width, bool wrap)
{
    QList<LineSpan> lines;
    const ParagraphBreaker breaker(text, metrics, width);
    qsizetype begin = 0;
    while (true) {
        qsizetype end = text.indexOf(u'\n', begin);
        if (end < 0)
            end = text.size();
        if (!wrap || begin == end)
            lines.append({begin, end - begin});
        else
            breaker.run(begin, end, lines);
        if (end == text.size())
            break;
        begin = end + 1;
    }
    return lines;
}

} // namespace tolma::report
