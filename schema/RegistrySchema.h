#pragma once

#include "db/Dialect.h"

#include <QList>
#include <QStringList>

namespace tolma::schema {

struct Column {
    QString name;
    db::ColumnKind kind;
    int width = 0;
    int scale = 0;
    bool notNull = false;
};

/// A reference to a parent table; it always cascades on delete and update.
struct ForeignKey {
    QString name;  ///< tells the operator what is wrong, e.g. "Адрес без документа"
    QStringList columns;
    QString parent;
    QStringList parentColumns;
};

struct Check {
    QString name;
    QString expression;
};

/// An index over the rows that meet a condition: few rows, read whole
/// without the table when it holds every column a statement needs. A
/// statement is served by it when its WHERE repeats the condition as written.
struct PartialIndex {
    QString name;
    QStringList columns;
    QString condition;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;
    QList<ForeignKey> foreignKeys;
    QList<Check> checks;
    QList<QStringList> indexes;
    /// Indexes over the search keys ci(column) of name columns, in
    /// code-point order, so a name prefix is a range of the index.
    QList<QStringList> foldedIndexes = {};
    /// Indexes led by the search key ci() of their first column, followed by
    /// the columns as listed in the order they are shown, so the rows of one
    /// key come in that order and a first page needs no sort.
    QList<QStringList> keyOrderIndexes = {};
    QList<PartialIndex> partialIndexes = {};

    QStringList columnNames() const;
};

/// The diagnoses and the physical states that tell a person's registration
/// status (oncology activity, death and leaving): the conditions of their
/// partial indexes, over the columns of the table unqualified.
extern const char* const StatusDiagnoses;
extern const char* const StatusStates;

/// Every permanent table of the registry database, in creation order.
const QList<Table>& registryTables();
const Table* findTable(const QString& name);

/// The schema version written to "Версия".
QString schemaVersion();

/// The seventeen person-data tables in the order a copy is made.
QStringList personDataTables();
/// The tables a copy for the upper level carries: the person data, both
/// organisation tables and "Версия".
QStringList transferSet();

/// The thirteen tables of statistical form No. 15; its scripts write them.
QStringList statFormTables();

} // namespace tolma::schema
