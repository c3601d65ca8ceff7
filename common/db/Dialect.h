#pragma once

#include "db/AccessFailure.h"
#include "db/ConnectionParams.h"

#include <QStringList>
#include <memory>
#include <optional>

class QSqlDatabase;

namespace tolma {
struct FileAccess;
}

namespace tolma::db {

class Database;

/// Kinds of columns the registry uses; each engine maps them to its types.
enum class ColumnKind {
    Id64,      ///< 64-bit identifier
    Int,       ///< 32-bit integer
    SmallInt,  ///< years, small counters
    TinyInt,   ///< codes, months, days
    Digit,     ///< one-digit codes
    Text,      ///< bounded text, width = maximum length
    LongText,  ///< free text
    DateTime,
    Decimal,   ///< width = precision, scale = fraction digits
};

enum class ConstraintKind { None, Check, ForeignKey, Unique, NotNull };

/// A part of a date.
enum class DatePart { Year, Month, Day };

/// How Database::open treats a target that does not exist.
enum class OpenMode {
    Existing,  ///< the database must exist; nothing is ever created
    Create,    ///< a new database: the embedded engine creates its file
};

/// A reason, found before connecting, why the target cannot be opened.
struct TargetProblem {
    AccessFailure failure;
    QString text;  ///< the system's own words, when it gave any
};

/// A violated constraint as recognised in an engine's error text.
struct ConstraintViolation {
    ConstraintKind kind = ConstraintKind::None;
    QString name;  ///< empty when the engine does not name it
};

/// Everything that differs between the embedded engine and the server engine.
class Dialect {
public:
    virtual ~Dialect() = default;

    virtual Engine engine() const = 0;
    virtual QString driverName() const = 0;
    /// Driver options and the target, before the connection is opened.
    virtual void configure(QSqlDatabase& connection, const ConnectionParams& params) const = 0;
    /// Looks at the target before connecting (the embedded engine's file).
    virtual std::optional<TargetProblem> checkTarget(const ConnectionParams& params) const = 0;
    /// Makes what a new database needs before its first connection (the
    /// embedded engine's folder and file, open to the owner only).
    virtual void createTarget(const ConnectionParams& params, const FileAccess& access) const = 0;
    /// Runs right after the connection opened: session settings and the
    /// functions every statement may rely on (ci, dmy, upper, lower).
    virtual void prepareConnection(Database& db) const = 0;
    /// Reads the database and makes sure it may be changed; throws DbError.
    /// Changes nothing: a file that is no registry stays as it was.
    virtual void verifyAccess(Database& db) const = 0;
    /// Settings that a new database keeps for good (the write-ahead log).
    virtual void initialiseNew(Database& db) const = 0;
    /// The class of a failure from the engine's error code and text.
    virtual AccessFailure classify(const QString& nativeCode, const QString& text) const = 0;

    virtual QString columnType(ColumnKind kind, int width, int scale) const = 0;
    /// Column type of a small row counter that numbers inserted rows 1, 2, …
    /// and starts from 1 again once emptyTableSql() has emptied the table.
    virtual QString identityColumnType() const = 0;
    /// Removes every row of a table and restarts its identity counter.
    virtual QString emptyTableSql(const QString& table) const = 0;
    /// Statements that create the shared SQL functions inside a new database
    /// (empty when the engine registers them per connection instead).
    virtual QStringList functionDefinitions() const = 0;

    /// Starts a transaction that may write.
    virtual QString beginSql() const = 0;
    /// Starts a transaction that reads one consistent state of the database
    /// and keeps no writer waiting.
    virtual QString snapshotBeginSql() const = 0;
    /// Keeps other writers of the table out until the transaction ends.
    virtual void lockForAllocation(Database& db, const QString& table) const = 0;

    virtual QStringList tables(Database& db) const = 0;
    /// Column names of a table in table order.
    virtual QStringList columns(Database& db, const QString& table) const = 0;
    /// Size of the database in bytes.
    virtual qint64 databaseSize(Database& db) const = 0;
    virtual void compact(Database& db) const = 0;
    virtual void reindex(Database& db) const = 0;

    virtual ConstraintViolation parseConstraint(const QString& errorText) const = 0;
    /// The statement as this engine must receive it.
    virtual QString adapt(const QString& sql) const { return sql; }
    /// Executes a batch that may hold several statements and no parameters.
    virtual void execBatch(Database& db, const QString& sql) const = 0;

    /// The year, month or day of a date column, as an integer.
    virtual QString datePart(DatePart part, const QString& expression) const = 0;
    /// The collation that orders text by code points, whatever the server's
    /// locale: text ranges over it hold exactly the strings with a prefix.
    virtual QString bytewiseCollation() const = 0;
};

std::unique_ptr<Dialect> makeDialect(Engine engine);

/// Quotes a table or column name for SQL: "Место жительства".
QString quoted(const QString& identifier);

} // namespace tolma::db
