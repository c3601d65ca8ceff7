// The base list of the person lists on both engines: the basic criteria as
// bound values and the registration status rules in their order.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/RegistryRows.h"

#include "lists/core/BasePersonList.h"
#include "lists/core/ListTable.h"
#include "lists/core/PersonListKinds.h"

#include <QtTest>

using namespace tolma;
using namespace tolma::entry::lists;
using test::ownId;

namespace {

constexpr int ThisYear = 2012;
const QDate Registered{1999, 2, 1};

/// Registered persons, each with a registration card at OKPO 12345678 and an
/// address in Брянская обл., and what makes their status.
struct Registry {
    test::CardDatabase database;
    test::RegistryRows rows{*database.data};
    qint64 sequence = 5000;

    explicit Registry(const QString& backend) : database(backend) {}

    qint64 next() { return ownId(++sequence); }

    qint64 person(qint64 id, const QString& surname = QStringLiteral("Ёлкина"))
    {
        rows.person(id, surname);
        const qint64 record = next();
        rows.document(id, 1, Registered, record);
        rows.registration(record, 12345678, int(id % 100000));
        rows.residence(id, Registered, QStringLiteral("Брянская обл."), QStringLiteral("Новозыбков"));
        return id;
    }
    /// A coupon of @p year whose deregistration reason is @p reason (0 none).
    QDate coupon(qint64 person, int year, int reason)
    {
        const QDate date(year, 6, 1 + int(sequence % 27));
        const qint64 record = next();
        rows.document(person, 2, date, record);
        rows.exec(QStringLiteral("UPDATE \"Медицинское обследование\" SET \"Отчётный год\" = :year, "
                                 "\"Идентификатор причины снятия с учёта\" = :reason WHERE \"Идентификатор\" = :record"),
                  {{QStringLiteral("year"), year},
                   {QStringLiteral("reason"), reason ? QVariant(reason) : QVariant(QMetaType(QMetaType::Int))},
                   {QStringLiteral("record"), record}});
        return date;
    }
    void disease(qint64 person, QDate exam, int type, int subtype, std::optional<int> detected)
    {
        rows.exec(QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                                 "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                 "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\", \"Дата выявления Год\") "
                                 "VALUES (:id, :person, :year, :month, :day, :type, :subtype, 'C50.1', :detected)"),
                  {{QStringLiteral("id"), next()},
                   {QStringLiteral("person"), person},
                   {QStringLiteral("year"), exam.year()},
                   {QStringLiteral("month"), exam.month()},
                   {QStringLiteral("day"), exam.day()},
                   {QStringLiteral("type"), type},
                   {QStringLiteral("subtype"), subtype},
                   {QStringLiteral("detected"), detected ? QVariant(*detected) : QVariant(QMetaType(QMetaType::Int))}});
    }
    /// A form of @p type (4 oncology, 5 death cause) dated in @p year.
    QDate form(qint64 person, int type, int year)
    {
        const QDate date(year, 3, 1 + int(sequence % 27));
        rows.document(person, type, date, next());
        return date;
    }
    /// An oncology form's state row of @p year with state code @p state.
    void state(qint64 person, int year, int state)
    {
        const QDate date = form(person, 4, year);
        rows.exec(QStringLiteral("INSERT INTO \"Физ состояние\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Отчётный год\", \"Идентификатор шифра состояния\") VALUES (:person, :year, :month, :day, "
                                 "4, :year, :state)"),
                  {{QStringLiteral("person"), person},
                   {QStringLiteral("year"), date.year()},
                   {QStringLiteral("month"), date.month()},
                   {QStringLiteral("day"), date.day()},
                   {QStringLiteral("state"), state}});
    }

    /// Identifier, status and year of leaving of every listed person, by identifier.
    QList<QStringList> listed()
    {
        return database.rows(QStringLiteral("SELECT \"Ч_Идентификатор\", \"Ч_Статус\", \"Ч_Отч_год_выбытия\" FROM ")
                                 + basePersonListTable(*database.data) + QStringLiteral(" ORDER BY \"Ч_Идентификатор\""),
                             3);
    }
    QStringList listedIds()
    {
        QStringList ids;
        for (const QStringList& row : listed())
            ids << row.first();
        return ids;
    }
    void build(const BaseCriteria& criteria = {}) { buildBasePersonList(*database.data, criteria, ThisYear); }
};

using Setup = std::function<void(Registry&, qint64)>;

} // namespace

class TestPersonLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registrationStatus_data();
    void registrationStatus();
    void criteriaNarrowTheList_data() { test::addBackendData(); }
    void criteriaNarrowTheList();
    void rebuildReplacesTheList_data() { test::addBackendData(); }
    void listKindsFromTheBaseList_data() { test::addBackendData(); }
    void listKindsFromTheBaseList();
    void rebuildReplacesTheList();
};

