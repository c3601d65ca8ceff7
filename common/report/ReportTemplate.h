#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tolma::report {

/// A font as a template names it; Arial and Times New Roman are printed
/// with their metric twins (FontMap).
struct FontSpec {
    QString family = QStringLiteral("Arial");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontSpec&) const = default;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

/// Which sides of a cell carry a thin line.
struct Frame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;

    bool any() const { return left || top || right || bottom; }
};

/// A piece of a cell's text; a run may be underlined on its own.
struct TextRun {
    QString text;
    bool underline = false;
};

/// One cell of a band. Positions and sizes are millimetres, left from the
/// left edge of the printable area, top from the top of the band.
struct CellTemplate {
    QString name;          ///< empty, or unique in the template: the fill sets its value by it
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    QList<TextRun> runs;   ///< the fixed text; "{name}" takes a row column or page variable
    bool underline = false;  ///< underlines a value filled by name
    FontSpec font;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    Frame frame;
    double frameWidth = 0.2;
    double padding = 0.5;    ///< left and right inner margin
    double lineSpacing = 0;  ///< added to the font's line height
    bool wrap = true;        ///< false: one line per paragraph, cut at the cell's edge
    bool grow = false;       ///< the cell takes the height its text needs (never less)
    QStringList blankWhen;   ///< texts that print as an empty cell ("0")

    double bottom() const { return top + height; }
};

/// A horizontal strip of cells laid out as a unit.
struct BandTemplate {
    double height = 0;
    QList<CellTemplate> cells;
};

/// A header block, one data band per row of a source, a footer block; any may be absent.
struct GroupTemplate {
    BandTemplate header;
    bool hasHeader = false;
    BandTemplate data;
    QString source;  ///< the row source of the data band; empty: no data band
    BandTemplate footer;
    bool hasFooter = false;
};

/// Paper and margins in millimetres.
struct Paper {
    double width = 210;
    double height = 297;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    double printableWidth() const { return width - marginLeft - marginRight; }
    double printableHeight() const { return height - marginTop - marginBottom; }
};

/// One page of the template; it starts a new sheet and continues on further
/// sheets while its groups do not fit.
struct PageTemplate {
    QString name;
    Paper paper;
    QList<GroupTemplate> groups;
};

/// A whole printout: its pages and the page header and footer every sheet carries.
struct ReportTemplate {
    QString title;
    BandTemplate pageHeader;
    BandTemplate pageFooter;
    QList<PageTemplate> pages;
};

} // namespace tolma::report
