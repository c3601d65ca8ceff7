/*
 * Reads a list statement's rows a page of PageSize rows at a time, in an order the database
 * computes, and keeps the total as a counted number. The constructor learns the field names from
 * an empty read and counts the rows. setSort then chooses how page() reads. In the key order it
 * pages the statement itself with LIMIT and OFFSET. Any other sort first fills a temporary table,
 * numbered from 1 by ROW_NUMBER, and each page reads a range of those numbers. Read pages stay in
 * a small least-recently-used cache, which each change of sort empties; each field's kind of
 * comparison is probed once and kept.
 */
#include "PagedListRows.h"

#include "PersonSubLists.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "db/Dialect.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tolma::entry::lists {

namespace {

/// How many pages stay read: a screen or two around each of a few places.
constexpr int CachedPages = 16;

// The row-number column of the sorted table. ROW_NUMBER fills it from 1, so row r of the list has
// number r + 1.
const QString NumberField = QStringLiteral("Ч_Номер");

// Every statement here gives the list statement's subquery the alias L, so fields are always
// qualified with it.
QString column(const QString& field) { return QStringLiteral("L.") + db::quoted(field); }

} // namespace

PagedListRows::PagedListRows(TdmData& data, Condition query, QString keyField, bool keyRepeats, QString sortedTable)
    : m_data(data), m_query(std::move(query)), m_keyField(std::move(keyField)), m_keyRepeats(keyRepeats),
      m_sortedTable(std::move(sortedTable))
{
    // A single FROM clause, shared by the empty read and the count, so both see exactly the
    // statement's rows and binds.
    const QString source = QStringLiteral(" FROM (%1) L").arg(m_query.sql);
    // LIMIT 0 returns no rows, but the record still carries the statement's field names in order.
    QSqlQuery& probe = m_data.OpenMiscQuery(QStringLiteral("SELECT L.*") + source + QStringLiteral(" LIMIT 0"), m_query.binds);
    const QSqlRecord record = probe.record();
    for (int i = 0; i < record.count(); ++i)
        m_fields << record.fieldName(i);
    // Ends the probe's result before the count runs on the same connection.
    probe.finish();
    m_count = m_data.Select1Value(QStringLiteral("SELECT COUNT(*)") + source, m_query.binds).toInt();
    // With no sort keys, only the tie-breakers remain. For a unique key this gives just L."<key>",
    // which both page() and rowOf() rely on as the key order.
    m_keyOrder = orderBy({});
}

PagedListRows::~PagedListRows()
{
    if (m_sorted)
        dropSorted();
}

void PagedListRows::setSort(const QString& expression)
{
    // Sort fields the statement lacks are dropped, so only the statement's own names reach the
    // SQL.
    QList<SortKey> keys;
    for (const SortKey& key : parseSort(expression)) {
        if (m_fields.contains(key.field))
            keys << key;
    }
    // An ascending sort by the key alone, or nothing usable, is the key order and needs no sorted
    // table.
    const bool keyOrder = keys.isEmpty() || (keys.size() == 1 && keys.first().field == m_keyField && !keys.first().descending);
    // A repeated sort is skipped only when nothing has to be built, or when its table exists. A
    // failed build clears m_sort, so the same expression is tried again.
    if (expression == m_sort && (keyOrder || m_sorted))
        return;
    // Cached pages belong to the old order and must go before the order changes.
    forgetPages();
    if (m_sorted)
        dropSorted();
    m_sorted = false;
    m_sort = expression;
    // Fewer than two rows have one order: no reads to learn the fields' kinds, no sorted copy.
    if (keyOrder || m_count < 2)
        return;
    try {
        // Created first and then filled: the server cannot prepare CREATE … AS with the statement's values.
        const db::Dialect& dialect = m_data.database().dialect();
        const QString id = dialect.columnType(db::ColumnKind::Id64, 0, 0);
        // The row number is the primary key, so the page ranges in page() read through its index.
        QStringList columns{db::quoted(NumberField) + u' ' + id + QStringLiteral(" PRIMARY KEY")};
        QStringList values;
        for (const QString& field : sortedFields()) {
            // The key keeps its identifier type, so the join and the equality in rowOf() compare
            // like values. Every other field is kept as long text.
            columns << db::quoted(field) + u' ' + (field == m_keyField ? id : dialect.columnType(db::ColumnKind::LongText, 0, 0));
            values << column(field);
        }
        m_data.ExecMyQuery(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(m_sortedTable, columns.join(QStringLiteral(", "))));
        // Set as soon as the table exists, so a failing INSERT still drops it in the handler
        // below.
        m_sorted = true;
        // ROW_NUMBER over the full ORDER BY, ties included, gives each row one fixed number. The
        // values follow the same field order as the columns after the number.
        m_data.ExecMyQuery(QStringLiteral("INSERT INTO %1 SELECT ROW_NUMBER() OVER (ORDER BY %2), %3 FROM (%4) L")
                               .arg(m_sortedTable, orderBy(keys), values.join(QStringLiteral(", ")), m_query.sql),
                           m_query.binds);
    } catch (const Error&) {
        // Left in the key order, the list stays readable.
        if (m_sorted)
            dropSorted();
        m_sorted = false;
        m_sort.clear();
        throw;
    }
}

