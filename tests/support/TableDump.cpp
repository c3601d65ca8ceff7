/*
 * Turns table contents into comparable text: tableRows selects the given columns, normalises each
 * value and joins them with '|' into one string per row, sorted because the SELECT has no ORDER
 * BY; registryContent does this per named table with the schema's full column list, giving maps
 * two databases can be compared by.
 */
#include "TableDump.h"

#include "RegistrySchema.h"

#include <QDateTime>
#include <QSqlQuery>

namespace tolma::test {

namespace {

QString normalised(const QVariant& value)
{
    // NULL becomes ∅ so that it differs from an empty string.
    if (value.isNull())
        return QStringLiteral("∅");
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODateWithMs);
    // Fifteen significant digits without trailing zeros, e.g. 1.0 prints as 1 and 2.50 as 2.5.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

} // namespace

QStringList tableRows(db::Database& db, const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names << db::quoted(column);
    QSqlQuery query = db.query(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), db::quoted(table)));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int column = 0; column < columns.size(); ++column)
            values << normalised(query.value(column));
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

QMap<QString, QStringList> registryContent(db::Database& db, const QStringList& tables)
{
    QMap<QString, QStringList> content;
    for (const QString& table : tables)
        content.insert(table, tableRows(db, table, schema::findTable(table)->columnNames()));
    return content;
}

} // namespace tolma::test
