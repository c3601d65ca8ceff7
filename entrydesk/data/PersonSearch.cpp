/*
 * Turns the operator's search criteria into statements and runs the search through FoundRows.
 * searchStatements builds every statement once per search: the shown rows in several shapes, the
 * keys that are counted, a probe for large results, and the per-person categories and addresses.
 * SearchPersons picks the page statement. A whole typed surname reads through the surname arms; a
 * search that finds a large part of the registry reads in name order without sorting; any other
 * search is sorted. Later sorts reorder the same rows, and the load functions fill the
 * current-person record from a result row, a linked person or the database.
 */
#include "PersonSearch.h"

#include "FieldValue.h"
#include "RegistryReaders.h"
#include "SearchConditions.h"
#include "SqlSession.h"

#include "db/Dialect.h"

#include <QSqlQuery>
#include <algorithm>

namespace tolma::entry {

namespace {

QString trimmed(const QString& text) { return text.trimmed(); }

std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

/// The default order of the results.
const QString ByName = QStringLiteral(
    "\"Фамилия\", \"Имя\", \"Отчество\", \"ИдЧ\", \"ИдУч\", \"О_Год\", \"О_Мес\", \"О_Ден\"");

/// How a column of the results is ordered as the operator expects: texts by
/// their characters with NULL as empty text, NULL numbers and dates first.
std::optional<QString> orderOf(const db::Dialect& dialect, const QString& column, bool descending)
{
    // Names as the results show them. Any other column cannot be sorted and yields no order.
    static const QStringList texts{QStringLiteral("Фамилия"),  QStringLiteral("Прежняя фамилия"),
                                   QStringLiteral("Имя"),      QStringLiteral("Отчество"),
                                   QStringLiteral("Код организации")};
    static const QStringList others{QStringLiteral("Код ОКПО"), QStringLiteral("Регистрационный номер"),
                                    QStringLiteral("Дата рождения"), QStringLiteral("Число_ошибок")};
    const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    // Example: "Имя" descending gives COALESCE("Имя", '') with the dialect's bytewise collation
    // and DESC.
    if (texts.contains(column))
        return QStringLiteral("COALESCE(%1, '') COLLATE %2").arg(db::quoted(column), dialect.bytewiseCollation())
            + direction;
    if (others.contains(column))
        return db::quoted(column) + direction + (descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    return std::nullopt;
}

} // namespace

SearchStatements searchStatements(const db::Dialect& dialect, const SearchCriteria& criteria)
{
    // Each condition set gets its own letter, and their binds are merged into one set further
    // down.
    SearchConditions categories(dialect, QStringLiteral("k"));
    categories.number(QStringLiteral("К.\"Идентификатор категории\""), trimmed(criteria.category), 2);
    SearchConditions addresses(dialect, QStringLiteral("a"));
    addresses.name({QStringLiteral("М.\"Субъект РФ или СССР\"")}, criteria.oblast.trimmed());
    addresses.name({QStringLiteral("М.\"Населённый пункт\"")}, criteria.place.trimmed());

    SearchConditions where(dialect, QStringLiteral("c"));
    where.number(QStringLiteral("У.\"Код ОКПО\""), trimmed(criteria.okpo), 8);
    where.number(QStringLiteral("У.\"Регистрационный номер\""), trimmed(criteria.regNumber), 7);
    where.name({QStringLiteral("Ч.\"Имя\"")}, criteria.firstName.trimmed());
    where.name({QStringLiteral("Ч.\"Отчество\"")}, criteria.patronymic.trimmed());
    where.birthDate(QStringLiteral("Ч.\"Дата рождения\""), trimmed(criteria.birthYear), trimmed(criteria.birthMonth),
                    trimmed(criteria.birthDay));
    where.text(QStringLiteral("Ч.\"СНИЛС\""), trimmed(criteria.snils));

    // Without the erroneous-only filter the warning column is a typed NULL, which is read as no
    // warning count.
    QString warnings = QStringLiteral("CAST(NULL AS INTEGER)");
    if (criteria.onlyErroneous) {
        // The sum runs over every warning of the person, and the EXISTS test added below drops
        // persons who have none.
        warnings = QStringLiteral("(SELECT SUM(П.\"Число ошибок\") FROM \"Предупреждение\" П "
                                  "WHERE П.\"Идентификатор человека\" = Ч.\"Идентификатор\")");
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM \"Предупреждение\" П "
                                 "WHERE П.\"Идентификатор человека\" = Ч.\"Идентификатор\")"));
    }
    // A registration is found with at least one category and the person with
    // at least one address (with its source) that match.
    const QString addressesOfPerson = QStringLiteral(
        "FROM \"Место жительства\" М JOIN \"Источник адресной информации\" А "
        "ON М.\"Тип обследования\" = А.\"Тип обследования\" AND М.\"Подтип обследования\" = А.\"Подтип обследования\" ");
    // The registration's joins as the engine likes them, or with the persons
    // read first (in the order of an index on them, when it is asked for).
    const QString joins = QStringLiteral(
        "JOIN \"Обследование\" О ON Ч.\"Идентификатор\" = О.\"Идентификатор человека\" "
        "JOIN \"Учёт\" У ON О.\"Идентификатор учёта\" = У.\"Идентификатор\" ");
    // In the person-first form the join conditions move into WHERE through personsFirstOn. That
    // text ends in AND so the remaining conditions can follow it.
    const QString personsFirst = QStringLiteral("CROSS JOIN \"Обследование\" О CROSS JOIN \"Учёт\" У ");
    const QString personsFirstOn = QStringLiteral(
        "Ч.\"Идентификатор\" = О.\"Идентификатор человека\" AND О.\"Идентификатор учёта\" = У.\"Идентификатор\" AND ");
    const QString shown = QStringLiteral(
        "Ч.\"Идентификатор\" AS \"ИдЧ\", У.\"Идентификатор\" AS \"ИдУч\", "
        "О.\"Дата обследования Год\" AS \"О_Год\", О.\"Дата обследования Месяц\" AS \"О_Мес\", "
        "О.\"Дата обследования День\" AS \"О_Ден\", У.\"Код ОКПО\", У.\"Регистрационный номер\", "
        "Ч.\"Фамилия\" AS \"Фамилия\", Ч.\"Прежняя фамилия\", Ч.\"Имя\" AS \"Имя\", Ч.\"Отчество\" AS \"Отчество\", "
        "Ч.\"Дата рождения\", "
        "COALESCE(Орг.\"Код организации\", (SELECT \"Код организации\" FROM \"Собственные данные\")) "
        "AS \"Код организации\", %1 AS \"Число_ошибок\" ")
                              .arg(warnings);
    // The subordinate organisation is found by integer division of the person's identifier. With
    // no match, the own organisation code is shown instead.
    const QString organisation = QStringLiteral(
        "LEFT JOIN \"Подчинённые организации\" Орг "
        "ON Орг.\"Идентификатор РЦ\" = Ч.\"Идентификатор\" / 10000000000000000 "
        "AND Орг.\"Идентификатор организации\" = (Ч.\"Идентификатор\" / 100000000000) % 1000 ");
    // The other columns follow from these: counting needs no more.
    const QString key = QStringLiteral(
        "Ч.\"Идентификатор\" AS \"ИдЧ\", У.\"Идентификатор\" AS \"ИдУч\", О.\"Дата обследования Год\" AS \"О_Год\", "
        "О.\"Дата обследования Месяц\" AS \"О_Мес\", О.\"Дата обследования День\" AS \"О_Ден\" ");
    // The surname matches the surname or the former one.
    const QString surnameTyped = criteria.surname.trimmed();
    const QString surnameColumn = QStringLiteral("Ч.\"Фамилия\"");
    SearchConditions surname(dialect, QStringLiteral("n"));
    surname.name({surnameColumn, QStringLiteral("Ч.\"Прежняя фамилия\"")}, surnameTyped);
    // Fills one statement: %1 is the select list, %2 the joins, and %3 a condition prefix ending
    // in AND. Then come the category and address existence tests, the main and name conditions,
    // and %8, any trailing text such as ORDER BY or an extra condition.
    const auto rows = [&](const QString& select, const QString& join, const QString& on, const QString& extra,
                          const SearchConditions& names) {
        return QStringLiteral(
                   "%1FROM \"Человек\" Ч %2"
                   "WHERE %3EXISTS (SELECT 1 FROM \"Категоризация\" К WHERE К.\"Идентификатор учёта\" = У.\"Идентификатор\"%4) "
                   "AND EXISTS (SELECT 1 %5WHERE М.\"Идентификатор человека\" = Ч.\"Идентификатор\"%6)%7%8")
            .arg(select, join, on, categories.andClauses(), addressesOfPerson, addresses.andClauses(),
                 where.andClauses() + names.andClauses(), extra);
    };
    const auto found = [&](const QString& columns, const QString& join, const QString& on, const QString& extra,
                           const SearchConditions& names) {
        return rows(QStringLiteral("SELECT DISTINCT ") + columns, join, on, extra, names);
    };
    // Documents of other types on the same date repeat a row. Read in the
    // order of an index, the rows are told apart by taking one of those
    // documents rather than by DISTINCT, which the server would serve only
    // by sorting every row found. Naming the registration through У keeps
    // the look from running for documents without one.
    const QString onePerDate = QStringLiteral(
        "NOT EXISTS (SELECT 1 FROM \"Обследование\" О2 WHERE О2.\"Идентификатор человека\" = О.\"Идентификатор человека\" "
        "AND О2.\"Дата обследования Год\" = О.\"Дата обследования Год\" "
        "AND О2.\"Дата обследования Месяц\" = О.\"Дата обследования Месяц\" "
        "AND О2.\"Дата обследования День\" = О.\"Дата обследования День\" "
        "AND О2.\"Тип обследования\" < О.\"Тип обследования\" AND О2.\"Идентификатор учёта\" = У.\"Идентификатор\") AND ");
    const auto inOrder = [&](const QString& join, const QString& on, const QString& extra, const SearchConditions& names) {
        // There is no DISTINCT here. onePerDate keeps one document per date, so the rows need no
        // sort to be unique.
        return rows(QStringLiteral("SELECT ") + shown, join, on + onePerDate, extra, names);
    };
    SearchStatements statements;
    // Shown columns with DISTINCT and the organisation join. sortedPage wraps and sorts this
    // statement.
    statements.found.text = found(shown, joins + organisation, {}, {}, surname);
    db::Binds common = where.binds();
    common.insert(categories.binds());
    common.insert(addresses.binds());
    statements.found.binds = common;
    statements.found.binds.insert(surname.binds());
    // Name order over the person-first joins. SearchPersons appends the page limit.
    statements.inNameOrder.text =
        inOrder(personsFirst + organisation, personsFirstOn, QStringLiteral(" ORDER BY ") + ByName, surname);
    statements.inNameOrder.binds = statements.found.binds;
    if (SearchConditions::isWholeName(surnameTyped)) {
        // The persons of the surname come in the order shown from the index
        // led by its key; those found by the former surname alone, few, are
        // sorted. A page takes its rows from the first rows of each, up to
        // the page's end, so that either engine stops reading there.
        SearchConditions current(dialect, QStringLiteral("s"));
        // current matches the surname itself, and former matches the former surname of persons
        // whose surname differs. No person is in both arms.
        current.name({surnameColumn}, surnameTyped);
        SearchConditions former(dialect, QStringLiteral("f"));
        former.name({QStringLiteral("Ч.\"Прежняя фамилия\"")}, surnameTyped);
        former.notName(surnameColumn, surnameTyped);
        // Each arm may stop after :found_first + 100 rows, enough for any page up to its end. For
        // :found_first 200, each arm yields at most 300 rows and the outer query keeps rows 200 to
        // 299.
        const QString upToPageEnd =
            QStringLiteral(" ORDER BY %1 LIMIT :found_first + %2").arg(ByName).arg(FoundRows::PageRows);
        statements.bySurnameKey.text =
            QStringLiteral("SELECT %1 FROM (SELECT * FROM (%2) by_surname UNION ALL SELECT * FROM (%3) by_former) found "
                           "ORDER BY %4 LIMIT %5 OFFSET :found_first")
                .arg(FoundRows::Columns, inOrder(joins + organisation, {}, upToPageEnd, current),
                     inOrder(joins + organisation, {}, upToPageEnd, former), ByName)
                .arg(FoundRows::PageRows);
        // The surname conditions are left out because the two arms carry their own name
        // conditions.
        statements.bySurnameKey.binds = common;
        statements.bySurnameKey.binds.insert(current.binds());
        statements.bySurnameKey.binds.insert(former.binds());
    }
    // Only the key columns, without the organisation join, are needed for counting.
    statements.keys.text = found(key, joins, {}, {}, surname);
    statements.keys.binds = statements.found.binds;
    // One row per person and date, with no DISTINCT, so the LIMIT in manyFound can stop reading
    // early.
    statements.probe.text = rows(QStringLiteral("SELECT 1 AS \"Есть\" "), joins, onePerDate, {}, surname);
    statements.probe.binds = statements.found.binds;
    // The found rows of one person, with :person bound by detailsOf. The categories statement
    // reads through it.
    statements.foundOfPerson.text =
        found(shown, joins + organisation, {}, QStringLiteral(" AND Ч.\"Идентификатор\" = :person"), surname);
    statements.foundOfPerson.binds = statements.found.binds;

