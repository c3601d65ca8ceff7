#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolma::report {

/// The rows a data band prints, in print order, each column as text.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual bool hasColumn(const QString& column) const = 0;
    virtual QString text(int row, const QString& column) const = 0;
};

/// Rows kept in memory: a card's work table read for printing, a list's query result.
class TableRows final : public RowSource {
public:
    explicit TableRows(const QStringList& columns);

    /// Adds a row; missing trailing values are empty, extra ones are an error (tolma::Error).
    void append(const QStringList& values);

    int rowCount() const override { return int(m_rows.size()); }
    bool hasColumn(const QString& column) const override { return m_columns.contains(column); }
    QString text(int row, const QString& column) const override;

private:
    QHash<QString, int> m_columns;
    QList<QStringList> m_rows;
};

} // namespace tolma::report