QVariantList PagedListRows::row(int row)
{
    // For example, row 450 is row 50 of page 2. value() gives an empty list past the last row.
    const QList<QVariantList>& rows = page(row / PageSize);
    return rows.value(row % PageSize);
}

QVariant PagedListRows::identity(int row)
{
    const int key = int(m_fields.indexOf(m_keyField));
    // Without a key field, the row number itself identifies the record.
    return key < 0 ? QVariant(row) : this->row(row).value(key);
}

int PagedListRows::rowOf(const QVariant& identity)
{
    if (!m_fields.contains(m_keyField))
        return identity.toInt() < m_count ? identity.toInt() : -1;
    if (identity.isNull())
        return -1;
    const db::Binds key{{QStringLiteral("pagedKey"), identity}};
    if (m_sorted) {
        const QString first = m_data.Select1Value(QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = :pagedKey")
                                                      .arg(db::quoted(NumberField), m_sortedTable, db::quoted(m_keyField)),
                                                  key);
        // MIN picks the first row of a record whose key repeats. No matching row gives an empty
        // value and -1; the number is 1-based, hence the subtraction.
        return first.isEmpty() ? -1 : first.toInt() - 1;
    }
    // In the key order the record's row is the number of rows before its key.
    db::Binds binds = m_query.binds;
    binds.insert(key);
    const int before = m_data.Select1Value(QStringLiteral("SELECT COUNT(*) FROM (%1) L WHERE %2 < :pagedKey")
                                               .arg(m_query.sql, column(m_keyField)),
                                           binds)
                           .toInt();
    // The count is a position only when the key comes first in the order. The check rejects keys
    // the list lacks. With keys 3, 5 and 9, identity 5 gives 1 rows before it, and row 1 holds 5,
    // so the result is 1. Identity 6 gives 2, but row 2 holds 9, so the result is -1.
    return before < m_count && this->identity(before) == identity ? before : -1;
}

QString PagedListRows::orderBy(const QList<SortKey>& keys)
{
    QStringList terms;
    QStringList used;
    for (const SortKey& key : keys) {
        // A field repeated in the sort counts only at its first place.
        if (!used.contains(key.field)) {
            terms << term(key.field, key.descending);
            used << key.field;
        }
    }
    // The key (then every field, where it repeats): rows equal in the sort keep one order.
    // A unique key alone lets the key order follow the key's index and stop at the page.
    QStringList ties{m_keyField};
    if (m_keyRepeats)
        ties << m_fields;
    for (const QString& field : ties) {
        if (m_fields.contains(field) && !used.contains(field)) {
            // Tie-breakers compare raw values, without the kind-specific term.
            terms << column(field);
            used << field;
        }
    }
    return terms.join(QStringLiteral(", "));
}

