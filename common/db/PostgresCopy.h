#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tolma::db {

class Database;

/// Sends rows in the text copy format (see CopyText.h) into the columns of
/// a table of the server engine in one bulk copy statement, on the
/// connection of @p db and inside its transaction. A refused row throws
/// DbError with the server's message; the server then fails the transaction.
void copyIntoTable(Database& db, const QString& table, const QStringList& columns, const QByteArray& rows);

} // namespace tolma::db
