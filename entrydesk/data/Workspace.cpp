/*
 * Builds and keeps a card's connection-local work tables by running SQL on the session's database.
 * createWorkspace makes each table and its "_backup" twin, and dropWorkspace removes both.
 * takeSnapshot and restoreSnapshot copy rows between a table and its twin. rows, snapshotRows and
 * replaceRows read and rewrite a table for the grids. The tables must have been created before the
 * other calls run against them.
 */
#include "Workspace.h"

#include "SqlSession.h"

#include "db/Database.h"

namespace tolma::entry {

namespace {

// Only the first column of an identity table gets the identity type, and only when withIdentity is
// set; columns is empty only while that first column is handled. Every other column takes its type
// from kind and width.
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
    // Only the snapshot columns are copied, so a numbered table's row number never moves; on
    // restore the live table's identity numbers rows in insertion order.
    const QString list = quotedNames(table.snapshotColumns());
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(db::quoted(to), list, db::quoted(from));
    // Sorting by row number on the way into the twin keeps the grid's order for the later restore.
    m_session.db().exec(inRowOrder ? sql + table.rowOrder() : sql);
}

void Workspace::takeSnapshot(Card card)
{
    for (const WorkTable* table : snapshotOrder(card)) {
        const QString backup = work::backupOf(table->name);
        db::Database& db = m_session.db();
        // Emptying the twin first leaves it holding only this snapshot.
        db.exec(db.dialect().emptyTableSql(backup));
        copyRows(*table, table->name, backup, true);
    }
}

void Workspace::restoreSnapshot(Card card)
{
    for (const WorkTable* table : snapshotOrder(card)) {
        db::Database& db = m_session.db();
        // The live table is emptied before the twin's rows are copied back.
        db.exec(db.dialect().emptyTableSql(table->name));
        // The twin is only ever filled after being emptied, so it reads back in insertion order.
        copyRows(*table, work::backupOf(table->name), table->name, false);
    }
}

void Workspace::dropWorkspace(Card card)
{
    db::Database& db = m_session.db();
    for (const WorkTable* table : creationOrder(card)) {
        // Both the table and its twin are dropped; IF EXISTS lets a repeated drop run without an
        // error.
        for (const QString& name : {table->name, work::backupOf(table->name)})
            db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + db::quoted(name));
    }
}

// order is appended as given, so it must be empty or start with a space, as rowOrder's text does.
QList<QVariantList> Workspace::select(const QStringList& columns, const QString& from, const QString& order)
{
    QSqlQuery query = m_session.db().query(
        QStringLiteral("SELECT %1 FROM %2%3").arg(quotedNames(columns), db::quoted(from), order));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        // The server's null comes back as a typed zero; the grids and saves read an invalid value as null.
        for (int i = 0; i < columns.size(); ++i)
            row << (query.isNull(i) ? QVariant() : query.value(i));
        rows << row;
    }
    return rows;
}

QList<QVariantList> Workspace::rows(const WorkTable& table)
{
    return select(table.columnNames(), table.name, table.rowOrder());
}

QList<QVariantList> Workspace::snapshotRows(const WorkTable& table)
{
    // The twin is only ever filled after being emptied, so it reads back in insertion order.
    return select(table.snapshotColumns(), work::backupOf(table.name), QString());
}

void Workspace::replaceRows(const WorkTable& table, const QList<QVariantList>& rows)
{
    db::Database& db = m_session.db();
    db.exec(db.dialect().emptyTableSql(table.name));
    // In a numbered table the row number is skipped because the server assigns it, while each row
    // still holds every column; row.value(first + i) therefore starts at index 1. A short row
    // gives default-constructed values for its missing columns.
    const int first = table.identity ? 1 : 0;
    const QStringList columns = table.columnNames().mid(first);
    QStringList placeholders;
    for (qsizetype i = 0; i < columns.size(); ++i)
        placeholders << QStringLiteral(":v%1").arg(i);
    // The statement is prepared once and then run for each row.
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(db::quoted(table.name), quotedNames(columns),
                                               placeholders.join(QStringLiteral(", "))));
    for (const QVariantList& row : rows) {
        db::Binds binds;
        for (qsizetype i = 0; i < columns.size(); ++i)
            binds.insert(QStringLiteral("v%1").arg(i), row.value(first + i));
        insert.exec(binds);
    }
}

} // namespace tolma::entry
