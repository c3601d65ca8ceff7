/*
 * Checks each write request against the registry schema, then builds a DELETE, INSERT or UPDATE
 * and runs it through the session. Every value is bound under the name :valueN next to the
 * condition's own binds. UPDATE and DELETE refuse to run without a condition. UpdateOrInsert
 * chains an UPDATE and, when that matches nothing, an INSERT with the same lists.
 */
#include "TableStatements.h"

#include "FieldValue.h"
#include "SqlSession.h"

#include "RegistrySchema.h"
#include "core/Error.h"

namespace tolma::entry {

namespace {

const schema::Table& registryTable(const QString& name)
{
    // An unknown table throws before any SQL is built.
    const schema::Table* table = schema::findTable(name);
    if (!table)
        throw Error(QStringLiteral("Таблица «%1» не входит в базу данных регистра.").arg(name));
    return *table;
}

void checkLists(const schema::Table& table, const QStringList& columns, const QStringList& values,
                const QStringList& types)
{
    // The three lists are parallel, and column names must match the schema exactly.
    if (values.size() != columns.size() || types.size() != columns.size())
        throw Error(QStringLiteral("Таблица «%1»: числа столбцов, значений и типов не совпадают.").arg(table.name));
    const QStringList known = table.columnNames();
    for (const QString& column : columns) {
        if (!known.contains(column))
            throw Error(QStringLiteral("В таблице «%1» нет столбца «%2».").arg(table.name, column));
    }
}

QString where(const Condition& condition, const QString& table)
{
    // A blank or whitespace-only condition throws, so no UPDATE or DELETE runs without a WHERE.
    if (condition.sql.trimmed().isEmpty())
        throw Error(QStringLiteral("Изменение таблицы «%1» без условия отбора записей запрещено.").arg(table));
    return QStringLiteral(" WHERE ") + condition.sql;
}

} // namespace

int TableStatements::ExecTableStatement(StatementKind kind, const QString& table, const QStringList& columns,
                                        const QStringList& values, const QStringList& types, const Condition& condition)
{
    const schema::Table& definition = registryTable(table);
    checkLists(definition, columns, values, types);
    // DELETE may come with empty lists; INSERT and UPDATE need at least one column.
    if (kind != StatementKind::Delete && columns.isEmpty())
        throw Error(QStringLiteral("Таблица «%1»: не указано ни одного столбца.").arg(table));

    // INSERT starts from no binds because its SQL carries no condition; UPDATE and DELETE start
    // from the condition's binds and add the value names beside them.
    db::Binds binds = kind == StatementKind::Insert ? db::Binds() : condition.binds;
    QStringList placeholders;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString key = QStringLiteral("value%1").arg(i);
        // A condition that already binds "value0" would be silently overwritten, so the clash
        // throws instead.
        if (binds.contains(key))
            throw Error(QStringLiteral("Условие отбора занимает имя параметра «%1».").arg(key));
        binds.insert(key, fieldValue(columns.at(i), values.at(i), types.at(i)));
        placeholders << QLatin1Char(':') + key;
    }

    const QString target = db::quoted(table);
    QString sql;
    switch (kind) {
    case StatementKind::Delete:
        sql = QStringLiteral("DELETE FROM ") + target + where(condition, table);
        break;
    case StatementKind::Insert:
        // Columns ["A","B"] on table T give INSERT INTO "T" ("A", "B") VALUES (:value0, :value1).
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(target, quotedNames(columns), placeholders.join(QStringLiteral(", ")));
        break;
    case StatementKind::Update: {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments << db::quoted(columns.at(i)) + QStringLiteral(" = ") + placeholders.at(i);
        sql = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "))
            + where(condition, table);
        break;
    }
    }
    return m_session.ExecMyQuery(sql, binds);
}

int TableStatements::UpdateOrInsert(const QString& table, const QStringList& columns, const QStringList& values,
                                    const QStringList& types, const Condition& condition)
{
    const int updated = ExecTableStatement(StatementKind::Update, table, columns, values, types, condition);
    // Zero rows updated falls through to INSERT, which writes only the listed columns: a key the
    // condition tests reaches the new row only if it is in the lists.
    if (updated > 0)
        return updated;
    return ExecTableStatement(StatementKind::Insert, table, columns, values, types);
}

} // namespace tolma::entry
