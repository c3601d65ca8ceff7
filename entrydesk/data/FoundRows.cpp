/*
 * Keeps the rows of one search in memory and extends them a page at a time. open stores the page
 * and count statements and reads the first page. fetchMore binds :found_first to the number of
 * rows already held and appends what the next page returns. count runs the counting statement only
 * while the end has not been reached. reorder replaces only the page statement, so a total already
 * known survives a change of order.
 */
#include "FoundRows.h"

#include "FieldValue.h"
#include "SqlSession.h"

#include "db/Database.h"

#include <QSqlQuery>

namespace tolma::entry {

const QString FoundRows::Columns = QStringLiteral(
    "\"ИдЧ\", \"ИдУч\", \"О_Год\", \"О_Мес\", \"О_Ден\", \"Код ОКПО\", \"Регистрационный номер\", \"Фамилия\", "
    "\"Прежняя фамилия\", \"Имя\", \"Отчество\", \"Дата рождения\", \"Код организации\", \"Число_ошибок\"");

namespace {

std::optional<int> optionalInt(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<int>(value.toInt());
}

QList<FoundPerson> readRows(QSqlQuery rows)
{
    QList<FoundPerson> persons;
    // Values are read by position, so this must follow the order of the names in Columns.
    while (rows.next())
        persons << FoundPerson{rows.value(0).toLongLong(), rows.value(1).toLongLong(), rows.value(2).toInt(),
                               rows.value(3).toInt(),      rows.value(4).toInt(),      optionalInt(rows.value(5)),
                               optionalInt(rows.value(6)), rows.value(7).toString(),   rows.value(8).toString(),
                               rows.value(9).toString(),   rows.value(10).toString(),  storedDate(rows.value(11)),
                               rows.value(12).toString(),  optionalInt(rows.value(13))};
    return persons;
}

} // namespace

void FoundRows::clear()
{
    m_page = {};
    m_count = {};
    m_rows.clear();
    m_more = false;
    m_total.reset();
}

bool FoundRows::open(const db::BoundSql& page, const db::BoundSql& count)
{
    clear();
    m_count = count;
    reorder(page);
    return !m_rows.isEmpty();
}

void FoundRows::reorder(const db::BoundSql& page)
{
    m_page = page;
    m_rows.clear();
    m_more = !m_page.text.isEmpty();
    fetchMore();
}

int FoundRows::fetchMore()
{
    if (!m_more)
        return 0;
    // Each page is read anew by its place in the order: nothing stays open
    // with the engine between pages.
    db::Binds binds = m_page.binds;
    binds.insert(QStringLiteral("found_first"), fetched());
    const QList<FoundPerson> page = readRows(m_session.db().query(m_page.text, binds));
    m_rows << page;
    // A short page ends the rows, and a full one leaves more possible. A result of exactly 200
    // rows therefore costs one extra read that returns none, and only that read fixes the total.
    m_more = page.size() == PageRows;
    if (!m_more)
        m_total = fetched();
    return int(page.size());
}

int FoundRows::count()
{
    if (!m_total)
        m_total = m_count.text.isEmpty() ? 0 : m_session.db().scalar(m_count.text, m_count.binds).toInt();
    return *m_total;
}

QList<FoundPerson> FoundRows::all()
{
    while (fetchMore() > 0) {
    }
    return m_rows;
}

} // namespace tolma::entry
