#pragma once

#include "PersonDocuments.h"
#include "ProgramState.h"

#include <QDate>
#include <QList>
#include <optional>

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

/// An address of a found person and the document it comes from.
struct FoundAddress {
    QString oblast;
    QString place;
    int year = 0;  ///< the year the address refers to (1986 for sources before the coupons)
    QString source;
    int typeSubtype = 0;
};

/// The person search: every registration of every person matching the
/// criteria and having an address that matches the oblast and place
/// patterns, with the found persons' categories and addresses.
class PersonSearch {
public:
    PersonSearch(SqlSession& session, RegistryReaders& readers) : m_session(session), m_readers(readers) {}

    /// Runs the search; returns the number of address rows collected (0 when
    /// nothing matched). The found rows stay in persons() until the next search.
    int SearchPersons(const SearchCriteria& criteria);
    const QList<FoundPerson>& persons() const { return m_persons; }

    /// Sorts persons() by a column of the results ("Фамилия", "Дата рождения",
    /// …): ascending, or descending when it was sorted ascending by it already.
    void SortSearchResults(const QString& column);
    /// The current sort: "[column]" or "[column] DESC"; empty before any.
    const QString& sort() const { return m_sort; }

    /// Categories of a found person among the collected rows, ascending.
    QList<int> categoriesOf(qint64 person);
    /// Addresses of a found person among the collected rows, by year and source.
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
    void dropCollected();

    SqlSession& m_session;
    RegistryReaders& m_readers;
    QList<FoundPerson> m_persons;
    QString m_sort;
};

} // namespace tolma::entry
