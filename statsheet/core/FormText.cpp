/*
 * Turns form data into the cell names and texts the template prints. It computes cell numbers per
 * table, digits grouped by three, a two-line organisation name and a date with the month in words.
 */
#include "FormText.h"

#include <QStringList>

namespace tolma::statsheet {

namespace {

constexpr int FirstLineLength = 110;
constexpr int SecondLineLength = 155;

/// The first cell number of each table, such that row r, column c is
/// base + step × r + c.
struct TableCells {
    int base;
    int step;
};

// Any table other than 1000, 2000 or 3000 gets the layout of 4000.
TableCells cellsOf(int table)
{
    switch (table) {
    case 1000: return {44, 9};
    case 2000: return {2980, 20};
    case 3000: return {3980, 20};
    default: return {1621, 20};
    }
}

} // namespace

QString cellName(int table, int row, int column)
{
    const TableCells cells = cellsOf(table);
    // For example, table 1000, row 1, column 3 gives 44 + 9 + 3 = 56, "Memo56". Table 2000, row 2,
    // column 1 gives 2980 + 40 + 1 = 3021.
    return QStringLiteral("Memo%1").arg(cells.base + cells.step * row + column);
}

QString formatFigure(qint64 value)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes before digit i when a multiple of three digits remains. For 1234567 that is
        // before "234" and before "567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QLatin1Char(' ');
        text += digits.at(i);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

std::pair<QString, QString> splitOrganisationName(const QString& name)
{
    if (name.size() <= FirstLineLength)
        return {name, QString()};
    // The longest beginning that ends where a word ends: before a blank.
    qsizetype end = FirstLineLength;
    // The search starts at index 110, the character just after a full first line, so a blank there
    // keeps all 110 characters.
    while (end > 0 && name.at(end) != QLatin1Char(' '))
        --end;
    // With no blank in the first 111 characters, the name is cut hard at 110.
    if (end == 0)
        end = FirstLineLength;
    return {name.left(end), name.mid(end).trimmed().left(SecondLineLength)};
}

QString dateText(const QString& date)
{
    static const QStringList months{QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"),
                                    QStringLiteral("апреля"), QStringLiteral("мая"), QStringLiteral("июня"),
                                    QStringLiteral("июля"), QStringLiteral("августа"), QStringLiteral("сентября"),
                                    QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    const int month = date.mid(3, 2).toInt();
    const QString monthName = month >= 1 && month <= 12 ? months.at(month - 1) : QString();
    // Day and year are taken by position, and a month outside 1 to 12 prints an empty month name.
    return QStringLiteral("\"%1\" %2 %3 года").arg(date.left(2), monthName, date.mid(6, 4));
}

} // namespace tolma::statsheet
