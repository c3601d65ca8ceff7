#include "PersonSearch.h"

#include "FieldValue.h"
#include "RegistryReaders.h"
#include "SqlSession.h"

#include "db/TextFunctions.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>

namespace tolma::entry {

namespace {

const QString Found = QStringLiteral("\"#PersAddr\"");

/// The WHERE part of the search and its bound values. Each criterion is a
/// LIKE pattern with "!" as escape character, so that no character the
/// operator types but "%" and "_" has a meaning of its own on either engine.
class Conditions {
public:
    explicit Conditions(const db::Dialect& dialect) : m_dialect(dialect) {}

    /// column LIKE pattern; nothing for "%", which also admits NULL.
    void like(const QString& column, const QString& pattern)
    {
        if (pattern == QLatin1String("%"))
            return;
        m_parts << column + QStringLiteral(" LIKE ") + bind(likePattern(pattern)) + QStringLiteral(" ESCAPE '!'");
    }
    /// A text column: equality for a pattern without wildcards, so its index serves.
    void text(const QString& column, const QString& pattern)
    {
        if (literalPrefix(pattern) == pattern)
            m_parts << column + QStringLiteral(" = ") + bind(pattern);
        else
            like(column, pattern);
    }
    /// A number column: equality for a plain number, so its index serves;
    /// otherwise the number's digits LIKE the pattern.
    void number(const QString& column, const QString& pattern, int width)
    {
        static const QRegularExpression plainNumber(QStringLiteral("^(0|[1-9][0-9]{0,8})$"));
        if (plainNumber.match(pattern).hasMatch())
            m_parts << column + QStringLiteral(" = ") + bind(pattern.toInt());
        else
            like(QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(column).arg(width), pattern);
    }
    /// A name compared by its search key: equal to a pattern without
    /// wildcards, else LIKE it, a literal prefix also bounding the key's
    /// index. Either of @p columns may match.
    void name(const QStringList& columns, const QString& typed)
    {
        const QString pattern = db::caseInsensitiveKey(typed);
        if (pattern == QLatin1String("%"))
            return;
        const QString prefix = literalPrefix(pattern);
        QStringList alternatives;
        for (const QString& column : columns) {
            const QString key = QStringLiteral("ci(%1) COLLATE %2").arg(column, m_dialect.bytewiseCollation());
            if (prefix == pattern) {
                alternatives << key + QStringLiteral(" = ") + bind(pattern);
                continue;
            }
            QString test = key + QStringLiteral(" LIKE ") + bind(likePattern(pattern)) + QStringLiteral(" ESCAPE '!'");
            if (!prefix.isEmpty())
                test = QStringLiteral("%1 >= %2 AND %1 < %3 AND ").arg(key, bind(prefix), bind(prefixEnd(prefix))) + test;
            alternatives << test;
        }
        m_parts << QStringLiteral("(") + alternatives.join(QStringLiteral(") OR (")) + QStringLiteral(")");
        if (columns.size() > 1)
            m_parts.last() = QStringLiteral("(") + m_parts.last() + QStringLiteral(")");
    }

    /// A condition written by the program itself.
    void add(const QString& condition) { m_parts << condition; }

    QString where() const
    {
        return m_parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_parts.join(QStringLiteral(" AND "));
    }
    const db::Binds& binds() const { return m_binds; }

private:
    QString bind(const QVariant& value)
    {
        const QString key = QStringLiteral("c%1").arg(m_binds.size());
        m_binds.insert(key, value);
        return QLatin1Char(':') + key;
    }
    static QString likePattern(const QString& pattern)
    {
        return QString(pattern).replace(QLatin1Char('!'), QStringLiteral("!!"));
    }
    static QString literalPrefix(const QString& pattern)
    {
        const qsizetype wildcard = pattern.indexOf(QRegularExpression(QStringLiteral("[%_]")));
        return wildcard < 0 ? pattern : pattern.left(wildcard);
    }
    /// The least text above every text starting with @p prefix.
    static QString prefixEnd(QString prefix)
    {
        prefix.back() = QChar(prefix.back().unicode() + 1);
        return prefix;
    }