    // Lists the categories of that person's found registrations that also meet the category
    // criterion.
    statements.categories.text =
        QStringLiteral("SELECT DISTINCT К.\"Идентификатор категории\" FROM %1 P "
                       "JOIN \"Категоризация\" К ON К.\"Идентификатор учёта\" = P.\"ИдУч\" "
                       "WHERE 1 = 1%2 ORDER BY К.\"Идентификатор категории\"")
            .arg(QLatin1Char('(') + statements.foundOfPerson.text + QLatin1Char(')'), categories.andClauses());
    statements.categories.binds = statements.foundOfPerson.binds;
    // Example: source type 3 and subtype 2 give ТипПодтип 302. Addresses are ordered by the year
    // column, then by that value.
    statements.addresses.text =
        QStringLiteral("SELECT DISTINCT М.\"Субъект РФ или СССР\", М.\"Населённый пункт\", "
                       "CASE WHEN А.\"Подтип обследования\" = 1 THEN М.\"Дата обследования Год\" ELSE 1986 END AS \"М_Год\", "
                       "А.\"Описание\", А.\"Тип обследования\" * 100 + А.\"Подтип обследования\" AS \"ТипПодтип\" "
                       "%1WHERE М.\"Идентификатор человека\" = :person%2 ORDER BY \"М_Год\", \"ТипПодтип\"")
            .arg(addressesOfPerson, addresses.andClauses());
    // Only the address conditions occur in this statement, and :person comes from detailsOf.
    statements.addresses.binds = addresses.binds();
    return statements;
}

