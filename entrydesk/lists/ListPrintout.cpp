/*
 * Turns what a list grid shows into a printed report. fromGrid copies the grid's shown columns,
 * their on-screen widths and every row's displayed text in the grid's order. layoutTemplate builds
 * an A4 landscape page from those: a heading band with the title, print time and criteria, a
 * framed header and data band with one cell per column, a record-count footer and a page-number
 * footer. document fills the template's named cells and the "list" row source with the copied
 * values and lays it out into sheets.
 */
#include "ListPrintout.h"

#include "ListGrid.h"

#include "report/Report.h"
#include "report/ReportLayout.h"
#include "report/RowSource.h"

namespace tolma::entry::lists {

namespace {

using namespace tolma::report;

// Screen widths are converted at this rate before any scaling, so a 400 px column starts at 100
// mm.
constexpr double MillimetresPerPixel = 0.25;
// Height in millimetres of a framed title or value cell before it grows to fit its text.
constexpr double RowHeight = 5;

CellTemplate cell(const QString& name, double left, double top, double width, double height)
{
    CellTemplate result;
    result.name = name;
    result.left = left;
    result.top = top;
    result.width = width;
    result.height = height;
    result.font.pointSize = 8;
    return result;
}

// All four sides are framed, so neighbouring cells share borders and form a table; grow lets long
// text make the row taller.
CellTemplate framed(double left, double width, const QString& text)
{
    CellTemplate result = cell({}, left, 0, width, RowHeight);
    result.runs = {{text}};
    result.frame = {true, true, true, true};
    result.valign = VAlign::Center;
    result.grow = true;
    return result;
}

// Column data is named by position, e.g. "c0", "c1", so field names with spaces or odd characters
// never reach the template's placeholders.
QString columnName(int column) { return QStringLiteral("c%1").arg(column); }

/// A band as high as its lowest cell, as a template file would give it.
BandTemplate band(const QList<CellTemplate>& cells)
{
    // A band with no cells gets height 0.
    double height = 0;
    for (const CellTemplate& cell : cells)
        height = std::max(height, cell.bottom());
    return {height, cells};
}

} // namespace

ListPrintout ListPrintout::fromGrid(const ListGrid& grid, const QString& title, const QString& criteria)
{
    ListPrintout printout;
    printout.title = title;
    printout.criteria = criteria;
    const ListGridModel& model = grid.rows();
    printout.columns = model.columns();
    // Widths come from the view, one for each model column, so they follow the same order as
    // columns().
    for (int column = 0; column < model.columnCount(); ++column)
        printout.widths << grid.columnWidth(column);
    // Every row is read through the model, so each page of the source is loaded once while the
    // printout is copied.
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.index(row, column).data().toString();
        printout.rows << cells;
    }
    return printout;
}

report::ReportTemplate ListPrintout::layoutTemplate() const
{
    Paper paper;
    paper.width = 297;
    paper.height = 210;
    // Every horizontal position below fits into this width.
    const double printable = paper.printableWidth();

    ReportTemplate layout;
    layout.title = title;
    CellTemplate pages = cell({}, 0, 0, printable, 4);
    pages.runs = {{QStringLiteral("стр. {page} из {pages}")}};
    pages.halign = HAlign::Right;
    pages.wrap = false;
    layout.pageFooter = band({pages});

    GroupTemplate heading;
    heading.hasHeader = true;
    // The title takes the printable width less 45 mm, and the date cell fills those 45 mm on the
    // right.
    CellTemplate titleCell = cell(QStringLiteral("mPersListTitle"), 0, 0, printable - 45, 6);
    titleCell.font.pointSize = 10;
    titleCell.font.bold = true;
    titleCell.grow = true;
    CellTemplate date = cell(QStringLiteral("mDateTime"), printable - 45, 0, 45, 6);
    date.halign = HAlign::Right;
    CellTemplate params = cell(QStringLiteral("frxmvListParams"), 0, 6, printable, 4);
    params.grow = true;
    heading.header = band({titleCell, date, params});

    double total = 0;
    for (const int width : widths)
        total += width * MillimetresPerPixel;
    // Columns are narrowed in proportion only when they are too wide: with 400, 500 and 400 px
    // (325 mm) and a printable width of 260 mm, the scale is 0.8 and the columns become 80, 100
    // and 80 mm; narrower lists keep their widths and leave the rest of the page empty.
    const double scale = total > printable ? printable / total : 1.0;
    GroupTemplate list;
    list.hasHeader = true;
    list.hasFooter = true;
    list.source = QStringLiteral("list");
    QList<CellTemplate> titles;
    QList<CellTemplate> values;
    double left = 0;
    for (int column = 0; column < columns.size(); ++column) {
        const double width = widths.value(column) * MillimetresPerPixel * scale;
        CellTemplate head = framed(left, width, columns.at(column));
        head.halign = HAlign::Center;
        titles << head;
        // Each value cell holds the placeholder of its column, e.g. "{c2}", which the data band
        // fills from the same-named column of the "list" rows.
        values << framed(left, width, u'{' + columnName(column) + u'}');
        left += width;
    }
    list.header = band(titles);
    list.data = band(values);
    list.footer = band({cell(QStringLiteral("mRecCount"), 0, 1, printable, 4)});
    PageTemplate page;
    page.name = title;
    page.paper = paper;
    page.groups = {heading, list};
    layout.pages = {page};
    return layout;
}

report::Document ListPrintout::document() const
{
    // These names must match the placeholders that layoutTemplate puts in the value cells.
    QStringList names;
    for (int column = 0; column < columns.size(); ++column)
        names << columnName(column);
    report::TableRows table(names);
    for (const QStringList& row : rows)
        table.append(row);
    // Each setValue key matches a named cell of the heading band or the list footer.
    Report report(layoutTemplate());
    report.setValue(QStringLiteral("mPersListTitle"), title);
    report.setValue(QStringLiteral("mDateTime"), printed.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    report.setValue(QStringLiteral("frxmvListParams"), criteria + u'\n');
    // The count is of the copied rows, which equals the grid's row count at print time.
    report.setValue(QStringLiteral("mRecCount"), QStringLiteral("Число записей: %1").arg(rows.size()));
    report.setRows(QStringLiteral("list"), table);
    return layoutReport(report);
}

} // namespace tolma::entry::lists
