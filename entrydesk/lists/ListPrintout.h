#pragma once

#include "report/ReportTemplate.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace tolma::report {
struct Document;
}

namespace tolma::entry::lists {

class ListGrid;

/// A list as it is printed: the title, the criteria text, and the grid's
/// columns with their widths on screen and their rows in the grid's order.
struct ListPrintout {
    QString title;
    QString criteria;
    QDateTime printed = QDateTime::currentDateTime();
    QStringList columns;
    QList<int> widths;  ///< pixels on screen
    QList<QStringList> rows;

    /// What @p grid shows, in its order.
    static ListPrintout fromGrid(const ListGrid& grid, const QString& title, const QString& criteria);

    /// The template: A4 landscape, the title band, one framed cell per
    /// column in the header and data bands, a page footer with the sheet
    /// numbers. Columns wider together than the paper are narrowed to fit.
    report::ReportTemplate layoutTemplate() const;
    /// The filled, laid-out sheets.
    report::Document document() const;
};

} // namespace tolma::entry::lists