PersonSearch::PersonSearch(SqlSession& session, RegistryReaders& readers)
    : m_session(session), m_readers(readers), m_rows(session)
{
}

bool PersonSearch::SearchPersons(const SearchCriteria& criteria)
{
    // A new search forgets every earlier sort.
    m_sort.clear();
    m_sorts.clear();
    m_statements = searchStatements(m_session.db().dialect(), criteria);
    // Counting over the key columns means the count does not pay for the shown columns or the
    // organisation join.
    const db::BoundSql count{QStringLiteral("SELECT COUNT(*) FROM (%1) found").arg(m_statements.keys.text),
                             m_statements.keys.binds};
    // For a whole surname, the two-arm statement already carries its own LIMIT and OFFSET.
    if (!m_statements.bySurnameKey.text.isEmpty())
        return m_rows.open(m_statements.bySurnameKey, count);
    // With few rows, the search is sorted by the default order, since no sort is set yet.
    if (!manyFound(criteria))
        return m_rows.open(sortedPage(), count);
    // With many rows, the search reads in name order straight from the person rows, without
    // sorting everything found.
    return m_rows.open({m_statements.inNameOrder.text + pageLimit(), m_statements.inNameOrder.binds}, count);
}

bool PersonSearch::manyFound(const SearchCriteria& criteria)
{
    // Only a search that no index of the persons or registrations narrows
    // can find a large part of the registry; a first look tells.
    for (const QString* pattern : {&criteria.surname, &criteria.birthYear, &criteria.birthMonth, &criteria.birthDay,
                                   &criteria.snils, &criteria.regNumber})
        if (pattern->trimmed() != QLatin1String("%"))
            return false;
    // This point is reached only when all six fields are exactly "%". The probe counts at most
    // m_manyRows rows, and reaching that number means many.
    return m_session.db()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM (%1) found LIMIT %2) first_rows")
                           .arg(m_statements.probe.text)
                           .arg(m_manyRows),
                       m_statements.probe.binds)
               .toInt()
        >= m_manyRows;
}

