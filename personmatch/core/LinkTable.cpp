/*
 * Rewrites the identity link table from a list of person pairs and reads it back. The stored links
 * are deleted first, then the pairs are inserted in chunks of up to RowsPerStatement rows;
 * storedLinks returns the stored pairs sorted, with each pair once and the smaller identifier
 * first.
 */
#include "LinkTable.h"

#include "StageProgress.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <algorithm>

namespace tolma::personmatch {

namespace {

constexpr std::size_t RowsPerStatement = 500;

// Builds one INSERT with a placeholder pair per row, named a0 and b0, a1 and b1, and so on;
// replaceLinks binds the same names for each chunk.
QString insertSql(std::size_t rows)
{
    QStringList values;
    for (std::size_t row = 0; row < rows; ++row)
        values << QStringLiteral("(:a%1, :b%1)").arg(row);
    return QStringLiteral("INSERT INTO \"Идентификационная связь\" VALUES ") + values.join(QStringLiteral(", "));
}

} // namespace

void replaceLinks(db::Database& db, const std::vector<PersonPair>& pairs, StageProgress& progress)
{
    db.exec(QStringLiteral("DELETE FROM \"Идентификационная связь\""));
    std::optional<db::Statement> full;
    for (std::size_t at = 0; at < pairs.size(); at += RowsPerStatement) {
        // Only the last chunk can be short: 1,234 pairs give chunks of 500, 500 and 234, and only
        // the 234-row chunk gets a statement of its own.
        const std::size_t rows = std::min(RowsPerStatement, pairs.size() - at);
        db::Binds binds;
        for (std::size_t row = 0; row < rows; ++row) {
            binds.insert(QStringLiteral("a%1").arg(row), pairs[at + row].first);
            binds.insert(QStringLiteral("b%1").arg(row), pairs[at + row].second);
        }
        if (rows < RowsPerStatement) {
            db.exec(insertSql(rows), binds);
        } else {
            // The full-size statement is prepared once, on the first full chunk, and then reused
            // for every later full chunk.
            if (!full)
                full.emplace(db.prepare(insertSql(RowsPerStatement)));
            full->exec(binds);
        }
        // Passes the chunk number, so the cancel check runs once every 8192 chunks.
        progress.poll(qint64(at / RowsPerStatement + 1));
    }
}

std::vector<PersonPair> storedLinks(db::Database& db)
{
    std::vector<PersonPair> links;
    QSqlQuery query = db.query(
        QStringLiteral("SELECT \"Идентификатор человека 1\", \"Идентификатор человека 2\" FROM \"Идентификационная связь\""));
    while (query.next()) {
        const qint64 a = query.value(0).toLongLong();
        const qint64 b = query.value(1).toLongLong();
        // Pairs stored as (7, 3) and as (3, 7) become equal here, so the sort and unique keep only
        // one of them.
        links.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    return links;
}

} // namespace tolma::personmatch