void TestPersonLists::registrationStatus_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("year");
    const struct {
        const char* name;
        Setup setup;
        const char* status;
        const char* year;
    } cases[] = {
        {"none", [](Registry&, qint64) {}, "0", "NULL"},
        {"left", [](Registry& r, qint64 p) { r.coupon(p, 2005, 1); }, "1", "2005"},
        {"left and came back",
         [](Registry& r, qint64 p) {
             r.coupon(p, 2005, 1);
             r.coupon(p, 2007, 0);
         },
         "0", "NULL"},
        {"left by state code",
         [](Registry& r, qint64 p) {
             r.coupon(p, 2003, 0);
             r.state(p, 2006, 5);
         },
         "1", "2006"},
        {"excluded in the latest year, deceased before",
         [](Registry& r, qint64 p) {
             r.coupon(p, 2004, 3);
             r.coupon(p, 2006, 2);
         },
         "2", "2006"},
        {"excluded, active later",
         [](Registry& r, qint64 p) {
             r.coupon(p, 2004, 2);
             r.coupon(p, 2006, 0);
         },
         "0", "NULL"},
        {"deceased by the death coupon's diagnosis",
         [](Registry& r, qint64 p) { r.disease(p, r.coupon(p, 2008, 3), 2, 1, 2007); },
         "3", "2007"},
        {"deceased by the death coupon",
         [](Registry& r, qint64 p) { r.coupon(p, 2008, 3); },
         "3", "2008"},
        {"deceased by the oncology state",
         [](Registry& r, qint64 p) { r.state(p, 2009, 3); },
         "3", "2009"},
        {"deceased by a cause of death",
         [](Registry& r, qint64 p) { r.disease(p, r.form(p, 5, 2010), 5, 5, 2010); },
         "3", "2010"},
        {"deceased: the largest kind's year",
         [](Registry& r, qint64 p) {
             r.disease(p, r.coupon(p, 2001, 0), 2, 1, 2001);
             r.disease(p, r.form(p, 5, 2011), 5, 7, 1999);
         },
         "3", "1999"},
        {"deceased, the year unknown",
         [](Registry& r, qint64 p) { r.disease(p, r.form(p, 5, 2011), 5, 5, std::nullopt); },
         "3", "NULL"},
    };
    for (const QString& backend : test::backendNames()) {
        for (const auto& c : cases)
            QTest::addRow("%s %s", qPrintable(backend), c.name)
                << backend << c.setup << QString::fromUtf8(c.status) << QString::fromUtf8(c.year);
    }
}

void TestPersonLists::registrationStatus()
{
    QFETCH(QString, backend);
    QFETCH(Setup, setup);
    QFETCH(QString, status);
    QFETCH(QString, year);
    Registry registry(backend);
    const qint64 person = registry.person(ownId(1001));
    const qint64 other = registry.person(ownId(1002), QStringLiteral("Щукин"));
    setup(registry, person);
    registry.build();
    QCOMPARE(registry.listed(), (QList<QStringList>{{QString::number(person), status, year},
                                                    {QString::number(other), "0", "NULL"}}));
    // Asking for that status lists that person alone.
    BaseCriteria byStatus;
    byStatus.status = status.toInt();
    registry.build(byStatus);
    QCOMPARE(registry.listedIds().contains(QString::number(person)), true);
    QCOMPARE(registry.listedIds().contains(QString::number(other)), status == QLatin1String("0"));
}

