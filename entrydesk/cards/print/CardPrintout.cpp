/*
 * Fills a printable report from what a card's controls show. The constructor loads the card's JSON
 * template from the given folder and collects every named cell and every group's row source. Each
 * prepare call clears earlier values and fills each named cell from the CardContent. For
 * registration and coupon cards it also splits the organisation name over two lines; then it loads
 * each source's work-table rows and lays out the report. A named cell that matches nothing in the
 * content makes prepare throw.
 */
#include "CardPrintout.h"

#include "PrintedText.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "report/FontMap.h"
#include "report/LineBreaker.h"
#include "report/ReportLayout.h"
#include "report/TemplateLoader.h"

#include <QCoreApplication>
#include <QDir>

namespace tolma::entry::print {

namespace {

const QString CaptionCell = QStringLiteral("Caption");
// These two cells are filled by fillOrganisation, never by fillCell.
const QString OrgLines[] = {QStringLiteral("OrgName1"), QStringLiteral("OrgName2")};

/// Every band of the template, page header and footer included.
QList<const report::BandTemplate*> bandsOf(const report::ReportTemplate& layout)
{
    // Page header and footer come first, then each group's header, data and footer bands in page
    // order.
    QList<const report::BandTemplate*> bands{&layout.pageHeader, &layout.pageFooter};
    for (const report::PageTemplate& page : layout.pages)
        for (const report::GroupTemplate& group : page.groups)
            bands << &group.header << &group.data << &group.footer;
    return bands;
}

// Returns the first cell with the name in bandsOf order, or nullptr when there is none.
const report::CellTemplate* findCell(const report::ReportTemplate& layout, const QString& name)
{
    for (const report::BandTemplate* band : bandsOf(layout))
        for (const report::CellTemplate& cell : band->cells)
            if (cell.name == name)
                return &cell;
    return nullptr;
}

QString cellText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

} // namespace

QString reportFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports")); }

// Any card value not listed below gives an empty file name.
QString templateFile(Card card)
{
    switch (card) {
    case Card::Registration: return QStringLiteral("regcard.json");
    case Card::Coupon: return QStringLiteral("coupon.json");
    case Card::DeathCause: return QStringLiteral("deathcard.json");
    case Card::Oncology: return QStringLiteral("cancercard.json");
    }
    return {};
}

// m_origin keeps the template's file name for error messages.
CardPrintout::CardPrintout(Card card, const QString& folder)
    : m_card(card),
      m_origin(templateFile(card)),
      m_report(report::TemplateLoader::fromFile(QDir(folder).filePath(templateFile(card))))
{
    // Unnamed cells are not collected, so prepare never fills them.
    for (const report::BandTemplate* band : bandsOf(m_report.layout()))
        for (const report::CellTemplate& cell : band->cells)
            if (!cell.name.isEmpty())
                m_cells << cell.name;
    for (const report::PageTemplate& page : m_report.layout().pages)
        for (const report::GroupTemplate& group : page.groups)
            if (!group.source.isEmpty())
                m_sources << group.source;
}

report::Document CardPrintout::prepare(const CardContent& content, TdmData& data)
{
    // Each print starts from the template: nothing of an earlier print stays.
    m_report.clearValues();
    for (const QString& name : std::as_const(m_cells))
        fillCell(name, content);
    // Only these two card types fill the organisation lines.
    if (m_card == Card::Registration || m_card == Card::Coupon)
        fillOrganisation(content, data);
    fillRows(data);
    return report::layoutReport(m_report);
}

void CardPrintout::fillCell(const QString& name, const CardContent& content)
{
    if (name == CaptionCell) {
        m_report.setValue(name, content.caption);
        return;
    }
    // The organisation lines are left for fillOrganisation, which runs after all cells are filled.
    if (name == OrgLines[0] || name == OrgLines[1])
        return;
    if (const auto text = content.texts.constFind(name); text != content.texts.cend()) {
        m_report.setValue(name, printedText(m_card, name, *text));
        return;
    }
    if (const auto check = content.checks.constFind(name); check != content.checks.cend()) {
        m_report.setMark(name, *check);
        return;
    }
    // A radio group's box: "<group>_<item>".
    const qsizetype split = name.lastIndexOf(u'_');
    bool isItem = false;
    const int item = split > 0 ? name.mid(split + 1).toInt(&isItem) : -1;
    if (const auto choice = content.choices.constFind(name.left(split)); isItem && choice != content.choices.cend()) {
        m_report.setMark(name, *choice == item);
        return;
    }
    throw Error(QStringLiteral("Шаблон печатной формы «%1» содержит ошибку: в карте нет поля «%2».").arg(m_origin, name));
}

void CardPrintout::fillOrganisation(const CardContent& content, TdmData& data)
{
    const report::CellTemplate* first = findCell(m_report.layout(), OrgLines[0]);
    // Both organisation cells must exist; otherwise the lines stay empty.
    if (!first || !m_report.hasCell(OrgLines[1]))
        return;
    // An unsaved person passes the text "NULL" in place of an identifier.
    const QString name =
        data.GetOrgNameByIdText(content.person ? QString::number(*content.person) : QStringLiteral("NULL"));
    // What the first underlined line cannot hold continues on the second.
    const QList<report::LineSpan> lines =
        report::breakLines(name, report::TextMetrics(first->font), first->width - 2 * first->padding, true);
    if (lines.isEmpty())
        return;
    m_report.setValue(OrgLines[0], name.mid(lines[0].start, lines[0].length));
    // The second line takes everything from the second span's start, so a third span also lands
    // there; with one span it is empty.
    m_report.setValue(OrgLines[1], name.mid(lines.size() > 1 ? lines[1].start : name.size()).trimmed());
}

void CardPrintout::fillRows(TdmData& data)
{
    // Each TableRows stays alive in m_rows after setRows until the next fillRows clears it.
    m_rows.clear();
    for (const QString& source : std::as_const(m_sources)) {
        const WorkTable& table = workTable(source);
        auto rows = std::make_unique<report::TableRows>(table.columnNames());
        for (const QVariantList& row : data.workRows(table)) {
            QStringList texts;
            for (const QVariant& value : row)
                texts << cellText(value);
            rows->append(texts);
        }
        m_report.setRows(source, *rows);
        m_rows[source] = std::move(rows);
    }
}

} // namespace tolma::entry::print
