#include "CheckedPersons.h"

#include "db/Database.h"

#include <algorithm>

namespace tolma::errorscan {

namespace {

/// The birth date as the number yyyymmdd, which the checks compare with the stored date parts.
QString birthNumber(db::Engine engine)
{
    return engine == db::Engine::Postgres ? QStringLiteral("CAST(TO_CHAR(\"Дата рождения\", 'YYYYMMDD') AS INTEGER)")
                                          : QStringLiteral("CAST(STRFTIME('%Y%m%d', \"Дата рождения\") AS INTEGER)");
}

} // namespace

void CheckedPersons::create()
{
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS checked_person"));
    m_db.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE checked_person (id BIGINT PRIMARY KEY, sex INTEGER, birth INTEGER, registered INTEGER)"));
}

QString CheckedPersons::selectPersons() const
{
    return QStringLiteral("INSERT INTO checked_person (id, sex, birth, registered) SELECT \"Идентификатор\", \"Пол\", %1, "
                          "CASE WHEN \"Идентификатор ребёнка\" IS NULL THEN 1 ELSE 0 END FROM \"Человек\"")
        .arg(birthNumber(m_db.engine()));
}

void CheckedPersons::addAll()
{
    m_db.exec(selectPersons());
    analyse();
}

void CheckedPersons::add(const QList<qint64>& persons)
{
    QList<qint64> distinct = persons;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    db::Statement insert = m_db.prepare(selectPersons() + QStringLiteral(" WHERE \"Идентификатор\" = :person"));
    for (qint64 person : std::as_const(distinct))
        insert.exec({{QStringLiteral("person"), person}});
    analyse();
}

void CheckedPersons::analyse()
{
    // Without statistics a temporary table looks large to the planner, which
    // then scans the whole registry to check a single person.
    m_db.exec(QStringLiteral("ANALYZE checked_person"));
}

void CheckedPersons::drop()
{
    m_db.exec(QStringLiteral("DROP TABLE checked_person"));
}

} // namespace tolma::errorscan