QString PersonSearch::pageLimit()
{
    // FoundRows binds OFFSET to the number of rows it already holds on each read.
    return QStringLiteral(" LIMIT %1 OFFSET :found_first").arg(FoundRows::PageRows);
}

db::BoundSql PersonSearch::sortedPage() const
{
    // The sort applies over the DISTINCT found rows, and Columns picks them in the order readRows
    // expects.
    return {QStringLiteral("SELECT %1 FROM (%2) found ORDER BY %3").arg(FoundRows::Columns, m_statements.found.text, order())
                + pageLimit(),
            m_statements.found.binds};
}

QString PersonSearch::order() const
{
    // A column sort keeps the rows it finds equal in the order they had, so
    // each earlier sort follows as the next key, down to the default one.
    QStringList keys;
    for (const auto& sort : m_sorts)
        keys << sort.second;
    // Example: sorting by "Имя" and then by "Дата рождения" gives the date order, the name order,
    // then ByName. ByName last keeps the order complete.
    return (keys << ByName).join(QStringLiteral(", "));
}

void PersonSearch::SortSearchResults(const QString& column)
{
    // m_sort holds "[column]" or "[column] DESC". Clicking a column that is sorted ascending turns
    // it descending, and any other click sorts ascending.
    const QString ascending = QLatin1Char('[') + column + QLatin1Char(']');
    const bool descending = m_sort == ascending;
    const std::optional<QString> order = orderOf(m_session.db().dialect(), column, descending);
    // A column that cannot be sorted changes nothing, not even the rows already read.
    if (!order)
        return;
    m_sort = descending ? ascending + QStringLiteral(" DESC") : ascending;
    // An earlier sort by the same column decides nothing any more.
    m_sorts.removeIf([&](const auto& sort) { return sort.first == column; });
    m_sorts.prepend({column, *order});
    // Rows are read again from the first page. After a surname-key or name-order search, this
    // switches the rows to the sorted statement.
    m_rows.reorder(sortedPage());
}