void TestPersonLists::criteriaNarrowTheList()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 first = registry.person(ownId(1001));
    const qint64 second = registry.person(ownId(1002), QStringLiteral("Щукин"));
    registry.rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Пол\" = 1, \"Дата рождения\" = :birth "
                                      "WHERE \"Идентификатор\" = :id"),
                       {{QStringLiteral("birth"), QDate(ThisYear - 15, 12, 31)}, {QStringLiteral("id"), second}});
    // A later coupon moves the second person to 100%_Ёлкино of another region.
    const QDate moved = registry.coupon(second, 2005, 0);
    registry.rows.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", "
                                      "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                      "\"Тип обследования\", \"Подтип обследования\", \"Субъект РФ или СССР\", "
                                      "\"Населённый пункт\") VALUES (:person, :year, :month, :day, 2, 1, 'Калужская обл.', "
                                      "'100%_Ёлкино')"),
                       {{QStringLiteral("person"), second},
                        {QStringLiteral("year"), moved.year()},
                        {QStringLiteral("month"), moved.month()},
                        {QStringLiteral("day"), moved.day()}});
    const QString one = QString::number(first);
    const QString two = QString::number(second);
    const auto listed = [&](const BaseCriteria& criteria) {
        registry.build(criteria);
        return registry.listedIds();
    };

    QCOMPARE(listed({}), (QStringList{one, two}));
    BaseCriteria sex;
    sex.sex = 1;
    QCOMPARE(listed(sex), QStringList{two});
    // Born on 31 December fifteen years ago: a teenager the whole year.
    BaseCriteria teenagers;
    teenagers.ageGroup = 2;
    QCOMPARE(listed(teenagers), QStringList{two});
    BaseCriteria adults;
    adults.ageGroup = 3;
    QCOMPARE(listed(adults), QStringList{one});
    // An empty OKPO code keeps nobody.
    BaseCriteria emptyOkpo;
    emptyOkpo.useOkpo = true;
    QCOMPARE(listed(emptyOkpo), QStringList());
    BaseCriteria okpo;
    okpo.useOkpo = true;
    okpo.okpo = 12345678;
    QCOMPARE(listed(okpo), (QStringList{one, two}));
    BaseCriteria organisation;
    organisation.organisation = std::pair{test::FixtureCentre, test::FixtureOrganisation + 1};
    QCOMPARE(listed(organisation), QStringList());
    organisation.organisation = std::pair{test::FixtureCentre, test::FixtureOrganisation};
    QCOMPARE(listed(organisation), (QStringList{one, two}));

    // The current address is the latest document's; patterns ignore case, "%" and "_" keep their meaning.
    BaseCriteria place;
    place.usePlace = true;
    place.oblast = QStringLiteral("%ЯНСК%");
    QCOMPARE(listed(place), QStringList{one});
    place.oblast = QStringLiteral("%");
    place.place = QStringLiteral("100!%%");
    QCOMPARE(listed(place), QStringList());  // "!" is no escape of the operator's
    place.place = QStringLiteral("100%\\_ёлкино");
    QCOMPARE(listed(place), QStringList());
    place.place = QStringLiteral("100%_ЁЛКИНО");
    QCOMPARE(listed(place), QStringList{two});
    place.place = QStringLiteral("' OR '1'='1");
    QCOMPARE(listed(place), QStringList());
}

void TestPersonLists::rebuildReplacesTheList()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 person = registry.person(ownId(1001));
    registry.build();
    BaseCriteria nobody;
    nobody.sex = 1;
    registry.build(nobody);
    QCOMPARE(registry.listedIds(), QStringList());
    registry.build();
    QCOMPARE(registry.listedIds(), QStringList{QString::number(person)});
    QVERIFY(!registry.database.data->database().inTransaction());
}

void TestPersonLists::listKindsFromTheBaseList()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const qint64 observed = registry.person(ownId(1001));
    const qint64 left = registry.person(ownId(1002), QStringLiteral("Щукин"));
    registry.coupon(observed, 2005, 0);
    registry.rows.warning(left, 2, registry.coupon(left, 2006, 1), 196, 2);
    registry.rows.warning(left, 1, Registered, 196, 1);
    registry.rows.warning(observed, 1, Registered, 191, 4);
    registry.build();
    const auto list = [&](int kind, const QList<int>& errors = {}) {
        AdditionalCriteria criteria;
        criteria.errorTypes = errors;
        return readListTable(*registry.database.data, personListQuery(*registry.database.data, kind, criteria));
    };
    const auto column = [](const ListTable& table, const char* field) {
        QStringList values;
        for (int row = 0; row < table.rowCount(); ++row)
            values << table.text(row, table.field(QString::fromUtf8(field)));
        values.sort();
        return values;
    };
    const ListTable all = list(1);
    QCOMPARE(all.fields.mid(0, 8), (QStringList{"Ид лица", "Название орг-и", "Код орг-и", "Год рег", "ОКПО", "Доп ОКПО",
                                                "Рег номер", "Фамилия"}));
    QCOMPARE(all.fields.last(), QStringLiteral("Мин ид связанного лица"));
    QCOMPARE(column(all, "Фамилия"), (QStringList{"Ёлкина", "Щукин"}));
    QCOMPARE(column(all, "Статус"), (QStringList{"Выбыл", "Состоит на учёте"}));
    QCOMPARE(column(all, "Дата рожд"), (QStringList{"17.05.1960", "17.05.1960"}));
    QCOMPARE(column(all, "Возраст"), (QStringList{"Взрослые", "Взрослые"}));
    QVERIFY(!column(all, "Название орг-и").first().isEmpty());
    // Identifiers above 2^53 come back whole.
    QCOMPARE(column(all, "Ид лица"), (QStringList{QString::number(observed), QString::number(left)}));

    const ListTable observedOnly = list(2);
    QCOMPARE(column(observedOnly, "Фамилия"), QStringList{"Ёлкина"});
    QCOMPARE(column(observedOnly, "Макс год СИСЗ"), QStringList{"2005"});
    QCOMPARE(column(list(7), "Фамилия"), QStringList{"Щукин"});
    const ListTable warned = list(13, {196, 501});
    QCOMPARE(column(warned, "Фамилия"), QStringList{"Щукин"});
    QCOMPARE(column(warned, "Ошибок"), QStringList{"3"});
}

QTEST_GUILESS_MAIN(TestPersonLists)
#include "tst_personlists.moc"
