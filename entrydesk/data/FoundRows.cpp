#include "FoundRows.h"

#include "FieldValue.h"
#include "SqlSession.h"

#include "db/Database.h"
#include "db/Dialect.h"

#include <QSqlQuery>

namespace tolma::entry {

namespace {

constexpr int PageRows = 100;

const QString Columns = QStringLiteral(
    "\"ИдЧ\", \"ИдУч\", \"О_Год\", \"О_Мес\", \"О_Ден\", \"Код ОКПО\", \"Регистрационный номер\", \"Фамилия\", "
    "\"Прежняя фамилия\", \"Имя\", \"Отчество\", \"Дата рождения\", \"Код организации\", \"Число_ошибок\"");

const QString Sorted = QStringLiteral("\"#Pers sorted\"");

std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

QList<FoundPerson> readRows(QSqlQuery rows)
{
    QList<FoundPerson> persons;
    while (rows.next())
        persons << FoundPerson{rows.value(0).toLongLong(), rows.value(1).toLongLong(), rows.value(2).toInt(),
                               rows.value(3).toInt(),      rows.value(4).toInt(),      optionalInt(rows.value(5)),
                               optionalInt(rows.value(6)), rows.value(7).toString(),   rows.value(8).toString(),
                               rows.value(9).toString(),   rows.value(10).toString(),  storedDate(rows.value(11)),
                               rows.value(12).toString(),  optionalInt(rows.value(13))};
    return persons;
}

} // namespace

const QString FoundRows::Table = QStringLiteral("\"#Pers\"");

void FoundRows::create(const QString& name)
{
    const db::Dialect& dialect = m_session.db().dialect();
    const auto type = [&](db::ColumnKind kind, int width = 0) { return dialect.columnType(kind, width, 0); };
    using K = db::ColumnKind;
    m_session.db().exec(QStringLiteral("CREATE TEMP TABLE %1 (\"Н\" INTEGER PRIMARY KEY, \"ИдЧ\" %2, \"ИдУч\" %2, \"О_Год\" %3, "
                             "\"О_Мес\" %3, \"О_Ден\" %3, \"Код ОКПО\" %4, \"Регистрационный номер\" %4, \"Фамилия\" %5, "
                             "\"Прежняя фамилия\" %5, \"Имя\" %5, \"Отчество\" %5, \"Дата рождения\" %6, "
                             "\"Код организации\" %7, \"Число_ошибок\" %4)")
                  .arg(name, type(K::Id64), type(K::SmallInt), type(K::Int), type(K::Text, 40), type(K::DateTime),
                       type(K::Text, 2)));
}

void FoundRows::clear()
{
    m_session.db().exec(QStringLiteral("DROP TABLE IF EXISTS ") + Table);
    m_count = 0;
    m_page.clear();
}

int FoundRows::fill(const db::BoundSql& select, const QString& order)
{
    clear();
    create(Table);
    m_count = m_session.db().exec(QStringLiteral("INSERT INTO %1 SELECT ROW_NUMBER() OVER (ORDER BY %2) - 1, %3 FROM (%4) found")
                            .arg(Table, order, Columns, select.text),
                        select.binds);
    // The details of the selected person look its rows up.
    m_session.db().exec(QStringLiteral("CREATE INDEX \"#Pers ИдЧ\" ON %1 (\"ИдЧ\")").arg(Table));
    return m_count;
}

void FoundRows::reorder(const QString& order)
{
    m_session.db().exec(QStringLiteral("DROP TABLE IF EXISTS ") + Sorted);
    create(Sorted);
    m_session.db().exec(QStringLiteral("INSERT INTO %1 SELECT ROW_NUMBER() OVER (ORDER BY %2, \"Н\") - 1, %3 FROM %4")
                  .arg(Sorted, order, Columns, Table));
    m_session.db().exec(QStringLiteral("DROP TABLE ") + Table);
    m_session.db().exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Sorted, Table));
    m_session.db().exec(QStringLiteral("CREATE INDEX \"#Pers ИдЧ\" ON %1 (\"ИдЧ\")").arg(Table));
    m_page.clear();
}

void FoundRows::readPage(int first)
{
    m_pageFirst = first;
    m_page = readRows(m_session.db().query(QStringLiteral("SELECT %1 FROM %2 WHERE \"Н\" >= :first AND \"Н\" < :end ORDER BY \"Н\"")
                                     .arg(Columns, Table),
                                 {{QStringLiteral("first"), first}, {QStringLiteral("end"), first + PageRows}}));
}

FoundPerson FoundRows::at(int row)
{
    if (row < m_pageFirst || row >= m_pageFirst + m_page.size())
        readPage(row - row % PageRows);
    return m_page.value(row - m_pageFirst);
}

QList<FoundPerson> FoundRows::all()
{
    if (m_count == 0)
        return {};
    return readRows(m_session.db().query(QStringLiteral("SELECT %1 FROM %2 ORDER BY \"Н\"").arg(Columns, Table)));
}

} // namespace tolma::entry
