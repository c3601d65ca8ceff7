#pragma once

#include "db/BoundSql.h"

#include <QDate>
#include <QList>
#include <optional>

namespace tolma::entry {

class SqlSession;

/// One row of the results: a person with one registration record and the
/// date of its registration document.
struct FoundPerson {
    qint64 personId = 0;
    qint64 registrationId = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    std::optional<int> okpo;
    std::optional<int> regNumber;
    QString surname;
    QString previousSurname;
    QString name;
    QString patronymic;
    QDate birthDate;
    QString organisationCode;
    std::optional<int> warningCount;  ///< only when searching for erroneous persons
};

/// The rows of the last search in the order shown, read from the engine a
/// page at a time as they are looked at, so that the first screen of a search
/// that finds most of the registry costs no more than one that finds a few
/// persons. The number of rows is counted apart, only when asked.
class FoundRows {
public:
    static constexpr int PageRows = 100;
    /// The columns of a row, as the search names them.
    static const QString Columns;

    explicit FoundRows(SqlSession& session) : m_session(session) {}

    /// Starts over: @p page yields the Columns of at most PageRows rows from
    /// the row numbered :found_first (from 0) in a complete order; @p count
    /// counts every row. Reads the first page; false when nothing was found.
    bool open(const db::BoundSql& page, const db::BoundSql& count);
    /// The same rows in another order, read again from the first.
    void reorder(const db::BoundSql& page);
    void clear();

    /// The rows read so far.
    int fetched() const { return int(m_rows.size()); }
    bool canFetchMore() const { return m_more; }
    /// Reads the next page; returns the number of rows it added.
    int fetchMore();
    /// A row already read (from 0).
    const FoundPerson& at(int row) const { return m_rows.at(row); }
    /// Every row found; counted by the engine while rows remain unread.
    int count();
    /// The statement that counts every row, while their number is unknown;
    /// empty once it is known.
    db::BoundSql pendingCount() const { return m_total ? db::BoundSql{} : m_count; }
    /// The number of rows as counted elsewhere by pendingCount().
    void setCount(int rows) { m_total = rows; }
    /// Every row found in the order shown, all read.
    QList<FoundPerson> all();

private:
    SqlSession& m_session;
    db::BoundSql m_page;
    db::BoundSql m_count;
    QList<FoundPerson> m_rows;
    bool m_more = false;
    std::optional<int> m_total;
};

} // namespace tolma::entry
