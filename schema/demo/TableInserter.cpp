#include "TableInserter.h"

#include "RegistrySchema.h"
#include "core/Error.h"

namespace tolma::demo {

namespace {

/// Placeholder of the column at the position: the names of columns have blanks.
QString placeholder(qsizetype position)
{
    return QStringLiteral("c%1").arg(position);
}

QStringList columnsOf(const QString& table)
{
    const schema::Table* definition = schema::findTable(table);
    if (!definition)
        throw Error(QStringLiteral("Таблицы «%1» нет в схеме регистра.").arg(table));
    return definition->columnNames();
}

QString insertSql(const QString& table)
{
    QStringList columns;
    QStringList placeholders;
    for (const QString& column : columnsOf(table)) {
        placeholders << QLatin1Char(':') + placeholder(columns.size());
        columns << db::quoted(column);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(db::quoted(table), columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
}

} // namespace

TableInserter::TableInserter(db::Database& db, const QString& table)
    : m_table(table), m_statement(db.prepare(insertSql(table)))
{
    const QStringList columns = columnsOf(table);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        m_placeholders.insert(columns.at(i), placeholder(i));
        m_values.insert(placeholder(i), QVariant());
    }
}

TableInserter& TableInserter::set(const QString& column, const QVariant& value)
{
    const auto placeholder = m_placeholders.constFind(column);
    if (placeholder == m_placeholders.cend())
        throw Error(QStringLiteral("В таблице «%1» нет столбца «%2».").arg(m_table, column));
    m_values[*placeholder] = value;
    return *this;
}

TableInserter& TableInserter::setDate(const QString& base, const FuzzyDate& date)
{
    using Known = FuzzyDate::Known;
    if (!date.date.isValid())
        return *this;
    set(base + QStringLiteral(" Год"), date.date.year());
    if (date.known != Known::Year)
        set(base + QStringLiteral(" Месяц"), date.date.month());
    if (date.known == Known::Day)
        set(base + QStringLiteral(" День"), date.date.day());
    return *this;
}

TableInserter& TableInserter::setKey(const DocumentKey& key)
{
    return set(QStringLiteral("Идентификатор человека"), key.person)
        .set(QStringLiteral("Дата обследования Год"), key.date.year())
        .set(QStringLiteral("Дата обследования Месяц"), key.date.month())
        .set(QStringLiteral("Дата обследования День"), key.date.day())
        .set(QStringLiteral("Тип обследования"), int(key.type));
}

void TableInserter::insert()
{
    m_statement.exec(m_values);
    ++m_rows;
    for (QVariant& value : m_values)
        value = QVariant();
}

} // namespace tolma::demo