QString PagedListRows::term(const QString& field, bool descending)
{
    const QString value = column(field);
    QString ordered;
    switch (orderOf(field)) {
    case Order::Number:
        ordered = value;
        break;
    case Order::Date:
        // Dates as the lists show them ("dd.mm.yyyy") order by year, month and day.
        ordered = QStringLiteral("SUBSTR(%1, 7, 4) || SUBSTR(%1, 4, 2) || SUBSTR(%1, 1, 2)").arg(value);
        break;
    case Order::Text:
        // Upper case with Ё as Е by code points: the Russian alphabet, case and ё aside.
        ordered = QStringLiteral("ci(CAST(%1 AS TEXT)) COLLATE %2").arg(value, m_data.database().dialect().bytewiseCollation());
        break;
    }
    // Empty values first, as on the client.
    return ordered + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

PagedListRows::Order PagedListRows::orderOf(const QString& field)
{
    // Each field is probed once per object. Its kind holds across sorts, because the statement
    // does not change.
    if (const auto known = m_orders.constFind(field); known != m_orders.cend())
        return *known;
    QSqlQuery& probe = m_data.OpenMiscQuery(
        QStringLiteral("SELECT %1 FROM (%2) L WHERE %1 IS NOT NULL LIMIT 1").arg(column(field), m_query.sql), m_query.binds);
    // A field empty in every row orders as it stands: there is nothing to compare.
    Order order = Order::Number;
    if (probe.next()) {
        static const QRegularExpression date(QStringLiteral(R"(^\d\d\.\d\d\.\d{4}$)"));
        const QVariant value = probe.value(0);
        // One non-null value decides the whole field. A number type of the value or of the column
        // means a numeric order; otherwise a "dd.mm.yyyy" match means a date order, and anything
        // else a text order.
        if (isNumber(value.metaType()) || isNumber(probe.record().field(0).metaType()))
            order = Order::Number;
        else
            order = date.match(value.toString()).hasMatch() ? Order::Date : Order::Text;
    }
    probe.finish();
    m_orders.insert(field, order);
    return order;
}

const QList<QVariantList>& PagedListRows::page(int index)
{
    // Moves the page to the end of m_recent, so the first entry is always the least recently used.
    m_recent.removeOne(index);
    m_recent << index;
    if (const auto cached = m_pages.constFind(index); cached != m_pages.cend())
        return *cached;
    // Eviction happens only on a miss, once the new index has pushed the list past CachedPages.
    if (m_recent.size() > CachedPages)
        m_pages.remove(m_recent.takeFirst());
    db::Binds binds = m_query.binds;
    QString sql;
    if (m_sorted && keyIsUnique()) {
        // The numbered keys lead; the statement gives each its row through the key's index.
        sql = QStringLiteral("SELECT L.* FROM %1 X INNER JOIN (%2) L ON %3 = X.%4 WHERE X.%5 > :pageStart "
                             "AND X.%5 <= :pageEnd ORDER BY X.%5")
                  .arg(m_sortedTable, m_query.sql, column(m_keyField), db::quoted(m_keyField), db::quoted(NumberField));
        // Page 2 takes numbers 401 to 600, which are rows 400 to 599.
        binds.insert(QStringLiteral("pageEnd"), qint64(index + 1) * PageSize);
    } else if (m_sorted) {
        QStringList shown;
        for (const QString& field : m_fields)
            shown << db::quoted(field);
        // Whole rows come from the sorted table itself, in the statement's field order.
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 > :pageStart AND %3 <= :pageEnd ORDER BY %3")
                  .arg(shown.join(QStringLiteral(", ")), m_sortedTable, db::quoted(NumberField));
        binds.insert(QStringLiteral("pageEnd"), qint64(index + 1) * PageSize);
    } else {
        sql = QStringLiteral("SELECT L.* FROM (%1) L ORDER BY %2 LIMIT :pageRows OFFSET :pageStart").arg(m_query.sql, m_keyOrder);
        binds.insert(QStringLiteral("pageRows"), PageSize);
    }
    // qint64 keeps index × PageSize from overflowing int on very deep pages.
    binds.insert(QStringLiteral("pageStart"), qint64(index) * PageSize);
    // The reference lasts only until m_pages next changes. row() copies its row at once.
    return *m_pages.insert(index, m_data.SelectRows(sql, binds, int(m_fields.size())));
}

// A key the statement lacks cannot be unique, so sorts then keep whole rows.
bool PagedListRows::keyIsUnique() const { return !m_keyRepeats && m_fields.contains(m_keyField); }

QStringList PagedListRows::sortedFields() const { return keyIsUnique() ? QStringList{m_keyField} : m_fields; }

void PagedListRows::forgetPages()
{
    m_pages.clear();
    m_recent.clear();
}

void PagedListRows::dropSorted() { m_data.database().tryExec(QStringLiteral("DROP TABLE ") + m_sortedTable); }

std::unique_ptr<ListRows> personListRows(TdmData& data, Condition query, bool repeatsPersons)
{
    // "Ид лица" is the alias the person-list statement gives the person's identifier. The table
    // name carries the run's suffix.
    return std::make_unique<PagedListRows>(data, std::move(query), QStringLiteral("Ид лица"), repeatsPersons,
                                           data.withSuffix(QStringLiteral("_Temp_PersList_Sorted")));
}

bool listRepeatsPersons(TdmData& data, int kind, const AdditionalCriteria& criteria)
{
    const db::Dialect& dialect = data.database().dialect();
    // Uses the same sub-list choice as personListQuery, exposure first, so the repetition matches
    // the list actually built. Kinds with no sub-list never repeat.
    std::optional<SubList> subList = exposureSubList(kind, criteria, dialect);
    if (!subList)
        subList = diagnosisSubList(kind, criteria, dialect);
    return subList && subList->repeatsPersons;
}

} // namespace tolma::entry::lists
