/*
 * Checks how persons move between the segment, range 0, and its organisations. It covers the
 * numbers that moved persons, their parents and their documents receive, where oncology and
 * death-cause documents end up, that a failed move changes nothing, and how the organisation
 * table, the search and the person list drive or show moves. Each test builds a fresh registry
 * with segmentRegistry and fills it through Rows or a generated demo. It then calls movePersons or
 * a recordshift helper and reads the tables back with the SQL helpers in the anonymous namespace.
 * Several tests also compare broken links, person profiles and row counts with snapshots taken
 * before the move.
 */
#include "ShiftFixture.h"
#include "TestDatabases.h"

#include "Organisations.h"
#include "PersonMove.h"
#include "Identifiers.h"
#include "PersonSearch.h"
#include "RegistrySchema.h"
#include "core/Error.h"
#include "demo/DemoGenerator.h"

#include <QTest>

using namespace tolma;
using namespace tolma::test::shift;
using recordshift::movePersons;

namespace {

// Returns the current number of the person with this surname. The tests give their persons
// distinct surnames, so after a move this finds the renumbered row.
qint64 personBySurname(db::Database& db, const QString& surname)
{
    return single(db, QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Фамилия\" = :s"),
                  {{QStringLiteral("s"), surname}});
}

/// The record of a person's document of the given type in the named column.
qint64 recordOf(db::Database& db, qint64 person, int type, const QString& column)
{
    // The column name is spliced into the text through db::quoted, because a column cannot be a
    // bind parameter; the person and the document type are bound. The tests pair type 1 with the
    // registration column, 2 with МО, 4 with ОО and 5 with ПС.
    return single(db, QStringLiteral("SELECT %1 FROM \"Обследование\" WHERE \"Идентификатор человека\" = :p "
                                     "AND \"Тип обследования\" = :t")
                          .arg(db::quoted(column)),
                  {{QStringLiteral("p"), person}, {QStringLiteral("t"), type}});
}

// Finds the person's disease row for a document type. documentHomes uses types 2, 4 and 5 to
// follow the diseases of the coupon, oncology and death-cause documents.
qint64 diseaseOf(db::Database& db, qint64 person, int type)
{
    return single(db, QStringLiteral("SELECT \"Идентификатор\" FROM \"Заболевание\" WHERE \"Идентификатор человека\" = :p "
                                     "AND \"Тип обследования\" = :t"),
                  {{QStringLiteral("p"), person}, {QStringLiteral("t"), type}});
}

QStringList surnamesIn(db::Database& db, int organisation)
{
    // An organisation's persons are those numbered from id(organisation, 0) up to, but not
    // including, id(organisation + 1, 0).
    QSqlQuery rows = db.query(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\" WHERE \"Идентификатор\" >= :f AND "
                                             "\"Идентификатор\" < :e ORDER BY \"Фамилия\""),
                              {{QStringLiteral("f"), id(organisation, 0)}, {QStringLiteral("e"), id(organisation + 1, 0)}});
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

/// The persons' documents outside the range they belong to: a person's own
/// range, or the segment's for the forms his organisation does not edit.
QStringList misplacedDocuments(db::Database& db, int organisation, bool oncologyHome, bool deathHome)
{
    QStringList misplaced;
    // A zero value means the column is empty and is skipped. Any other value outside its home
    // range is reported with its label and number, so a failing comparison shows exactly which
    // document strayed.
    const auto expect = [&](const QString& what, qint64 value, int home) {
        if (value && !inRange(value, home))
            misplaced << QStringLiteral("%1 %2").arg(what).arg(value);
    };
    QSqlQuery rows = db.query(
        QStringLiteral("SELECT o.\"Идентификатор человека\", o.\"Идентификатор учёта\", o.\"Идентификатор МО\", "
                       "o.\"Идентификатор ОО\", o.\"Идентификатор ПС\" FROM \"Обследование\" o "
                       "WHERE o.\"Идентификатор человека\" >= :f AND o.\"Идентификатор человека\" < :e"),
        {{QStringLiteral("f"), id(organisation, 0)}, {QStringLiteral("e"), id(organisation + 1, 0)}});
    while (rows.next()) {
        expect(QStringLiteral("Учёт"), rows.value(1).toLongLong(), organisation);
        expect(QStringLiteral("МО"), rows.value(2).toLongLong(), organisation);
        // Registration and МО records always follow the person. ОО and ПС records stay with the
        // organisation only when it edits that form; otherwise they go to the segment, range 0.
        expect(QStringLiteral("ОО"), rows.value(3).toLongLong(), oncologyHome ? organisation : 0);
        expect(QStringLiteral("ПС"), rows.value(4).toLongLong(), deathHome ? organisation : 0);
    }
    QSqlQuery diseases = db.query(
        QStringLiteral("SELECT \"Идентификатор\", \"Тип обследования\" FROM \"Заболевание\" "
                       "WHERE \"Идентификатор человека\" >= :f AND \"Идентификатор человека\" < :e"),
        {{QStringLiteral("f"), id(organisation, 0)}, {QStringLiteral("e"), id(organisation + 1, 0)}});
    while (diseases.next()) {
        const int type = diseases.value(1).toInt();
        // Type 4 goes with the oncology form and type 5 with the death-cause form; any other type
        // follows the person. Example: with oncologyHome false, a type 4 disease gives kept false
        // and is expected in range 0.
        const bool kept = (type != 4 || oncologyHome) && (type != 5 || deathHome);
        expect(QStringLiteral("Заболевание"), diseases.value(0).toLongLong(), kept ? organisation : 0);
    }
    return misplaced;
}

