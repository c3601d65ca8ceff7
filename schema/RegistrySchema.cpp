/*
 * Holds the registry's table list, its lookup and the fixed lists of table names used for copies.
 */
#include "RegistrySchema.h"

#include "TableDefinitions.h"

namespace tolma::schema {

QStringList Table::columnNames() const
{
    return define::names(columns);
}

const QList<Table>& registryTables()
{
    // Built once on first call, person tables before support tables, and kept for the program's
    // life. This lets findTable hand out pointers into it.
    static const QList<Table> tables = define::personTables() + define::supportTables();
    return tables;
}

// Linear search by exact name; returns nullptr for a name not in the schema.
const Table* findTable(const QString& name)
{
    for (const Table& table : registryTables()) {
        if (table.name == name)
            return &table;
    }
    return nullptr;
}

QString schemaVersion()
{
    return QStringLiteral("1.0.2026");
}

QStringList personDataTables()
{
    return {QStringLiteral("Человек"), QStringLiteral("Учёт"), QStringLiteral("Медицинское обследование"),
            QStringLiteral("Онкологическое обследование"), QStringLiteral("Исследование причин смерти"),
            QStringLiteral("Категоризация"), QStringLiteral("Осмотр"), QStringLiteral("Обследование"),
            QStringLiteral("Предупреждение"), QStringLiteral("Физ состояние"), QStringLiteral("Заболевание"),
            QStringLiteral("Доза"), QStringLiteral("Место жительства"), QStringLiteral("Удостоверение личности"),
            QStringLiteral("Лечение"), QStringLiteral("Лечение опухоли"), QStringLiteral("Клиника опухоли")};
}

QStringList transferSet()
{
    // Seventeen person tables plus three others gives a twenty-table copy, in this order.
    return personDataTables() << QStringLiteral("Собственные данные") << QStringLiteral("Подчинённые организации")
                              << QStringLiteral("Версия");
}

} // namespace tolma::schema
