#pragma once

#include <QStringList>

namespace tolma::db {

/// The server engine keeps at most this many bytes of a name and silently cuts
/// the rest, so two long column names that share a beginning would collide.
constexpr int ServerNameBytes = 63;

/// A name the server keeps whole: the name itself when it fits, otherwise its
/// beginning and a hash of the whole name ("Дата морфологического исслед_1a2b3c4d").
QString fittedName(const QString& name);

/// The statement with every double-quoted name that is too long replaced by
/// its fitted form; string literals and comments are left as they are.
QString fitLongNames(const QString& sql);

/// The statements of a batch, split at semicolons that stand outside
/// literals, quoted names, comments and dollar-quoted bodies.
QStringList splitStatements(const QString& sql);

} // namespace tolma::db
