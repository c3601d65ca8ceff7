#pragma once

#include "DemoTypes.h"
#include "db/RowLoader.h"

#include <QHash>

namespace tolma::demo {

/// The rows of every column of one registry table; values are set by column
/// name and the columns left unset are NULL. On the server engine the rows
/// are held until flush(), so that a caller sends parents before children.
class TableInserter {
public:
    TableInserter(db::Database& db, const QString& table);

    /// Throws tolma::Error for a column the table does not have.
    TableInserter& set(const QString& column, const QVariant& value);
    /// The columns "<base> Год", "<base> Месяц", "<base> День"; unknown parts stay NULL.
    TableInserter& setDate(const QString& base, const FuzzyDate& date);
    /// The five columns of the document key.
    TableInserter& setKey(const DocumentKey& key);
    /// Adds the row and clears the values for the next one.
    void insert();
    /// Sends the rows held back.
    void flush() { m_loader.flush(); }

    qint64 rows() const { return m_rows; }

private:
    QString m_table;
    db::RowLoader m_loader;
    QHash<QString, qsizetype> m_positions;  ///< column → position in the row
    QVariantList m_values;
    qint64 m_rows = 0;
};

} // namespace tolma::demo
