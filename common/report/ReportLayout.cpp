/*
 * Lays out a report in two passes through SheetWriter: writePage stacks the header, data and
 * footer bands of each template page on sheets, then addPageBands puts the page header and footer
 * on every sheet once the count is known. The shared state is the current sheet, always
 * document.pages.last(), with m_top as the next band's top and m_bandIndex as its number; newSheet
 * resets both. BandLayout measures a band and places its cells, with font metrics from m_metrics.
 */
#include "report/ReportLayout.h"

#include "core/Error.h"
#include "report/BandLayout.h"
#include "report/FontMap.h"
#include "report/Report.h"
#include "report/RowSource.h"

using namespace Qt::StringLiterals;

namespace tolma::report {

namespace {

// Lets a band ending at the body's bottom up to rounding still fit.
constexpr double kEpsilon = 0.001;  // millimetres

// Lookup for header and footer bands: every name is unknown.
std::optional<QString> noField(const QString&)
{
    return std::nullopt;
}

class SheetWriter {
public:
    SheetWriter(const Report& report, Document& document)
        : m_report(report), m_document(document), m_bands(report, m_metrics) {}

    void writePage(const PageTemplate& page, int pageIndex)
    {
        m_paper = page.paper;
        m_pageIndex = pageIndex;
        // The body ends where the page footer starts: 297 - 10 - 15 = 272 for a 15 mm footer on A4
        // with 10 mm margins.
        m_bodyBottom = m_paper.height - m_paper.marginBottom - m_report.layout().pageFooter.height;
        newSheet();
        for (const GroupTemplate& group : page.groups) {
            if (group.hasHeader)
                put(group.header, noField, BandKind::Header);
            if (!group.source.isEmpty())
                writeRows(group);
            if (group.hasFooter)
                put(group.footer, noField, BandKind::Footer);
        }
    }

    void addPageBands(Page& page, int number, int total)
    {
        const ReportTemplate& layout = m_report.layout();
        const Paper& paper = layout.pages.at(page.templatePage).paper;
        // Page numbers run from 1; other names stay unknown.
        const Lookup pageNumbers = [number, total](const QString& name) -> std::optional<QString> {
            if (name == u"page"_s)
                return QString::number(number);
            if (name == u"pages"_s)
                return QString::number(total);
            return std::nullopt;
        };
        m_bands.place(m_bands.layout(layout.pageHeader, pageNumbers), QPointF(paper.marginLeft, paper.marginTop),
                      BandKind::PageHeader, -1, page);
        const double footerTop = paper.height - paper.marginBottom - layout.pageFooter.height;
        m_bands.place(m_bands.layout(layout.pageFooter, pageNumbers), QPointF(paper.marginLeft, footerTop),
                      BandKind::PageFooter, -1, page);
    }

private:
    void writeRows(const GroupTemplate& group)
    {
        // A group naming a source whose rows were not given with setRows stops the layout.
        const RowSource* rows = m_report.rows(group.source);
        if (!rows)
            throw Error(u"Печатная форма не может быть построена: нет данных списка «%1»."_s.arg(group.source));
        for (int row = 0; row < rows->rowCount(); ++row) {
            // One data band per row; the lookup finds a row's columns by name.
            const Lookup column = [rows, row](const QString& name) -> std::optional<QString> {
                return rows->hasColumn(name) ? std::optional<QString>(rows->text(row, name)) : std::nullopt;
            };
            put(group.data, column, BandKind::Data);
        }
    }

    void newSheet()
    {
        Page page;
        page.size = QSizeF(m_paper.width, m_paper.height);
        page.templatePage = m_pageIndex;
        m_document.pages.append(page);
        // The body starts below the page header.
        m_top = m_paper.marginTop + m_report.layout().pageHeader.height;
        // Numbering restarts per sheet; listRecords keeps bands apart by this number.
        m_bandIndex = 0;
    }

    void put(const BandTemplate& band, const Lookup& lookup, BandKind kind)
    {
        const LaidBand laid = m_bands.layout(band, lookup);
        // The first band of a sheet is placed even when taller than the body, else each new sheet
        // would start another. With m_top 260, a 15 mm band and bottom 272, 275 > 272.001 starts a
        // new sheet.
        if (m_bandIndex > 0 && m_top + laid.height > m_bodyBottom + kEpsilon)
            newSheet();
        m_bands.place(laid, QPointF(m_paper.marginLeft, m_top), kind, m_bandIndex++, m_document.pages.last());
        m_top += laid.height;
    }

    const Report& m_report;
    Document& m_document;
    // Declared before m_bands, which is built with it, so it is constructed first.
    MetricsCache m_metrics;
    BandLayout m_bands;
    Paper m_paper;
    int m_pageIndex = 0;
    double m_top = 0;
    double m_bodyBottom = 0;
    int m_bandIndex = 0;
};

} // namespace

Document layoutReport(const Report& report)
{
    Document document;
    document.title = report.layout().title;
    SheetWriter writer(report, document);
    for (int i = 0; i < report.layout().pages.size(); ++i)
        writer.writePage(report.layout().pages.at(i), i);
    // The total is known only after every template page is written, which {pages} needs.
    const int total = int(document.pages.size());
    for (int i = 0; i < total; ++i)
        writer.addPageBands(document.pages[i], i + 1, total);
    return document;
}

} // namespace tolma::report
