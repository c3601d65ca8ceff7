#pragma once

#include "data/Condition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// The rows of a list as its statement returned them, field names in the
/// statement's order. Lists are sorted and shown on the client.
struct ListTable {
    QStringList fields;
    QList<QVariantList> rows;

    int rowCount() const { return int(rows.size()); }
    int field(const QString& name) const { return int(fields.indexOf(name)); }
    /// A value as the list shows and prints it; a null is empty.
    QString text(int row, int field) const;
};

/// Runs @p query on the program's connection and reads every row.
ListTable readListTable(TdmData& data, const Condition& query);

/// A sort as the lists keep it: bracketed field names separated by ",",
/// each followed by " DESC" when descending ("[Фамилия] DESC,[Имя]").
struct SortKey {
    QString field;
    bool descending = false;
};
QList<SortKey> parseSort(const QString& expression);
QString sortExpression(const QList<SortKey>& keys);

/// The sort a click on a column title gives: by the field, or descending
/// when the list is sorted by exactly that field already.
QString sortByColumn(const QString& current, const QString& field);

/// Whether values of @p type compare as numbers rather than as text.
bool isNumber(QMetaType type);
/// The first @p count of @p fields, ascending.
QString sortByFirst(const QStringList& fields, int count);

/// Lists from this many rows are sorted by their first column only.
inline constexpr int LargeListThreshold = 10000;
/// How many columns the default sort of a list of @p rows rows takes.
inline int defaultSortColumns(int rows) { return rows >= LargeListThreshold ? 1 : 5; }

/// Row numbers of @p table in the order of @p expression (stable; fields the
/// table lacks are skipped). Nulls come first, numbers compare as numbers,
/// texts in Russian alphabetical order with numbers in them by value.
QList<int> sortedRows(const ListTable& table, const QString& expression);

} // namespace tolma::entry::lists
