/*
 * Reads a query's result whole into a ListTable, then parses and builds the lists' sort strings
 * such as "[Фамилия] DESC,[Имя]". sortedRows orders row indices on the client. It ignores fields
 * the table lacks and compares values with nulls first and numbers by value. Dates in "dd.mm.yyyy"
 * compare by date, and other text goes through a Russian collator that ignores case and reads
 * digits as numbers.
 */
#include "ListTable.h"

#include "data/TdmData.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <numeric>

namespace tolma::entry::lists {

QString ListTable::text(int row, int field) const
{
    const QVariant& value = rows.at(row).at(field);
    // A null value reads as an empty string.
    return value.isNull() ? QString() : value.toString();
}

ListTable readListTable(TdmData& data, const Condition& query)
{
    QSqlQuery& rows = data.OpenMiscQuery(query.sql, query.binds);
    ListTable table;
    const QSqlRecord record = rows.record();
    // Field names come from the result's record, and each row's values are taken by position in
    // that order.
    for (int i = 0; i < record.count(); ++i)
        table.fields << record.fieldName(i);
    while (rows.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << rows.value(i);
        table.rows << row;
    }
    return table;
}

QList<SortKey> parseSort(const QString& expression)
{
    // "[Фамилия] DESC,[Имя]" gives Фамилия descending and Имя ascending. Text outside the brackets
    // is ignored.
    static const QRegularExpression key(QStringLiteral(R"(\[([^\]]+)\]( DESC)?)"));
    QList<SortKey> keys;
    for (auto it = key.globalMatch(expression); it.hasNext();) {
        const auto match = it.next();
        keys.append({match.captured(1), match.hasCaptured(2)});
    }
    return keys;
}

QString sortExpression(const QList<SortKey>& keys)
{
    QStringList parts;
    for (const SortKey& key : keys)
        parts << u'[' + key.field + u']' + (key.descending ? QStringLiteral(" DESC") : QString());
    return parts.join(u',');
}

QString sortByColumn(const QString& current, const QString& field)
{
    const QString plain = u'[' + field + u']';
    // Choosing the column that is already sorted ascending turns it descending. Any other current
    // sort, including the same column descending, gives that column ascending.
    return current == plain ? plain + QStringLiteral(" DESC") : plain;
}

QString sortByFirst(const QStringList& fields, int count)
{
    QList<SortKey> keys;
    // mid caps count at the number of fields there are.
    for (const QString& field : fields.mid(0, count))
        keys.append({field, false});
    return sortExpression(keys);
}

bool isNumber(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

namespace {

int compareValues(const QVariant& a, const QVariant& b, const QCollator& collator)
{
    // A null sorts before any value, and two nulls are equal.
    if (a.isNull() != b.isNull())
        return a.isNull() ? -1 : 1;
    if (a.isNull())
        return 0;
    if (isNumber(a.metaType()) && isNumber(b.metaType())) {
        // Integers are compared as qint64 unless either side is a double.
        if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Dates as the lists show them ("dd.mm.yyyy") compare by year, month and day.
    static const QRegularExpression date(QStringLiteral(R"(^(\d\d)\.(\d\d)\.(\d{4})$)"));
    const QString x = a.toString();
    const QString y = b.toString();
    const auto dx = date.match(x);
    const auto dy = date.match(y);
    if (dx.hasMatch() && dy.hasMatch()) {
        // "05.03.1990" gives the key "19900305". Fixed-width keys compare correctly as text.
        const auto key = [](const QRegularExpressionMatch& m) { return m.captured(3) + m.captured(2) + m.captured(1); };
        return QString::compare(key(dx), key(dy));
    }
    // Numeric mode puts "9" before "10".
    return collator.compare(x, y);
}

} // namespace

QList<int> sortedRows(const ListTable& table, const QString& expression)
{
    QList<int> order(table.rowCount());
    // The starting order is the table's own order, and it is returned as is when no key names a
    // field the table has.
    std::iota(order.begin(), order.end(), 0);
    QList<std::pair<int, bool>> keys;
    for (const SortKey& key : parseSort(expression)) {
        if (const int field = table.field(key.field); field >= 0)
            keys.append({field, key.descending});
    }
    if (keys.isEmpty())
        return order;
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps table order among rows that are equal on every key. descending
    // reverses only its own key.
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        for (const auto& [field, descending] : keys) {
            const int result = compareValues(table.rows.at(left).at(field), table.rows.at(right).at(field), collator);
            if (result != 0)
                return descending ? result > 0 : result < 0;
        }
        return false;
    });
    return order;
}

} // namespace tolma::entry::lists
