/*
 * Builds rows of one registry table by column name and hands them to a db::RowLoader. The registry
 * schema supplies the column list, which gives both the loader's column order and the
 * name-to-position map, so a value set by name lands in the loader's matching slot.
 */
#include "TableInserter.h"

#include "RegistrySchema.h"
#include "core/Error.h"

namespace tolma::demo {

namespace {

QStringList columnsOf(const QString& table)
{
    const schema::Table* definition = schema::findTable(table);
    if (!definition)
        throw Error(QStringLiteral("Таблицы «%1» нет в схеме регистра.").arg(table));
    return definition->columnNames();
}

} // namespace

TableInserter::TableInserter(db::Database& db, const QString& table)
    : m_table(table), m_loader(db, table, columnsOf(table), db::RowLoader::OnFlushOnly)
{
    const QStringList columns = columnsOf(table);
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_positions.insert(columns.at(i), i);
    // Null QVariants fill the row, so columns never set go out as NULL.
    m_values.resize(columns.size());
}

TableInserter& TableInserter::set(const QString& column, const QVariant& value)
{
    const auto position = m_positions.constFind(column);
    if (position == m_positions.cend())
        throw Error(QStringLiteral("В таблице «%1» нет столбца «%2».").arg(m_table, column));
    m_values[*position] = value;
    return *this;
}

TableInserter& TableInserter::setDate(const QString& base, const FuzzyDate& date)
{
    using Known = FuzzyDate::Known;
    // An invalid date leaves all three columns unset. Otherwise Год is always set, Месяц is set
    // unless only the year is known, and День only when the day is known.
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
    m_loader.add(m_values);
    ++m_rows;
    // Clearing after the add means no value carries over into the next row.
    for (QVariant& value : m_values)
        value = QVariant();
}

} // namespace tolma::demo
