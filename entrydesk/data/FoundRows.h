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

/// The rows of the last search, kept by the engine in the temporary table
/// "#Pers" numbered in the order shown. Only the page of rows being looked at
/// comes into memory, so a search that finds most of the registry costs no
/// more memory than one that finds a few persons.
class FoundRows {
public:
    static const QString Table;

    explicit FoundRows(SqlSession& session) : m_session(session) {}

    /// Replaces the rows with those @p select yields: the columns of
    /// FoundPerson under the names of "#Pers", numbered by @p order.
    int fill(const db::BoundSql& select, const QString& order);
    void clear();
    int count() const { return m_count; }
    /// The row shown at @p row (from 0).
    FoundPerson at(int row);
    QList<FoundPerson> all();
    /// Numbers the rows anew by @p order; rows equal in it keep their order.
    void reorder(const QString& order);

private:
    void create(const QString& name);
    void readPage(int first);

    SqlSession& m_session;
    int m_count = 0;
    int m_pageFirst = 0;
    QList<FoundPerson> m_page;
};

} // namespace tolma::entry
