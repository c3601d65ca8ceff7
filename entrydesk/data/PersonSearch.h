#pragma once

#include "FoundRows.h"
#include "PersonDocuments.h"
#include "ProgramState.h"

#include <QDate>
#include <QList>
#include <optional>

class QSqlQuery;

namespace tolma::db {
class Dialect;
}

namespace tolma::entry {

class RegistryReaders;
class SqlSession;

/// What the operator typed into the search window. Every field is a LIKE
/// pattern ("%" any text, "_" one character); everything else, quotes and
/// brackets included, is matched as text. Names match whatever their case
/// and ё/е.
struct SearchCriteria {
    QString okpo = QStringLiteral("%");
    QString regNumber = QStringLiteral("%");
    QString surname = QStringLiteral("%");  ///< also matches the former surname
    QString firstName = QStringLiteral("%");
    QString patronymic = QStringLiteral("%");
    QString birthYear = QStringLiteral("%");
    QString birthMonth = QStringLiteral("%");  ///< a number without a leading zero
    QString birthDay = QStringLiteral("%");    ///< a number without a leading zero
    QString category = QStringLiteral("%");
    QString oblast = QStringLiteral("%");
    QString place = QStringLiteral("%");
    QString snils = QStringLiteral("%");
    bool onlyErroneous = false;
};

/// An address of a found person and the document it comes from.
struct FoundAddress {
    QString oblast;
    QString place;
    int year = 0;  ///< the year the address refers to (1986 for sources before the coupons)
    QString source;
    int typeSubtype = 0;
};

/// The statements of a search: the found rows, and the categories and
/// addresses of one found person (:person).
struct SearchStatements {
    db::BoundSql found;
    /// The found rows in the default order, read through the persons in the
    /// order of the index on their surnames: the first rows come without
    /// reading the others when most of the registry is found.
    db::BoundSql inNameOrder;
    /// For a surname typed whole: a page of the found rows in the default
    /// order from the row numbered :found_first, the persons of the surname
    /// read in the order of the index led by its key.
    db::BoundSql bySurnameKey;
    db::BoundSql keys;  ///< the found rows by what tells them apart only, to count them
    /// The found rows without their columns, in no order, to see whether
    /// many are found: no DISTINCT, which the server serves only after
    /// reading every row.
    db::BoundSql probe;
    db::BoundSql foundOfPerson;  ///< the found rows of one person (:person)
    db::BoundSql categories;
    db::BoundSql addresses;
};
SearchStatements searchStatements(const db::Dialect& dialect, const SearchCriteria& criteria);

/// The person search: every registration of every person matching the
/// criteria and having an address that matches the oblast and place
/// patterns. The rows are read a page at a time in the order shown; the
/// categories and addresses of a person are read when the person is
/// selected, and the number of rows is counted apart.
class PersonSearch {
public:
    PersonSearch(SqlSession& session, RegistryReaders& readers);

    /// Runs the search and reads the first page of rows; false when nothing
    /// matched. The rows stay until the next search.
    bool SearchPersons(const SearchCriteria& criteria);
    /// The rows found, read so far and further.
    FoundRows& rows() { return m_rows; }
    /// The number of rows found, all of them.
    int count() { return m_rows.count(); }
    /// A row already read (from 0).
    const FoundPerson& at(int row) const { return m_rows.at(row); }
    /// Every found row in the order shown, all read.
    QList<FoundPerson> persons() { return m_rows.all(); }
    /// From how many rows a search is read through the persons in name
    /// order rather than all found and sorted.
    void setManyRows(int rows) { m_manyRows = rows; }

    /// Sorts the rows by a column of the results ("Фамилия", "Дата рождения",
    /// …): ascending, or descending when it was sorted ascending by it already.
    void SortSearchResults(const QString& column);
    /// The current sort: "[column]" or "[column] DESC"; empty before any.
    const QString& sort() const { return m_sort; }

    /// Categories of a found person that match the criteria, ascending.
    QList<int> categoriesOf(qint64 person);
    /// Addresses of a found person that match the criteria, by year and source.
    QList<FoundAddress> addressesOf(qint64 person);

    /// CurrentPerson as the found row gives it, with its categories and
    /// organisation name.
    void loadFromResults(const FoundPerson& row, CurrentPersonRecord& person);
    /// CurrentPerson as a row of the linked-persons window gives it.
    void loadFromLinked(const LinkedPerson& row, CurrentPersonRecord& person);
    /// CurrentPerson read from the database by its identifier; false when
    /// the person has no registration card any more.
    bool loadFromDatabase(qint64 id, CurrentPersonRecord& person);

private:
    QSqlQuery detailsOf(const db::BoundSql& statement, qint64 person);
    QString order() const;
    bool manyFound(const SearchCriteria& criteria);
    static QString pageLimit();
    /// A page of the found rows sorted in order().
    db::BoundSql sortedPage() const;

    SqlSession& m_session;
    RegistryReaders& m_readers;
    FoundRows m_rows;
    SearchStatements m_statements;
    QString m_sort;
    /// The column sorts asked for, the latest first: (column, order).
    QList<std::pair<QString, QString>> m_sorts;
    int m_manyRows = 5000;
};

} // namespace tolma::entry
