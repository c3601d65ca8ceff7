#pragma once

#include <QString>
#include <memory>

namespace tolma::db {
class Database;
}

namespace tolma::personmatch {

/// The rows of one SELECT read forward once. The embedded engine's rows are
/// read straight from its statement: the whole registry passes through here,
/// and a value object per cell would cost more than the engine's own work.
class RowReader {
public:
    /// Runs @p sql on the connection (inside its transaction). Throws db::DbError.
    static std::unique_ptr<RowReader> open(db::Database& db, const QString& sql);

    virtual ~RowReader() = default;
    /// Moves to the next row; false after the last one. Throws db::DbError.
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    /// The value as an integer; 0 for NULL.
    virtual qint64 integer(int column) const = 0;
    /// The value as text, numbers in decimal; a null text for NULL.
    virtual QString text(int column) const = 0;
};

} // namespace tolma::personmatch