QMap<QString, qint64> rowCounts(db::Database& db)
{
    QMap<QString, qint64> counts;
    // One count per person-data table. A move only renumbers rows, so the map taken before a move
    // must equal the one taken after it.
    for (const QString& table : schema::personDataTables())
        counts.insert(table, single(db, QStringLiteral("SELECT COUNT(*) FROM ") + db::quoted(table)));
    return counts;
}

} // namespace

// Slots with a _data companion run once for each backend, taken from test::backendNames or
// test::addBackendData.
class TestRecordShift : public QObject {
    Q_OBJECT

private slots:
    // New numbers start at the range's first number or after its highest;
    // parents come after the listed persons and their child link follows.
    void numbering_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qint64>("existing");
        QTest::addColumn<qint64>("first");
        for (const QString& backend : test::backendNames()) {
            // An existing value of -1 leaves organisation 1 empty, so numbering starts at 0. A
            // value of 41 puts a person at id(1, 41), so new numbers start at 42.
            QTest::newRow(qPrintable(QStringLiteral("пустой диапазон/") + backend)) << backend << qint64(-1) << qint64(0);
            QTest::newRow(qPrintable(QStringLiteral("непустой диапазон/") + backend)) << backend << qint64(41) << qint64(42);
        }
    }
    void numbering()
    {
        QFETCH(QString, backend);
        QFETCH(qint64, existing);
        QFETCH(qint64, first);
        auto db = segmentRegistry(backend);
        Rows rows(*db);
        if (existing >= 0)
            rows.person(id(1, existing), QStringLiteral("Старожил"));
        rows.person(id(0, 5), QStringLiteral("Ёжиков"));
        rows.person(id(0, 9), QStringLiteral("Щёкин"));
        // This parent row points at its child id(0, 5). Moving Ёжиков therefore brings the parent
        // along, and its child column has to be renumbered too.
        rows.person(id(0, 3), QStringLiteral("Ёжиков-отец"), id(0, 5));
        rows.person(id(0, 4), QStringLiteral("Чужой"));
        rows.warning(id(0, 5));
        // Чужой is not listed and is only linked from Щёкин, so he keeps id(0, 4) while the link's
        // first side is renumbered.
        rows.link(id(0, 9), id(0, 4));

        NoProgress progress;
        // The persons are listed as 9 then 5, yet id(0, 5) is expected to get the first number.
        // With first 42, the moved persons become id(1, 42) and id(1, 43), and the parent gets
        // id(1, 44) even though its old number, 3, is lower.
        const auto summary = movePersons(*db, 1, QList<qint64>{id(0, 9), id(0, 5)}, progress);
        QCOMPARE(summary.persons, 2);
        QCOMPARE(summary.parents, 1);
        QCOMPARE(summary.movedPersons, (QList<qint64>{id(1, first), id(1, first + 1)}));
        QCOMPARE(personBySurname(*db, QStringLiteral("Ёжиков")), id(1, first));
        QCOMPARE(personBySurname(*db, QStringLiteral("Щёкин")), id(1, first + 1));
        QCOMPARE(personBySurname(*db, QStringLiteral("Ёжиков-отец")), id(1, first + 2));
        QCOMPARE(single(*db, QStringLiteral("SELECT \"Идентификатор ребёнка\" FROM \"Человек\" WHERE \"Фамилия\" = 'Ёжиков-отец'")),
                 id(1, first));
        QCOMPARE(personBySurname(*db, QStringLiteral("Чужой")), id(0, 4));
        QCOMPARE(single(*db, QStringLiteral("SELECT \"Идентификатор человека\" FROM \"Предупреждение\"")), id(1, first));
        QCOMPARE(single(*db, QStringLiteral("SELECT \"Идентификатор человека 1\" FROM \"Идентификационная связь\"")),
                 id(1, first + 1));
    }

    // Which documents follow the person: the target keeps oncology and
    // death-cause documents only when it edits that form; otherwise they
    // belong to the segment, wherever they were before.
    void documentHomes_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("oncologyHome");
        QTest::addColumn<int>("deathHome");
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* name, int source, int target, int oncology, int death) {
                QTest::newRow(qPrintable(QString::fromUtf8(name) + QLatin1Char('/') + backend))
                    << backend << source << target << oncology << death;
            };
            row("без СОЗ и СПС: остаются в сегменте", 0, 1, 0, 0);
            row("СОЗ и СПС переходят", 0, 2, 2, 2);
            row("только СОЗ переходит", 0, 3, 3, 0);
            row("назад в сегмент: всё в сегменте", 1, 0, 0, 0);
            row("из редактирующей в нередактирующую: в сегмент", 2, 1, 0, 0);
        }
    }
    void documentHomes()
    {
        QFETCH(QString, backend);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(int, oncologyHome);
        QFETCH(int, deathHome);
        auto db = segmentRegistry(backend);
        Rows rows(*db);
        // Organisation 1 edits neither form, so its persons' oncology and death-cause documents
        // live in the segment. For sources 0 and 2 they start in the source's own range.
        const int sourceKeeps = source == 1 ? 0 : source;
        const qint64 person = id(source, 7);
        rows.person(person, QStringLiteral("Ёлкин"));
        rows.registration(person, id(source, 7), 12345678, 501);
        rows.coupon(person, id(source, 7), id(source, 70));
        rows.oncology(person, id(sourceKeeps, 7), id(sourceKeeps, 71));
        rows.deathCause(person, id(sourceKeeps, 8), id(sourceKeeps, 72));
        // Snapshot of the person profiles, compared after the move to show that renumbering lost
        // no content.
        const auto profiles = personProfiles(*db);

        NoProgress progress;
        movePersons(*db, target, QList<qint64>{person}, progress);
        const qint64 moved = personBySurname(*db, QStringLiteral("Ёлкин"));
        QVERIFY(inRange(moved, target));
        // Registration (type 1), coupon (type 2) and the type 2 disease always end up in the
        // target's range.
        QVERIFY(inRange(recordOf(*db, moved, 1, QStringLiteral("Идентификатор учёта")), target));
        QVERIFY(inRange(recordOf(*db, moved, 2, QStringLiteral("Идентификатор МО")), target));
        QVERIFY(inRange(diseaseOf(*db, moved, 2), target));
        // Example: from source 0 to target 1, the oncology home 0 equals sourceKeeps 0, so the
        // card keeps id(0, 7). From source 2 to target 1, the home changes from 2 to 0, so the
        // card gets a new number.
        const qint64 oncology = recordOf(*db, moved, 4, QStringLiteral("Идентификатор ОО"));
        const qint64 death = recordOf(*db, moved, 5, QStringLiteral("Идентификатор ПС"));
        QVERIFY2(inRange(oncology, oncologyHome), qPrintable(QString::number(oncology)));
        QVERIFY(inRange(diseaseOf(*db, moved, 4), oncologyHome));
        QVERIFY2(inRange(death, deathHome), qPrintable(QString::number(death)));
        QVERIFY(inRange(diseaseOf(*db, moved, 5), deathHome));
        // A document already where it belongs keeps its number.
        if (oncologyHome == sourceKeeps)
            QCOMPARE(oncology, id(sourceKeeps, 7));
        QCOMPARE(test::shift::brokenLinks(*db), QStringList());
        QCOMPARE(personProfiles(*db), profiles);
    }

    // A whole generated registry: part of the segment goes to an
    // organisation and back; nobody is lost or doubled, every link holds.
    void generatedRegistryRoundTrip_data() { test::addBackendData(); }
    void generatedRegistryRoundTrip()
    {
        QFETCH(QString, backend);
        auto db = segmentRegistry(backend);
        demo::DemoOptions options;
        options.persons = 120;
        options.seed = 23;
        NoProgress progress;
        demo::generateDemo(*db, options, progress);
        const auto profiles = personProfiles(*db);
        const auto counts = rowCounts(*db);
        // Selects the segment's persons whose number is divisible by 3. It is passed as a bound
        // query for the move to run, not as a list of numbers.
        const db::BoundSql third{QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Идентификатор\" >= :a "
                                                "AND \"Идентификатор\" < :b AND \"Идентификатор\" % 3 = 0"),
                                 {{QStringLiteral("a"), id(0, 0)}, {QStringLiteral("b"), id(1, 0)}}};
        const qint64 segmentBefore = surnamesIn(*db, 0).size();
        // Counts the same selection by wrapping its text as a subquery with the same binds. More
        // than 10 are required, so the round trip moves a real share of the registry.
        const qint64 selected = single(*db, QStringLiteral("SELECT COUNT(*) FROM (%1) s").arg(third.text), third.binds);
        QVERIFY(selected > 10);

        const auto there = movePersons(*db, 2, third, progress);
        QCOMPARE(there.persons, selected);
        QVERIFY(there.documents > there.persons);
        QCOMPARE(test::shift::brokenLinks(*db), QStringList());
        QCOMPARE(personProfiles(*db), profiles);
        QCOMPARE(rowCounts(*db), counts);
        // Organisation 2 edits both forms, so every document of its persons must sit in its own
        // range.
        QCOMPARE(misplacedDocuments(*db, 2, true, true), QStringList());
        // The segment loses the selected persons and the parents moved with them. For example, 100
        // segment persons with 30 selected and 4 parents would leave 66.
        QCOMPARE(surnamesIn(*db, 0).size(), segmentBefore - selected - there.parents);

        // Moves every person of organisation 2 back. The segment edits everything, so all their
        // documents must then lie in range 0.
        movePersons(*db, 0, recordshift::personsOf(Centre, 2), progress);
        QCOMPARE(surnamesIn(*db, 2), QStringList());
        QCOMPARE(test::shift::brokenLinks(*db), QStringList());
        QCOMPARE(personProfiles(*db), profiles);
        QCOMPARE(rowCounts(*db), counts);
        QCOMPARE(misplacedDocuments(*db, 0, true, true), QStringList());
    }

    // A failure half-way (the record table's range is full after persons and
    // diseases were renumbered) leaves every row as it was and says why.
    void failureLeavesEverythingAsBefore_data() { test::addBackendData(); }
    void failureLeavesEverythingAsBefore()
    {
        QFETCH(QString, backend);
        auto db = segmentRegistry(backend);
        Rows rows(*db);
        rows.person(id(0, 1), QStringLiteral("Ёлкин"));
        rows.registration(id(0, 1), id(0, 1), 12345678, 1);
        rows.coupon(id(0, 1), id(0, 1), id(0, 1));
        rows.person(id(1, 1), QStringLiteral("Берёзкин"));
        // Puts organisation 1's registration record at the top of its range. New record numbers
        // come after the highest, so the moved registration has no free number left.
        rows.registration(id(1, 1), id(1, 0) + schema::OrganisationFactor - 1, 12345678, 2);
        const auto before = personContent(*db);

        NoProgress progress;
        try {
            movePersons(*db, 1, QList<qint64>{id(0, 1)}, progress);
            QFAIL("the move must fail");
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(QStringLiteral("«Учёт»")), qPrintable(error.message()));
        }
        // The move's transaction must have been rolled back rather than left open.
        QVERIFY(!db->inTransaction());
        QCOMPARE(personContent(*db), before);
        // The embedded engine moves with the foreign keys off; they are on again.
        if (backend == QLatin1String("sqlite"))
            QCOMPARE(single(*db, QStringLiteral("PRAGMA foreign_keys")), 1);
        // The connection goes on working: the person moves to another organisation.
        QCOMPARE(movePersons(*db, 2, QList<qint64>{id(0, 1)}, progress).persons, 1);
        // Organisation 2 has no persons yet, so the moved person takes its range's first number.
        QCOMPARE(personBySurname(*db, QStringLiteral("Ёлкин")), id(2, 0));
    }

    // A record shared with a person who stays (older data) is renumbered
    // with the moved person's documents and both still point at it: the
    // move carries what the cascades would carry.
    void sharedRecordFollowsEverywhere_data() { test::addBackendData(); }
    void sharedRecordFollowsEverywhere()
    {
        QFETCH(QString, backend);
        auto db = segmentRegistry(backend);
        Rows rows(*db);
        rows.person(id(0, 1), QStringLiteral("Ёлкин"));
        rows.registration(id(0, 1), id(0, 1), 12345678, 1);
        rows.person(id(0, 2), QStringLiteral("Щёткина"));
        // Inserted directly with only the record column filled, so Щёткина's examination shares
        // record id(0, 1) with Ёлкин's registration.
        db->exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                "\"Идентификатор учёта\") VALUES (:p, 2002, 1, 9, 1, :r)"),
                 {{QStringLiteral("p"), id(0, 2)}, {QStringLiteral("r"), id(0, 1)}});

        NoProgress progress;
        movePersons(*db, 2, QList<qint64>{id(0, 1)}, progress);
        const qint64 record = recordOf(*db, id(2, 0), 1, QStringLiteral("Идентификатор учёта"));
        // Ёлкин is the only person moved into empty organisation 2, so he becomes id(2, 0). The
        // shared record likewise takes the first number of that range's record table.
        QCOMPARE(record, id(2, 0));
        QCOMPARE(recordOf(*db, id(0, 2), 1, QStringLiteral("Идентификатор учёта")), record);
        QCOMPARE(test::shift::brokenLinks(*db), QStringList());
    }

    void organisationTable_data() { test::addBackendData(); }
    void organisationTable()
    {
        QFETCH(QString, backend);
        auto db = segmentRegistry(backend);
        Rows rows(*db);
        rows.person(id(1, 4), QStringLiteral("Ёлкин"));
        rows.registration(id(1, 4), id(1, 4), 12345678, 1);
        // The oncology card and its disease lie in the segment's range, because organisation 1
        // does not edit that form yet.
        rows.oncology(id(1, 4), id(0, 9), id(0, 9));
        recordshift::OrganisationTable table(*db);

        // The new organisation receives id 4, after the three the registry already has, and is
        // tied to Centre as its subordinate.
        const auto added = table.add({0, QStringLiteral("Медсанчасть «Ёж»"), QStringLiteral("МЁ"), 1, 0});
        QCOMPARE(added.id, 4);
        QCOMPARE(table.list().size(), 4);
        QCOMPARE(single(*db, QStringLiteral("SELECT \"Идентификатор РЦ\" FROM \"Подчинённые организации\" "
                                            "WHERE \"Идентификатор организации\" = 4")),
                 Centre);

        recordshift::Organisation wrong = table.list().first();
        wrong.editsDeathCause = 2;
        try {
            // An edit flag outside 0 and 1 is refused with an Error naming the field.
            table.update(wrong);
            QFAIL("a flag of 2 must be refused");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Недопустимое значение в поле \"Редактирование формы СПС\""));
        }

        // From now on organisation 1 edits СОЗ: the oncology card comes over.
        recordshift::Organisation first = table.list().first();
        first.editsOncology = 1;
        // The update re-homes existing documents: the segment-held card and its disease move into
        // organisation 1's range.
        table.update(first);
        const qint64 person = personBySurname(*db, QStringLiteral("Ёлкин"));
        QVERIFY(inRange(person, 1));
        QVERIFY(inRange(recordOf(*db, person, 4, QStringLiteral("Идентификатор ОО")), 1));
        QVERIFY(inRange(diseaseOf(*db, person, 4), 1));
        // Organisation 1 holds exactly one person, Ёлкин.
        QCOMPARE(table.personCount(1), 1);

        // Removing organisation 1 sends its person back to the segment, together with every
        // document.
        table.remove(1);
        QCOMPARE(table.list().size(), 3);
        QVERIFY(inRange(personBySurname(*db, QStringLiteral("Ёлкин")), 0));
        QCOMPARE(misplacedDocuments(*db, 0, true, true), QStringList());
        QCOMPARE(test::shift::brokenLinks(*db), QStringList());
    }

    // The search moves exactly the segment's persons that meet every criterion.
    void search_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("criteria");
        QTest::addColumn<QStringList>("moved");
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* name, int criteria, const QStringList& moved) {
                QTest::newRow(qPrintable(QString::fromUtf8(name) + QLatin1Char('/') + backend)) << backend << criteria << moved;
            };
            // Ёжикова, born in 2016, is 10 in the search's year 2026 and counts as a child. Чужая,
            // born in 2017, belongs to organisation 1, and no search may take her.
            row("только возраст: дети", 0, {QStringLiteral("Ёжикова")});
            // ОКПО 12345678 with numbers 10 to 20 takes Ёлкин (10) and Щукин (20), so both bounds
            // are inclusive. Ёжикова's 15 lies in range, but her ОКПО differs.
            row("ОКПО и номера", 1, {QStringLiteral("Ёлкин"), QStringLiteral("Щукин")});
            // The pattern Ёлк% matches Ёлкино but not Щукин's Елкино, so ё and е are treated as
            // different letters.
            row("населённый пункт с ё", 2, {QStringLiteral("Ёлкин")});
            // Category 3 with postcodes 615000 to 625000 takes Щукин at 620000. Ёлкин's postcodes
            // are 600000 and 610000, and Ёжикова has no address at all.
            row("категория и индекс", 3, {QStringLiteral("Щукин")});
        }
    }
    void search()
    {
        QFETCH(QString, backend);
        QFETCH(int, criteria);
        QFETCH(QStringList, moved);
        auto db = segmentRegistry(backend);
        Rows rows(*db);
        rows.person(id(0, 1), QStringLiteral("Ёлкин"));
        rows.registration(id(0, 1), id(0, 1), 12345678, 10, 1);
        rows.address(id(0, 1), 1999, 600000, QStringLiteral("Брянская обл."), QStringLiteral("Старое"));
        rows.address(id(0, 1), 2005, 610000, QStringLiteral("Брянская обл."), QStringLiteral("Ёлкино"));
        rows.person(id(0, 2), QStringLiteral("Щукин"));
        rows.registration(id(0, 2), id(0, 2), 12345678, 20, 3);
        rows.address(id(0, 2), 2005, 620000, QStringLiteral("Брянская обл."), QStringLiteral("Елкино"));
        rows.person(id(0, 3), QStringLiteral("Ёжикова"), 0, QDate(2016, 1, 1));
        rows.registration(id(0, 3), id(0, 3), 87654321, 15, 3);
        rows.person(id(1, 4), QStringLiteral("Чужая"), 0, QDate(2017, 1, 1));
        rows.registration(id(1, 4), id(1, 4), 12345678, 12, 3);

        recordshift::SearchCriteria search;
        // Ages are counted against this fixed year, so the expected children do not depend on
        // today's date.
        search.currentYear = 2026;
        switch (criteria) {
        case 0:
            search.ageGroup = 0;
            break;
        case 1:
            search.okpo = 12345678;
            search.registration = recordshift::NumberRange{10, 20};
            break;
        case 2:
            search.place = recordshift::PlacePatterns{QStringLiteral("Брян%"), QStringLiteral("%"), QStringLiteral("Ёлк%")};
            break;
        default:
            search.category = 3;
            search.postcode = recordshift::NumberRange{615000, 625000};
        }
        NoProgress progress;
        movePersons(*db, 2, recordshift::searchSelection(*db, search), progress);
        // surnamesIn returns names ordered by surname, so the expectation is sorted as well.
        moved.sort();
        QCOMPARE(surnamesIn(*db, 2), moved);
        // A move to organisation 2 never touches organisation 1's person.
        QCOMPARE(surnamesIn(*db, 1), QStringList{QStringLiteral("Чужая")});
    }

    void personRowsShowCurrentAddress()
    {
        auto db = segmentRegistry(QStringLiteral("sqlite"));
        Rows rows(*db);
        rows.person(id(0, 1), QStringLiteral("Ёлкин"));
        rows.registration(id(0, 1), id(0, 1), 12345678, 10, 3);
        // The registration carries 3 and this categorisation row carries 2; minCategory is
        // expected to report the smaller value, 2.
        db->exec(QStringLiteral("INSERT INTO \"Категоризация\" VALUES (:u, 2, NULL, NULL, NULL)"), {{QStringLiteral("u"), id(0, 1)}});
        rows.address(id(0, 1), 1999, 600000, QStringLiteral("Брянская обл."), QStringLiteral("Старое"));
        rows.address(id(0, 1), 2005, 610000, QStringLiteral("Брянская обл."), QStringLiteral("Ёлкино"));
        const auto list = recordshift::personRows(*db, 0);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().id, id(0, 1));
        // The 2005 address is shown rather than the 1999 one.
        QCOMPARE(list.first().place, QStringLiteral("Ёлкино"));
        QCOMPARE(list.first().minCategory.toInt(), 2);
        // Organisation 1 has no persons here, so its list is empty.
        QVERIFY(recordshift::personRows(*db, 1).isEmpty());
    }

};

// No widgets are used, so the suite runs without a GUI application.
QTEST_GUILESS_MAIN(TestRecordShift)
#include "tst_recordshift.moc"
