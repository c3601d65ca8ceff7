#include "Form15Fixture.h"

#include "TestDatabases.h"
#include "db/Database.h"

#include <QDate>
#include <QStringList>

namespace tolma::test {

namespace {

constexpr qint64 Centre = qint64(FixtureCentre) * 10'000'000'000'000'000LL;
constexpr qint64 OrganisationStep = 100'000'000'000LL;

void insert(db::Database& db, const QString& table, const QVariantMap& values)
{
    QStringList columns;
    QStringList places;
    db::Binds binds;
    int index = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it, ++index) {
        columns << QLatin1Char('"') + it.key() + QLatin1Char('"');
        places << QStringLiteral(":v%1").arg(index);
        binds.insert(QStringLiteral("v%1").arg(index), it.value());
    }
    db.exec(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, columns.join(u", "), places.join(u", ")), binds);
}

/// Builds one person's documents; every row gets an identifier of the person's organisation.
class PersonRows {
public:
    PersonRows(db::Database& db, int number, int sex, int birthYear) : m_db(db), m_id(fixturePerson(number)), m_next(m_id + 100)
    {
        insert(m_db, QStringLiteral("Человек"),
               {{QStringLiteral("Идентификатор"), m_id}, {QStringLiteral("Фамилия"), QStringLiteral("Ёлкина-Щукина")},
                {QStringLiteral("Имя"), QStringLiteral("Алёна")}, {QStringLiteral("Пол"), sex},
                {QStringLiteral("Дата рождения"), QDate(birthYear, 4, 26)}});
    }

    /// A registration card filled on @p day with its categories (category × 100 + generation).
    PersonRows& registered(const QDate& day, const QList<int>& categories, qint64 okpo = 12345678)
    {
        const qint64 record = m_next++;
        insert(m_db, QStringLiteral("Учёт"),
               {{QStringLiteral("Идентификатор"), record}, {QStringLiteral("Взят впервые"), 1},
                {QStringLiteral("Код ОКПО"), okpo}, {QStringLiteral("Регистрационный номер"), int(m_id % 1000)}});
        for (int category : categories)
            insert(m_db, QStringLiteral("Категоризация"),
                   {{QStringLiteral("Идентификатор учёта"), record}, {QStringLiteral("Идентификатор категории"), category / 100},
                    {QStringLiteral("Идентификатор поколения"), category % 100 ? QVariant(category % 100) : QVariant()}});
        document(day, 1, QStringLiteral("Идентификатор учёта"), record);
        m_lastDay = day;
        m_lastType = 1;
        return *this;
    }

    /// A coupon of @p year filled on @p day: examined or not, the reason of leaving (0 none).
    PersonRows& coupon(int year, const QDate& day, bool examined, int reason = 0)
    {
        const qint64 record = m_next++;
        insert(m_db, QStringLiteral("Медицинское обследование"),
               {{QStringLiteral("Идентификатор"), record}, {QStringLiteral("Отчётный год"), year},
                {QStringLiteral("Изменение места жительства"), 1}, {QStringLiteral("Проведение обследования"), examined ? 2 : 1},
                {QStringLiteral("Идентификатор причины снятия с учёта"), reason ? QVariant(reason) : QVariant()}});
        document(day, 2, QStringLiteral("Идентификатор МО"), record);
        m_lastDay = day;
        m_lastType = 2;
        return *this;
    }

    /// A death-cause card filled on @p day.
    PersonRows& deathCard(const QDate& day)
    {
        const qint64 record = m_next++;
        insert(m_db, QStringLiteral("Исследование причин смерти"), {{QStringLiteral("Идентификатор"), record}});
        document(day, 5, QStringLiteral("Идентификатор ПС"), record);
        m_lastDay = day;
        m_lastType = 5;
        return *this;
    }

    /// A diagnosis of the last document, in section @p subtype.
    PersonRows& diagnosis(int subtype, const QString& code, const QDate& found = {})
    {
        QVariantMap row = key();
        row.insert(QStringLiteral("Идентификатор"), m_next++);
        row.insert(QStringLiteral("Подтип обследования"), subtype);
        row.insert(QStringLiteral("Код заболевания"), code);
        if (found.isValid()) {
            row.insert(QStringLiteral("Дата выявления Год"), found.year());
            row.insert(QStringLiteral("Дата выявления Месяц"), found.month());
            row.insert(QStringLiteral("Дата выявления День"), found.day());
        }
        insert(m_db, QStringLiteral("Заболевание"), row);
        return *this;
    }

