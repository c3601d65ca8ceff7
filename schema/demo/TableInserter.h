#pragma once

#include "DemoTypes.h"
#include "db/Database.h"

#include <QHash>

namespace tolma::demo {

/// A prepared INSERT of every column of one registry table, executed once
/// per row; values are set by column name and the columns left unset are NULL.
class TableInserter {
public:
    TableInserter(db::Database& db, const QString& table);

    /// Throws tolma::Error for a column the table does not have.
    TableInserter& set(const QString& column, const QVariant& value);
    /// The columns "<base> Год", "<base> Месяц", "<base> День"; unknown parts stay NULL.
    TableInserter& setDate(const QString& base, const FuzzyDate& date);
    /// The five columns of the document key.
    TableInserter& setKey(const DocumentKey& key);
    /// Inserts the row and clears the values for the next one.
    void insert();

    qint64 rows() const { return m_rows; }

private:
    QString m_table;
    db::Statement m_statement;
    QHash<QString, QString> m_placeholders;  ///< column → placeholder name
    db::Binds m_values;                      ///< placeholder name → value
    qint64 m_rows = 0;
};

} // namespace tolma::demo
