#pragma once

#include "ListRows.h"
#include "PersonListKinds.h"

#include "data/Condition.h"

#include <QHash>
#include <memory>

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

/// The rows of a list statement read a page at a time, in the order of a
/// sort done by the database; the number of rows is counted, not read.
/// In the key order the statement itself is read a page at a time; any
/// other sort first numbers the keys (or, where a key repeats, the whole
/// rows) in that order into a temporary table of the connection, so that
/// each later page, and the row of a record, is one short statement
/// however far down it lies. Ties are broken by the
/// key (and by every field where the key repeats), so the pages follow each
/// other exactly on both engines. Only the statement's own field names
/// reach the SQL.
class PagedListRows final : public ListRows {
public:
    static constexpr int PageSize = 200;

    /// @p keyField, an identifier, tells the records apart (the person);
    /// @p sortedTable is the temporary table of the sorted rows, dropped
    /// with this object. Whole sorted rows keep the key as a number and
    /// every other field as the text the list shows.
    /// When @p keyRepeats, a record may have several rows, and ties go on
    /// by every field.
    PagedListRows(TdmData& data, Condition query, QString keyField, bool keyRepeats, QString sortedTable);
    ~PagedListRows() override;

    const QStringList& fields() const override { return m_fields; }
    int rowCount() const override { return m_count; }
    void setSort(const QString& expression) override;
    QVariantList row(int row) override;
    QVariant identity(int row) override;
    int rowOf(const QVariant& identity) override;

    /// Whether the rows are read from the numbered table of a sort.
    bool readsSortedTable() const { return m_sorted; }

private:
    enum class Order { Number, Date, Text };

    QString orderBy(const QList<SortKey>& keys);
    QString term(const QString& field, bool descending);
    Order orderOf(const QString& field);
    const QList<QVariantList>& page(int index);
    bool keyIsUnique() const;
    /// What the sorted table keeps: the key alone where it is unique, else the whole row.
    QStringList sortedFields() const;
    void forgetPages();
    void dropSorted();

    TdmData& m_data;
    const Condition m_query;
    const QString m_keyField;
    const bool m_keyRepeats;
    const QString m_sortedTable;
    QStringList m_fields;
    int m_count = 0;
    QString m_sort;
    bool m_sorted = false;
    QString m_keyOrder;  // ORDER BY of the key order
    QHash<QString, Order> m_orders;
    QHash<int, QList<QVariantList>> m_pages;
    QList<int> m_recent;  // cached pages, the latest used last
};

/// The rows of a person list: the statement of its kind, keyed by "Ид лица",
/// which repeats in the kinds that may list a person more than once.
std::unique_ptr<ListRows> personListRows(TdmData& data, Condition query, bool repeatsPersons);
/// Whether list kind @p kind lists a person more than once with @p criteria.
bool listRepeatsPersons(TdmData& data, int kind, const AdditionalCriteria& criteria);

} // namespace tolma::entry::lists