    const db::Dialect& m_dialect;
    QStringList m_parts;
    db::Binds m_binds;
};

QString trimmed(const QString& text) { return text.trimmed(); }

std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

/// The columns the results can be sorted by, as the rows hold them.
std::optional<std::function<bool(const FoundPerson&, const FoundPerson&)>> lessBy(const QString& column)
{
    using Row = const FoundPerson&;
    const auto text = [](auto field) {
        return [field](Row a, Row b) { return QString::compare(a.*field, b.*field) < 0; };
    };
    const auto number = [](auto field) { return [field](Row a, Row b) { return a.*field < b.*field; }; };
    static const QMap<QString, std::function<bool(Row, Row)>> columns{
        {QStringLiteral("Код ОКПО"), number(&FoundPerson::okpo)},
        {QStringLiteral("Регистрационный номер"), number(&FoundPerson::regNumber)},
        {QStringLiteral("Фамилия"), text(&FoundPerson::surname)},
        {QStringLiteral("Прежняя фамилия"), text(&FoundPerson::previousSurname)},
        {QStringLiteral("Имя"), text(&FoundPerson::name)},
        {QStringLiteral("Отчество"), text(&FoundPerson::patronymic)},
        {QStringLiteral("Дата рождения"), number(&FoundPerson::birthDate)},
        {QStringLiteral("Код организации"), text(&FoundPerson::organisationCode)},
        {QStringLiteral("Число_ошибок"), number(&FoundPerson::warningCount)},
    };
    const auto it = columns.constFind(column);
    if (it == columns.cend())
        return std::nullopt;
    return *it;
}

} // namespace

void PersonSearch::dropCollected()
{
    m_session.db().exec(QStringLiteral("DROP TABLE IF EXISTS ") + Found);
}

int PersonSearch::SearchPersons(const SearchCriteria& criteria)
{
    m_persons.clear();
    m_sort.clear();
    db::Database& db = m_session.db();
    const db::Dialect& dialect = db.dialect();

    Conditions where(dialect);
    where.number(QStringLiteral("У.\"Код ОКПО\""), trimmed(criteria.okpo), 8);
    where.number(QStringLiteral("У.\"Регистрационный номер\""), trimmed(criteria.regNumber), 7);
    where.name({QStringLiteral("Ч.\"Фамилия\""), QStringLiteral("Ч.\"Прежняя фамилия\"")}, criteria.surname.trimmed());
    where.name({QStringLiteral("Ч.\"Имя\"")}, criteria.firstName.trimmed());
    where.name({QStringLiteral("Ч.\"Отчество\"")}, criteria.patronymic.trimmed());
    const QString birth = QStringLiteral("Ч.\"Дата рождения\"");
    where.number(dialect.datePart(db::DatePart::Year, birth), trimmed(criteria.birthYear), 4);
    where.number(dialect.datePart(db::DatePart::Month, birth), trimmed(criteria.birthMonth), 2);
    where.number(dialect.datePart(db::DatePart::Day, birth), trimmed(criteria.birthDay), 2);
    where.number(QStringLiteral("К.\"Идентификатор категории\""), trimmed(criteria.category), 2);
    where.text(QStringLiteral("Ч.\"СНИЛС\""), trimmed(criteria.snils));
    where.name({QStringLiteral("М.\"Субъект РФ или СССР\"")}, criteria.oblast.trimmed());
    where.name({QStringLiteral("М.\"Населённый пункт\"")}, criteria.place.trimmed());

    QString warnings = QStringLiteral("NULL");
    if (criteria.onlyErroneous) {
        warnings = QStringLiteral("(SELECT SUM(П.\"Число ошибок\") FROM \"Предупреждение\" П "
                                  "WHERE П.\"Идентификатор человека\" = Ч.\"Идентификатор\")");
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM \"Предупреждение\" П "
                                 "WHERE П.\"Идентификатор человека\" = Ч.\"Идентификатор\")"));
    }
    const QString select = QStringLiteral(
        "SELECT Ч.\"Идентификатор\", У.\"Идентификатор\", О.\"Дата обследования Год\", "
        "О.\"Дата обследования Месяц\", О.\"Дата обследования День\", У.\"Код ОКПО\", У.\"Регистрационный номер\", "
        "Ч.\"Фамилия\", Ч.\"Прежняя фамилия\", Ч.\"Имя\", Ч.\"Отчество\", Ч.\"Дата рождения\", "
        "К.\"Идентификатор категории\", "
        "COALESCE(Орг.\"Код организации\", (SELECT \"Код организации\" FROM \"Собственные данные\")), %1, "
        "М.\"Субъект РФ или СССР\", М.\"Населённый пункт\", "
        "CASE WHEN А.\"Подтип обследования\" = 1 THEN М.\"Дата обследования Год\" ELSE 1986 END, А.\"Описание\", "
        "А.\"Тип обследования\" * 100 + А.\"Подтип обследования\" "
        "FROM \"Человек\" Ч "
        "JOIN \"Обследование\" О ON Ч.\"Идентификатор\" = О.\"Идентификатор человека\" "
        "JOIN \"Учёт\" У ON О.\"Идентификатор учёта\" = У.\"Идентификатор\" "
        "JOIN \"Категоризация\" К ON У.\"Идентификатор\" = К.\"Идентификатор учёта\" "
        "JOIN \"Место жительства\" М ON Ч.\"Идентификатор\" = М.\"Идентификатор человека\" "
        "JOIN \"Источник адресной информации\" А ON М.\"Тип обследования\" = А.\"Тип обследования\" "
        "AND М.\"Подтип обследования\" = А.\"Подтип обследования\" "
        "LEFT JOIN \"Подчинённые организации\" Орг "
        "ON Орг.\"Идентификатор РЦ\" = Ч.\"Идентификатор\" / 10000000000000000 "
        "AND Орг.\"Идентификатор организации\" = (Ч.\"Идентификатор\" / 100000000000) % 1000")
                               .arg(warnings)
                           + where.where();

    dropCollected();
    const auto type = [&](db::ColumnKind kind, int width = 0) { return dialect.columnType(kind, width, 0); };
    using K = db::ColumnKind;
    db.exec(QStringLiteral("CREATE TEMP TABLE %1 (\"ИдЧ\" %2, \"ИдУч\" %2, \"О_Год\" %3, \"О_Мес\" %3, \"О_Ден\" %3, "
                           "\"Код ОКПО\" %4, \"Регистрационный номер\" %4, \"Фамилия\" %5, \"Прежняя фамилия\" %5, "
                           "\"Имя\" %5, \"Отчество\" %5, \"Дата рождения\" %6, \"Идентификатор категории\" %3, "
                           "\"Код организации\" %7, \"Число_ошибок\" %4, \"Субъект РФ или СССР\" %5, "
                           "\"Населённый пункт\" %5, \"М_Год\" %3, \"Описание\" %8, \"ТипПодтип\" %3)")
                .arg(Found, type(K::Id64), type(K::SmallInt), type(K::Int), type(K::Text, 40), type(K::DateTime),
                     type(K::Text, 2), type(K::Text, 255)));
    const int collected = db.exec(QStringLiteral("INSERT INTO %1 ").arg(Found) + select, where.binds());
    if (collected <= 0)
        return 0;
    db.exec(QStringLiteral("CREATE INDEX \"#PersAddr ИдЧ\" ON %1 (\"ИдЧ\")").arg(Found));

    QSqlQuery rows = db.query(
        QStringLiteral("SELECT DISTINCT \"ИдЧ\", \"ИдУч\", \"О_Год\", \"О_Мес\", \"О_Ден\", \"Код ОКПО\", "
                       "\"Регистрационный номер\", \"Фамилия\", \"Прежняя фамилия\", \"Имя\", \"Отчество\", "
                       "\"Дата рождения\", \"Код организации\", \"Число_ошибок\" FROM %1 "
                       "ORDER BY \"Фамилия\", \"Имя\", \"Отчество\", \"ИдЧ\", \"ИдУч\", \"О_Год\", \"О_Мес\", \"О_Ден\"")
            .arg(Found));
    while (rows.next())
        m_persons << FoundPerson{rows.value(0).toLongLong(), rows.value(1).toLongLong(), rows.value(2).toInt(),
                                 rows.value(3).toInt(),      rows.value(4).toInt(),      optionalInt(rows.value(5)),
                                 optionalInt(rows.value(6)), rows.value(7).toString(),   rows.value(8).toString(),
                                 rows.value(9).toString(),   rows.value(10).toString(),  storedDate(rows.value(11)),
                                 rows.value(12).toString(),  optionalInt(rows.value(13))};
    return collected;
}