    /// The address of the last document.
    PersonRows& address(const QString& region, const QString& district, const QString& place, qint64 terson, qint64 oktmo)
    {
        QVariantMap row = key();
        row.insert(QStringLiteral("Подтип обследования"), 1);
        row.insert(QStringLiteral("Субъект РФ или СССР"), region);
        row.insert(QStringLiteral("Район"), district);
        row.insert(QStringLiteral("Населённый пункт"), place);
        row.insert(QStringLiteral("Код ТЕРСОН пункта"), terson);
        row.insert(QStringLiteral("Код ОКТМО пункта"), oktmo);
        insert(m_db, QStringLiteral("Место жительства"), row);
        return *this;
    }

private:
    QVariantMap key() const
    {
        return {{QStringLiteral("Идентификатор человека"), m_id}, {QStringLiteral("Дата обследования Год"), m_lastDay.year()},
                {QStringLiteral("Дата обследования Месяц"), m_lastDay.month()},
                {QStringLiteral("Дата обследования День"), m_lastDay.day()}, {QStringLiteral("Тип обследования"), m_lastType}};
    }

    void document(const QDate& day, int type, const QString& recordColumn, qint64 record)
    {
        insert(m_db, QStringLiteral("Обследование"),
               {{QStringLiteral("Идентификатор человека"), m_id}, {QStringLiteral("Дата обследования Год"), day.year()},
                {QStringLiteral("Дата обследования Месяц"), day.month()}, {QStringLiteral("Дата обследования День"), day.day()},
                {QStringLiteral("Тип обследования"), type}, {recordColumn, record}});
    }

    db::Database& m_db;
    const qint64 m_id;
    qint64 m_next;
    QDate m_lastDay;
    int m_lastType = 0;
};

} // namespace

qint64 fixturePerson(int n)
{
    const int organisation = n == 8 ? 8 : FixtureOrganisation;
    return Centre + organisation * OrganisationStep + qint64(n) * 1000;
}

void fillForm15Registry(db::Database& db)
{
    // 1: on record since 2015, examined in 2020 with a first and a known diagnosis.
    PersonRows(db, 1, 2, 1960)
        .registered({2015, 3, 1}, {300})
        .address(QStringLiteral("Брянская область"), QStringLiteral("Клинцовский район"), QStringLiteral("Ёлкино"),
                 3200000000123LL, 15630000001LL)
        .coupon(2020, {2021, 2, 1}, true)
        .diagnosis(2, QStringLiteral("I10"))
        .diagnosis(3, QStringLiteral("E11.9"));
    // 2: a boy taken on in 2020, first generation of a Chernobyl descendant.
    PersonRows(db, 2, 1, 2010).registered({2020, 6, 10}, {1201});
    // 3: died in 2020 of lung cancer: the coupon says so and the death-cause card gives the cause.
    PersonRows(db, 3, 1, 1950)
        .registered({2010, 5, 5}, {300, 2100})
        .coupon(2020, {2020, 12, 1}, false, 3)
        .diagnosis(1, QStringLiteral("C34.1"), {2020, 11, 20})
        .deathCard({2020, 12, 10})
        .diagnosis(7, QStringLiteral("C34.1"), {2020, 11, 20});
    // 4: left in 2019, so not on record in 2020 at all.
    PersonRows(db, 4, 2, 1970).registered({2012, 1, 20}, {700}).coupon(2019, {2020, 1, 15}, false, 1);
    // 5: excluded from the registry in 2020, not examined; another OKPO.
    PersonRows(db, 5, 2, 1980).registered({2018, 9, 9}, {700}, 87654321).coupon(2020, {2021, 1, 20}, false, 2);
    // 6: examined in 2020, then left the same year.
    PersonRows(db, 6, 1, 1985)
        .registered({2016, 2, 2}, {2400})
        .address(QStringLiteral("Челябинская область"), QStringLiteral("Кунашакский район"), QStringLiteral("Муслюмово"),
                 7500000000456LL, 75000000001LL)
        .coupon(2020, {2021, 3, 3}, true, 1)
        .diagnosis(3, QStringLiteral("J45"));
    // 7: person 1 registered again by another clinic in 2017; linked to 1, so counted as 1.
    PersonRows(db, 7, 2, 1960).registered({2017, 7, 7}, {300}).coupon(2020, {2021, 2, 15}, true).diagnosis(2, QStringLiteral("K29"));
    db.exec(QStringLiteral("INSERT INTO \"Идентификационная связь\" VALUES (:first, :second)"),
            {{QStringLiteral("first"), fixturePerson(1)}, {QStringLiteral("second"), fixturePerson(7)}});
    // 8: organisation 8; the coupon reporting the death was filled in 2022, after the year of formation.
    PersonRows(db, 8, 1, 1940).registered({2019, 4, 4}, {1300}).coupon(2020, {2022, 1, 10}, false, 3);
}

} // namespace tolma::test