QSqlQuery PersonSearch::detailsOf(const db::BoundSql& statement, qint64 person)
{
    // A copy of the statement's binds gains :person, so the stored statement stays unchanged.
    db::Binds binds = statement.binds;
    binds.insert(QStringLiteral("person"), person);
    return m_session.db().query(statement.text, binds);
}

QList<int> PersonSearch::categoriesOf(qint64 person)
{
    // Nothing is queried while no row of a search has been read.
    if (m_rows.fetched() == 0)
        return {};
    QSqlQuery rows = detailsOf(m_statements.categories, person);
    QList<int> categories;
    while (rows.next())
        categories << rows.value(0).toInt();
    return categories;
}

QList<FoundAddress> PersonSearch::addressesOf(qint64 person)
{
    if (m_rows.fetched() == 0)
        return {};
    QSqlQuery rows = detailsOf(m_statements.addresses, person);
    QList<FoundAddress> addresses;
    while (rows.next())
        addresses << FoundAddress{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toInt(),
                                  rows.value(3).toString(), rows.value(4).toInt()};
    return addresses;
}

namespace {

void setCategoryRange(SqlSession& session, qint64 registration, CurrentPersonRecord& person)
{
    // An aggregate without GROUP BY returns one row even when there are no categories. That row
    // holds NULL in both columns, which is read as no value.
    QSqlQuery& range = session.OpenMiscQuery(
        QStringLiteral("SELECT MIN(\"Идентификатор категории\"), MAX(\"Идентификатор категории\") "
                       "FROM \"Категоризация\" WHERE \"Идентификатор учёта\" = :registration"),
        {{QStringLiteral("registration"), registration}});
    if (range.next()) {
        person.minCategory = optionalInt(range.value(0));
        person.maxCategory = optionalInt(range.value(1));
    }
}

} // namespace

