/*
 * Holds the single connection and one reusable query, m_misc. Every path to the connection passes
 * through db(), which first releases m_misc, so at most one read started by OpenMiscQuery stays
 * open. The helpers differ only in how they hand back the statement's result.
 */
#include "SqlSession.h"

namespace tolma::entry {

SqlSession::SqlSession(std::unique_ptr<db::Database> database) : m_db(std::move(database)) {}

db::Database& SqlSession::db()
{
    // An open read keeps tables locked on the embedded engine (DROP fails).
    closeMiscQuery();
    return *m_db;
}

void SqlSession::closeMiscQuery()
{
    // Assigning an empty query releases the previous result set and its locks.
    m_misc = QSqlQuery();
}

QSqlQuery& SqlSession::OpenMiscQuery(const QString& sql, const db::Binds& binds)
{
    m_misc = db().query(sql, binds);
    return m_misc;
}

QString SqlSession::Select1Value(const QString& sql, const db::Binds& binds)
{
    return db().scalar(sql, binds).toString();
}

int SqlSession::ExecMyQuery(const QString& sql, const db::Binds& binds)
{
    return db().exec(sql, binds);
}

QList<QVariantList> SqlSession::SelectRows(const QString& sql, const db::Binds& binds, int columns)
{
    // Reads through m_misc, so this statement stays open until the next db() call; the values are
    // copied out first.
    QSqlQuery& query = OpenMiscQuery(sql, binds);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << query.value(i);
        rows << row;
    }
    return rows;
}

int SqlSession::CountRows(const QString& sql, const db::Binds& binds)
{
    // A local query, released on return; CountRows does not disturb m_misc's caller beyond db()
    // closing it.
    QSqlQuery rows = db().query(sql, binds);
    int count = 0;
    while (rows.next())
        ++count;
    return count;
}

void SqlSession::reconnect()
{
    // The old connection is removed; no query may still refer to it.
    closeMiscQuery();
    m_db->reconnect();
}

QString quotedNames(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << db::quoted(name);
    return quoted.join(QStringLiteral(", "));
}

qint64 StrToVar(const QString& text)
{
    bool ok = false;
    // "  42 " gives 42; "", "4a" or a number beyond qint64 throw.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("«%1» не является идентификатором.").arg(text));
    return value;
}

} // namespace tolma::entry
