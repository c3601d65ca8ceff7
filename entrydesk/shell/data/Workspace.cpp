#include "Workspace.h"

#include "SqlSession.h"

#include "db/Database.h"

namespace tolma::entry {

namespace {

QString createSql(const WorkTable& table, const QString& name, bool withIdentity, const db::Dialect& dialect)
{
    QStringList columns;
    for (const WorkColumn& column : table.columns) {
        const bool identity = withIdentity && table.identity && columns.isEmpty();
        columns << db::quoted(column.name) + QLatin1Char(' ')
                + (identity ? dialect.identityColumnType() : dialect.columnType(column.kind, column.width, 0));
    }
    return QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(db::quoted(name), columns.join(QStringLiteral(", ")));
}

} // namespace

void Workspace::createWorkspace(Card card)
{
    db::Database& db = m_session.db();
    for (const WorkTable* table : creationOrder(card)) {
        db.exec(createSql(*table, table->name, true, db.dialect()));
        // A plain copy: the twin keeps values, it does not number rows.
        db.exec(createSql(*table, work::backupOf(table->name), false, db.dialect()));
    }
}

void Workspace::copyRows(const WorkTable& table, const QString& from, const QString& to, bool inRowOrder)
{
    const QStringList columns = table.snapshotCopiesFirstColumn ? table.columnNames() : table.columnNames().mid(1);
    const QString list = quotedNames(columns);
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(db::quoted(to), list, db::quoted(from));
    // The server keeps an edited row at a new place, so its scan order is not the grid's.
    if (inRowOrder && table.identity)
        sql += QStringLiteral(" ORDER BY ") + db::quoted(table.columns.first().name);
    m_session.db().exec(sql);
}

void Workspace::takeSnapshot(Card card)
{
    for (const WorkTable* table : snapshotOrder(card)) {
        const QString backup = work::backupOf(table->name);
        db::Database& db = m_session.db();
        db.exec(db.dialect().emptyTableSql(backup));
        copyRows(*table, table->name, backup, true);
    }
}

void Workspace::restoreSnapshot(Card card)
{
    for (const WorkTable* table : snapshotOrder(card)) {
        db::Database& db = m_session.db();
        db.exec(db.dialect().emptyTableSql(table->name));
        // The twin is only ever filled after being emptied, so it reads back in insertion order.
        copyRows(*table, work::backupOf(table->name), table->name, false);
    }
}

void Workspace::dropWorkspace(Card card)
{
    db::Database& db = m_session.db();
    for (const WorkTable* table : creationOrder(card)) {
        for (const QString& name : {table->name, work::backupOf(table->name)})
            db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + db::quoted(name));
    }
}

} // namespace tolma::entry
