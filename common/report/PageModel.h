#pragma once

#include "report/ReportTemplate.h"

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tolma::report {

/// Where a placed cell came from.
enum class BandKind { PageHeader, PageFooter, Header, Data, Footer };

/// A piece of a printed line in one style; x is millimetres from the paper's left edge.
struct Fragment {
    double x = 0;
    QString text;
};

/// One printed line of a cell.
struct TextLine {
    double baseline = 0;  ///< millimetres from the paper's top edge
    QList<Fragment> fragments;

    QString text() const;
};

/// A straight line: a frame side or an underline; millimetres on the paper.
struct Rule {
    QLineF line;
    double width = 0.2;
};

/// A cell as it stands on a sheet, with its text already broken into lines.
struct PlacedCell {
    QString name;
    QRectF rect;   ///< millimetres on the paper, margins included
    QString text;  ///< the whole text the cell prints
    FontSpec font;
    QList<TextLine> lines;
    BandKind band = BandKind::Header;
    int bandIndex = 0;  ///< which band of the sheet's body holds it, from 0 at the top; -1 in the page header and footer
    bool clipped = false;  ///< its text does not fit: paint it cut at the cell's edges
};

/// One printed sheet.
struct Page {
    QSizeF size;  ///< millimetres
    int templatePage = 0;
    QList<PlacedCell> cells;
    QList<Rule> rules;

    /// The first cell named @p name, or nullptr.
    const PlacedCell* cell(const QString& name) const;
};

/// The laid-out printout every output draws from.
struct Document {
    QString title;
    QList<Page> pages;
};

} // namespace tolma::report