void PersonSearch::loadFromResults(const FoundPerson& row, CurrentPersonRecord& person)
{
    person.personId = row.personId;
    person.registrationId = row.registrationId;
    person.surname = row.surname;
    person.name = row.name;
    person.patronymic = row.patronymic;
    person.birthDate = row.birthDate;
    person.okpo = row.okpo;
    person.registrationNumber = row.regNumber;
    // Resetting first means a range that cannot be read leaves no values from an earlier person.
    person.minCategory.reset();
    person.maxCategory.reset();
    setCategoryRange(m_session, row.registrationId, person);
    person.organisationName = m_readers.GetOrgName(row.personId);
}

void PersonSearch::loadFromLinked(const LinkedPerson& row, CurrentPersonRecord& person)
{
    person.personId = row.id;
    person.surname = row.surname;
    person.name = row.name;
    person.patronymic = row.patronymic;
    person.birthDate = row.birthDate;
    person.okpo = row.okpo;
    person.registrationNumber = row.registrationNumber;
    person.minCategory = row.minCategory;
    person.maxCategory = row.maxCategory;
    // Select1Value yields text, and empty text is taken as no registration document.
    const QString registration = m_session.Select1Value(
        QStringLiteral("SELECT \"Идентификатор учёта\" FROM \"Обследование\" "
                       "WHERE \"Идентификатор человека\" = :person AND \"Тип обследования\" = 1"),
        {{QStringLiteral("person"), row.id}});
    person.registrationId = registration.isEmpty() ? std::nullopt : std::optional<qint64>(registration.toLongLong());
    person.organisationName = m_readers.GetOrgName(row.id);
}

bool PersonSearch::loadFromDatabase(qint64 id, CurrentPersonRecord& person)
{
    // Ordered by document date, the first row is the earliest registration document. A person
    // without one gives false and leaves the record untouched.
    QSqlQuery& row = m_session.OpenMiscQuery(
        QStringLiteral("SELECT H.\"Фамилия\", H.\"Имя\", H.\"Отчество\", H.\"Дата рождения\", R.\"Код ОКПО\", "
                       "R.\"Регистрационный номер\", R.\"Идентификатор\" "
                       "FROM \"Человек\" H "
                       "JOIN \"Обследование\" E ON E.\"Идентификатор человека\" = H.\"Идентификатор\" "
                       "AND E.\"Тип обследования\" = 1 "
                       "JOIN \"Учёт\" R ON E.\"Идентификатор учёта\" = R.\"Идентификатор\" "
                       "WHERE H.\"Идентификатор\" = :person "
                       "ORDER BY E.\"Дата обследования Год\", E.\"Дата обследования Месяц\", E.\"Дата обследования День\""),
        {{QStringLiteral("person"), id}});
    if (!row.next())
        return false;
    person.personId = id;
    person.surname = row.value(0).toString();
    person.name = row.value(1).toString();
    person.patronymic = row.value(2).toString();
    person.birthDate = storedDate(row.value(3));
    person.okpo = optionalInt(row.value(4));
    person.registrationNumber = optionalInt(row.value(5));
    const qint64 registration = row.value(6).toLongLong();
    person.registrationId = registration;
    setCategoryRange(m_session, registration, person);
    person.organisationName = m_readers.GetOrgName(id);
    return true;
}

} // namespace tolma::entry
