#pragma once

#include <QMap>
#include <QStringList>
#include <QtGlobal>
#include <compare>

namespace tolma::db {
class Database;
}

namespace tolma::statsheet {

constexpr int FormRowCount = 31;
constexpr int FirstFigureColumn = 3;
/// The last figure column of a table: 9 for table 1000, 20 for the others.
int lastColumn(int table);

/// A cell of the form: table 1000 to 4000, row 1 to 31, column 3 to 20.
struct FigureCell {
    int table = 0;
    int row = 0;
    int column = 0;
    auto operator<=>(const FigureCell&) const = default;
};

/// What the scripts computed: the rows of the form and every figure.
struct FormFigures {
    QStringList rowLabels;   ///< "Категория учёта" of the rows, in order
    QStringList rowNumbers;  ///< "Номер строки"
    QMap<FigureCell, qint64> figures;

    /// Reads "ФС Строка", "ФС Результат" and "ФС Результат 16". A row or a
    /// column the form has no cell for is an Error naming it.
    static FormFigures read(db::Database& db);

    qint64 figure(int table, int row, int column) const { return figures.value({table, row, column}, 0); }
};

} // namespace tolma::statsheet