void PersonSearch::SortSearchResults(const QString& column)
{
    const auto less = lessBy(column);
    if (!less)
        return;
    const QString ascending = QLatin1Char('[') + column + QLatin1Char(']');
    const bool descending = m_sort == ascending;
    m_sort = descending ? ascending + QStringLiteral(" DESC") : ascending;
    std::stable_sort(m_persons.begin(), m_persons.end(), [&](const FoundPerson& a, const FoundPerson& b) {
        return descending ? (*less)(b, a) : (*less)(a, b);
    });
}

QList<int> PersonSearch::categoriesOf(qint64 person)
{
    QSqlQuery rows = m_session.db().query(
        QStringLiteral("SELECT DISTINCT \"Идентификатор категории\" FROM %1 WHERE \"ИдЧ\" = :person "
                       "ORDER BY \"Идентификатор категории\"")
            .arg(Found),
        {{QStringLiteral("person"), person}});
    QList<int> categories;
    while (rows.next())
        categories << rows.value(0).toInt();
    return categories;
}

QList<FoundAddress> PersonSearch::addressesOf(qint64 person)
{
    QSqlQuery rows = m_session.db().query(
        QStringLiteral("SELECT DISTINCT \"Субъект РФ или СССР\", \"Населённый пункт\", \"М_Год\", \"Описание\", "
                       "\"ТипПодтип\" FROM %1 WHERE \"ИдЧ\" = :person ORDER BY \"М_Год\", \"ТипПодтип\"")
            .arg(Found),
        {{QStringLiteral("person"), person}});
    QList<FoundAddress> addresses;
    while (rows.next())
        addresses << FoundAddress{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toInt(),
                                  rows.value(3).toString(), rows.value(4).toInt()};
    return addresses;
}

namespace {

void setCategoryRange(SqlSession& session, qint64 registration, CurrentPersonRecord& person)
{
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
    const QString registration = m_session.Select1Value(
        QStringLiteral("SELECT \"Идентификатор учёта\" FROM \"Обследование\" "
                       "WHERE \"Идентификатор человека\" = :person AND \"Тип обследования\" = 1"),
        {{QStringLiteral("person"), row.id}});
    person.registrationId = registration.isEmpty() ? std::nullopt : std::optional<qint64>(registration.toLongLong());
    person.organisationName = m_readers.GetOrgName(row.id);
}

bool PersonSearch::loadFromDatabase(qint64 id, CurrentPersonRecord& person)
{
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
