/*
 * Loads the form's row captions and the figures the scripts computed into one FormFigures,
 * checking every cell against the bounds of the form. Both result tables feed place, so a cell
 * outside the form stops the load with an Error naming table, row and column.
 */
#include "FormFigures.h"

#include "core/Error.h"
#include "db/Database.h"

#include <QSqlQuery>

namespace tolma::statsheet {

namespace {

void place(FormFigures& form, const FigureCell& cell, qint64 value)
{
    // The row must lie in 1 to 31 and the column from 3 to the table's last column. For example,
    // table 1000, column 12 fails because lastColumn gives 9.
    if (cell.row < 1 || cell.row > FormRowCount || cell.column < FirstFigureColumn || cell.column > lastColumn(cell.table))
        throw Error(QStringLiteral("Результат подготовки формы № 15 не помещается в форму: таблица %1, строка %2, графа %3.")
                        .arg(cell.table)
                        .arg(cell.row)
                        .arg(cell.column),
                    QStringLiteral("Проверьте сценарии подготовки формы в папке script."));
    // A duplicate cell replaces the earlier value, since QMap::insert overwrites.
    form.figures.insert(cell, value);
}

} // namespace

int lastColumn(int table)
{
    // Any table other than 1000, an unknown number included, gets 20.
    return table == 1000 ? 9 : 20;
}

FormFigures FormFigures::read(db::Database& db)
{
    FormFigures form;
    QSqlQuery rows = db.query(QStringLiteral("SELECT \"Категория учёта\", \"Номер строки\" FROM \"ФС Строка\" ORDER BY \"Строка\""));
    while (rows.next()) {
        form.rowLabels << rows.value(0).toString();
        form.rowNumbers << rows.value(1).toString().trimmed();
    }
    // Fewer than 31 rows pass, and only more is an error.
    if (form.rowLabels.size() > FormRowCount)
        throw Error(QStringLiteral("В таблице \"ФС Строка\" %1 строк, в форме их %2.").arg(form.rowLabels.size()).arg(FormRowCount));
    QSqlQuery first = db.query(QStringLiteral("SELECT \"Строка\", \"Колонка\", \"Результат\" FROM \"ФС Результат\""));
    while (first.next())
        place(form, {1000, first.value(0).toInt(), first.value(1).toInt()}, first.value(2).toLongLong());
    QSqlQuery others = db.query(
        QStringLiteral("SELECT \"Таблица\", \"Строка\", \"Колонка\", \"Результат\" FROM \"ФС Результат 16\""));
    while (others.next()) {
        const int table = others.value(0).toInt();
        // Table 1000 comes only from "ФС Результат", so here it counts as unknown.
        if (table != 2000 && table != 3000 && table != 4000)
            throw Error(QStringLiteral("В таблице \"ФС Результат 16\" указана таблица %1, в форме её нет.").arg(table));
        place(form, {table, others.value(1).toInt(), others.value(2).toInt()}, others.value(3).toLongLong());
    }
    return form;
}

} // namespace tolma::statsheet
