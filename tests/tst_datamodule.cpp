/*
 * Tests the data module `TdmData` against each database backend, using a fresh program folder that
 * `test::programFolder` builds per test. The tests cover opening through the program settings,
 * reading the version text, connection failures, work-table suffixes, reconnecting, allocating
 * identifiers, truncating tables, reading people and document sections, naming organisations and
 * searching dictionaries. Tests that only read share one module per backend, built lazily by
 * `sharedModule`. That module is filled by the helpers in the anonymous namespace, which write
 * rows through `ExecTableStatement` with parallel lists of columns, text values and type codes.
 * Data-driven tests name their rows "<backend>/<case>" through `backendRow`.
 */
#include "Dictionaries.h"
#include "Identifiers.h"
#include "RegistrySchema.h"
#include "ProgramFolder.h"
#include "TestDatabases.h"
#include "config/ConnectionString.h"
#include "data/TdmData.h"
#include "data/WorkTableSuffix.h"
#include "ini/IniFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using entry::StatementKind;
using entry::TdmData;

namespace {

// Composes a fixture identifier from the fixture centre and organisation and the given sequence.
// Every fixture row therefore lies in one organisation, and rows differ only by sequence.
qint64 fixtureId(qint64 sequence)
{
    return schema::composeIdentifier(test::FixtureCentre, test::FixtureOrganisation, sequence);
}

// Sequences 1 to 5 are fixed here. Sequence 6 is the coupon's medical examination record, and 9
// and 10 are its diagnoses. `ReadPerson(fixtureId(999))` relies on no row having sequence 999.
const qint64 PersonId = fixtureId(1);
const qint64 MotherId = fixtureId(2);
const qint64 FatherId = fixtureId(3);
const qint64 OrphanId = fixtureId(4);
const qint64 RegistrationId = fixtureId(5);
// Fields follow the order `insertDocument` writes them: person, year, month, day, type. So the
// registration card is type 1 dated 2 March 1995, and the coupon is type 2 dated 1 June 2021.
const entry::DocumentKey RegistrationCard{PersonId, 1995, 3, 2, 1};
const entry::DocumentKey Coupon{PersonId, 2021, 6, 1, 2};
// Name the tests expect in "Собственные данные" of every test folder. Both `reconnectKeepsWorking`
// and the organisation-name rows compare against it.
const QString OwnName = QStringLiteral("Тестовый РЦ «Ёлочка»");

// `ExecTableStatement` takes every value as text, so identifiers and key parts are passed as
// decimal strings.
QString id(qint64 value) { return QString::number(value); }

// Each call opens a separate module on the folder's database. `readsVersionText` uses this to make
// its change through one module and read it back through a fresh one.
std::unique_ptr<TdmData> openDataModule(const test::ProgramFolder& folder)
{
    return std::make_unique<TdmData>(folder.dir.path(), folder.databaseName);
}

// The three lists are parallel: one value and one type code per column. A failed `QCOMPARE` here
// returns only from this helper, so the calling test keeps running after the failure is recorded.
void insert(TdmData& data, const QString& table, const QStringList& columns, const QStringList& values,
            const QStringList& types)
{
    QCOMPARE(data.ExecTableStatement(StatementKind::Insert, table, columns, values, types), 1);
}

// Type code "n" repeated `count` times, for runs of numeric columns.
QStringList numbers(qsizetype count) { return QStringList(count, QStringLiteral("n")); }

// Writes one "Обследование" row keyed by the five parts of `key`, pointing through `recordColumn`
// at the record it documents. The types are six "n" for the key and the record, then "c" for the
// filler's name.
void insertDocument(TdmData& data, const entry::DocumentKey& key, const QString& recordColumn, qint64 record,
                    const QString& filler)
{
    insert(data, QStringLiteral("Обследование"),
           {QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
            QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
            QStringLiteral("Тип обследования"), recordColumn, QStringLiteral("ФИО заполнившего")},
           {id(key.person), id(key.year), id(key.month), id(key.day), id(key.type), id(record), filler},
           numbers(6) << QStringLiteral("c"));
}

// Section tables repeat the document key and add a subtype. `sectionValues` must yield values in
// this same column order.
QStringList sectionColumns(const QStringList& more)
{
    return QStringList{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                       QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                       QStringLiteral("Тип обследования"), QStringLiteral("Подтип обследования")}
        + more;
}

// Values matching `sectionColumns`: the five key parts and the subtype, followed by `more`.
QStringList sectionValues(const entry::DocumentKey& key, int subtype, const QStringList& more)
{
    return QStringList{id(key.person), id(key.year), id(key.month), id(key.day), id(key.type), id(subtype)} + more;
}

/// A person with both parents, a registration card with an address, and a
/// coupon with two diagnoses of one section; written through the builder.
void insertPersonFixture(TdmData& data)
{
    // Person columns; the birth date has type "d" and the insurance number has type "s".
    const QStringList personColumns{QStringLiteral("Идентификатор"), QStringLiteral("Фамилия"),
                                    QStringLiteral("Прежняя фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"),
                                    QStringLiteral("Пол"), QStringLiteral("Дата рождения"), QStringLiteral("СНИЛС")};
    const QStringList personTypes{QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("c"),
                                  QStringLiteral("c"), QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("s")};
    insert(data, QStringLiteral("Человек"), personColumns,
           {id(PersonId), QStringLiteral("Ёлкина"), QStringLiteral("Щукина"), QStringLiteral("Алёна"),
            QStringLiteral("Петровна"), QStringLiteral("2"), QStringLiteral("05.03.1986"), QStringLiteral("123-456-789 01")},
           personTypes);
    // The orphan gets empty strings and input masks holding only separators.
    // `readsPersonAndParents` expects these to read back as a null birth date and an empty
    // insurance number.
    insert(data, QStringLiteral("Человек"), personColumns,
           {id(OrphanId), QStringLiteral("Ёжиков"), QString(), QStringLiteral("Пётр"), QString(), QStringLiteral("1"),
            QStringLiteral("  .  .    "), QStringLiteral("   -   -      ")},
           personTypes);
    // Each parent row points at the child through "Идентификатор ребёнка". Sex 2 marks the mother
    // and sex 1 the father, which is how `ReadPerson` fills `motherId` and `fatherId` in the test.
    for (const auto& [parent, sex] : {std::pair{MotherId, 2}, std::pair{FatherId, 1}})
        insert(data, QStringLiteral("Человек"),
               {QStringLiteral("Идентификатор"), QStringLiteral("Пол"), QStringLiteral("Идентификатор ребёнка")},
               {id(parent), id(sex), id(PersonId)}, numbers(3));
    // The additional OKPO code is written as an empty string, and `ReadRegistration` is expected
    // to report it as zero.
    insert(data, QStringLiteral("Учёт"),
           {QStringLiteral("Идентификатор"), QStringLiteral("Взят впервые"), QStringLiteral("Код ОКПО"),
            QStringLiteral("Дополнительный код ОКПО"), QStringLiteral("Регистрационный номер")},
           {id(RegistrationId), QStringLiteral("1"), QStringLiteral("12345678"), QStringLiteral(""), QStringLiteral("4242")},
           numbers(5));
    // The registration card links to the "Учёт" row through "Идентификатор учёта".
    insertDocument(data, RegistrationCard, QStringLiteral("Идентификатор учёта"), RegistrationId,
                   QStringLiteral("Иванова Ё. Ё."));
    // Address under subtype 1 of the registration card. The types are seven "n" (six key columns
    // and the postcode), then c, c, c, n, n, c, c for the remaining columns. No rural council is
    // written, so it reads back empty.
    insert(data, QStringLiteral("Место жительства"),
           sectionColumns({QStringLiteral("Почтовый индекс"), QStringLiteral("Субъект РФ или СССР"), QStringLiteral("Район"),
                           QStringLiteral("Населённый пункт"), QStringLiteral("Код ТЕРСОН пункта"),
                           QStringLiteral("Код ОКТМО пункта"), QStringLiteral("Улица"), QStringLiteral("Дом корпус квартира")}),
           sectionValues(RegistrationCard, 1,
                         {QStringLiteral("243020"), QStringLiteral("Брянская обл."), QStringLiteral("Новозыбковский"),
                          QStringLiteral("Новозыбков"), QStringLiteral("1521480100100"), QStringLiteral("15614401101"),
                          QStringLiteral("Ленина"), QStringLiteral("д. 5, кв. 7")}),
           numbers(7) << QStringLiteral("c") << QStringLiteral("c") << QStringLiteral("c") << QStringLiteral("n")
                      << QStringLiteral("n") << QStringLiteral("c") << QStringLiteral("c"));
    // The medical examination record must exist because the coupon document points at it through
    // "Идентификатор МО".
    insert(data, QStringLiteral("Медицинское обследование"), {QStringLiteral("Идентификатор")}, {id(fixtureId(6))}, numbers(1));
    insertDocument(data, Coupon, QStringLiteral("Идентификатор МО"), fixtureId(6), QStringLiteral("Петров"));
    // Two diagnoses in subtype 10, inserted as id 10 (E04.1) and then id 9 (I20.8).
    // `readsDocumentSections` expects id 9, so the reader's choice does not follow insert order.
    for (const qint64 disease : {fixtureId(10), fixtureId(9)})
        insert(data, QStringLiteral("Заболевание"),
               QStringList{QStringLiteral("Идентификатор")}
                   + sectionColumns({QStringLiteral("Код заболевания"), QStringLiteral("Дата выявления Год"),
                                     QStringLiteral("Текст диагноза")}),
               QStringList{id(disease)}
                   + sectionValues(Coupon, 10,
                                   {disease == fixtureId(9) ? QStringLiteral("I20.8") : QStringLiteral("E04.1"),
                                    QStringLiteral("2020"), QStringLiteral("Стенокардия «ёмкая»")}),
               numbers(7) << QStringLiteral("c") << QStringLiteral("n") << QStringLiteral("c"));
}

// Writes directly through the database with named binds rather than through the data module.
// Centre 93 with organisation 7 duplicates the fixture organisation, and centre 5 tests a
// one-digit centre.
void insertSubordinates(db::Database& db)
{
    const struct {
        int centre;
        int organisation;
        const char* name;
    } rows[] = {{93, 12, "Филиал «Щёлково»"}, {5, 12, "Центр №5 Ёлкино"}, {93, 7, "Двойник своей организации"}};
    for (const auto& row : rows)
        db.exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" (\"Идентификатор РЦ\", \"Идентификатор организации\", "
                               "\"Название организации\") VALUES (:c, :o, :n)"),
                {{QStringLiteral("c"), row.centre}, {QStringLiteral("o"), row.organisation},
                 {QStringLiteral("n"), QString::fromUtf8(row.name)}});
}

/// A data row named "<backend>/<case>" whose first column is the backend.
QTestData& backendRow(const QString& backend, const char* name)
{
    // The backend goes into the row name and the first data column; callers stream the remaining
    // columns in declaration order.
    return QTest::newRow(qPrintable(backend + QLatin1Char('/') + QString::fromUtf8(name))) << backend;
}

} // namespace

// Each slot is a test case, and a matching `_data` slot supplies its rows. Reading tests go
// through `sharedModule`, while tests that change the database or the connection open their own
// folder.
class TestDataModule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One row per backend, carrying the "backend" column.
    void opensThroughProgramSettings_data() { test::addBackendData(); }
    void opensThroughProgramSettings()
    {
        QFETCH(QString, backend);
        const auto folder = test::programFolder(backend);
        const auto data = openDataModule(*folder);
        // The module reports the stored schema version cut to at most 20 characters.
        QCOMPARE(data->databaseVersion(), schema::schemaVersion().left(20));
        // Parses the connection string the module actually used and checks it against the
        // parameters the folder was created with.
        const db::ConnectionParams used = config::parseConnectionString(data->connectionString());
        QCOMPARE(used.sqliteFile, folder->params.sqliteFile);
        QCOMPARE(used.database, folder->params.database);
        QCOMPARE(used.password, folder->params.password);
        bool numeric = false;
        const int suffix = data->workTableSuffix().toInt(&numeric);
        // A drawn suffix is a decimal number from 0 to 998.
        QVERIFY(numeric && suffix >= 0 && suffix <= 998);
        // The lower-case marker is replaced with "_Temp_" followed by the module's suffix.
        QCOMPARE(data->withSuffix(QStringLiteral("DROP TABLE _temp_PersList")),
                 QStringLiteral("DROP TABLE _Temp_%1PersList").arg(data->workTableSuffix()));
    }

    // Each case has a statement that changes "Версия", an optional bound value, and the text
    // `databaseVersion` should then report.
    void readsVersionText_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString update = QStringLiteral("UPDATE \"Версия\" SET \"БД\" = :v");
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* name) -> QTestData& { return backendRow(backend, name); };
            row("short") << update << QStringLiteral("2.1 Ёлка") << QStringLiteral("2.1 Ёлка");
            // Characters are counted, not bytes: "Версия ёЁ 2025.01 сб" is 6+1+2+1+7+1+2 = 20
            // characters, even though the Cyrillic letters take two bytes each in UTF-8.
            row("cut to twenty") << update << QStringLiteral("Версия ёЁ 2025.01 сборка 1234567890")
                                 << QStringLiteral("Версия ёЁ 2025.01 сб");
            // A missing row and a missing table both give a null string rather than an exception.
            row("no row") << QStringLiteral("DELETE FROM \"Версия\"") << QString() << QString();
            row("no table") << QStringLiteral("DROP TABLE \"Версия\"") << QString() << QString();
        }
    }
    void readsVersionText()
    {
        QFETCH(QString, backend);
        QFETCH(QString, change);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const auto folder = test::programFolder(backend);
        // The bind ":v" is passed only when a value is stored; the DELETE and DROP cases run
        // without binds.
        openDataModule(*folder)->ExecMyQuery(change, stored.isNull() ? db::Binds() : db::Binds{{QStringLiteral("v"), stored}});
        QCOMPARE(openDataModule(*folder)->databaseVersion(), expected);
    }

    // Each row sets a server and a database name that cannot be connected to. The third row is
    // added only when `TOLMA_TEST_PG` names a reachable server, and then asks it for a database
    // that does not exist.
    void connectionFailureIsDbError_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("database");
        QTest::addRow("embedded file out of reach") << QStringLiteral("/proc/нет такой папки") << QStringLiteral("TOLMA");
        QTest::addRow("malformed server address") << QStringLiteral("postgresql://:0") << QStringLiteral("TOLMA");
        if (!qEnvironmentVariableIsEmpty("TOLMA_TEST_PG")) {
            const QString target = qEnvironmentVariable("TOLMA_TEST_PG");
            QTest::addRow("server database missing") << QStringLiteral("postgresql://") + target
                                                     << QStringLiteral("нет_такой_базы_ёж");
        }
    }
    void connectionFailureIsDbError()
    {
        QFETCH(QString, server);
        QFETCH(QString, database);
        QTemporaryDir folder;
        db::ConnectionParams login;
        // The login comes from the environment, falling back to user "postgres" and an empty
        // password.
        login.user = qEnvironmentVariable("TOLMA_TEST_PG_USER", QStringLiteral("postgres"));
        login.password = qEnvironmentVariable("TOLMA_TEST_PG_PASSWORD");
        test::writeIni(folder.path(), server, database, login);
        try {
            // The database name passed is empty, so the connection comes from the ini file written
            // just above. The constructor must throw; reaching `QFAIL` means it connected.
            TdmData data(folder.path(), QString());
            QFAIL("connected");
        } catch (const db::DbError& error) {
            // The error must carry the driver's own message.
            QVERIFY(!error.driverText().isEmpty());
        }
    }

    // `applySuffix` inserts the suffix after every "_Temp_" marker, matched in any case and
    // rewritten as "_Temp_".
    void suffixesWorkTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one table") << QStringLiteral("DROP TABLE _Temp_PersList")
                                   << QStringLiteral("DROP TABLE _Temp_42PersList");
        QTest::newRow("every occurrence, any case")
            << QStringLiteral("SELECT * FROM _TEMP_Diag d JOIN _temp_DiagPriority p ON 1 = 1")
            << QStringLiteral("SELECT * FROM _Temp_42Diag d JOIN _Temp_42DiagPriority p ON 1 = 1");
        QTest::newRow("Cyrillic name") << QStringLiteral("\"_Temp_ТекущееМестоЖительства\"")
                                       << QStringLiteral("\"_Temp_42ТекущееМестоЖительства\"");
        // The inserted suffix is not scanned again, so two touching markers each receive exactly
        // one suffix.
        QTest::newRow("adjacent markers") << QStringLiteral("_Temp__Temp_") << QStringLiteral("_Temp_42_Temp_42");
        // "_Tem_" is not a full marker, and "#" tables are left alone.
        QTest::newRow("no marker") << QStringLiteral("SELECT 1 FROM \"#Pers\" WHERE x = '_Tem_'")
                                   << QStringLiteral("SELECT 1 FROM \"#Pers\" WHERE x = '_Tem_'");
    }
    void suffixesWorkTables()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(entry::applySuffix(sql, QStringLiteral("42")), expected);
    }

    // Every suffix from 0 to 998 is taken except 417, with alternate spellings and table names.
    // Odd numbers use lower-case "_temp_%1Diag" and even numbers "_Temp_%1PersList". Tables
    // without a number, such as "_Temp_PersList" and "Человек", do not block anything. So 417 is
    // the only suffix that can be drawn.
    void drawnSuffixAvoidsTablesInUse()
    {
        QStringList tables{QStringLiteral("Человек"), QStringLiteral("_Temp_PersList")};
        for (int suffix = 0; suffix < 999; ++suffix) {
            if (suffix != 417)
                tables << (suffix % 2 ? QStringLiteral("_temp_%1Diag") : QStringLiteral("_Temp_%1PersList")).arg(suffix);
        }
        QCOMPARE(entry::drawWorkTableSuffix(tables), QStringLiteral("417"));
    }

    void reconnectKeepsWorking_data() { test::addBackendData(); }
    void reconnectKeepsWorking()
    {
        QFETCH(QString, backend);
        const auto folder = test::programFolder(backend);
        const auto data = openDataModule(*folder);
        data->createWorkspace(entry::Card::Coupon);
        // This query stays open across the reconnect, which must not break later calls.
        QSqlQuery& open = data->OpenMiscQuery(QStringLiteral("SELECT \"Название организации\" FROM \"Собственные данные\""));
        QVERIFY(open.next());

        data->ReconnectDatabase();
        QCOMPARE(data->Select1Value(QStringLiteral("SELECT \"Название организации\" FROM \"Собственные данные\"")), OwnName);
        // Expects exactly one affected row, with the condition given as SQL text plus its binds.
        QCOMPARE(data->UpdateOrInsert(QStringLiteral("Человек"), {QStringLiteral("Идентификатор"), QStringLiteral("Фамилия")},
                                      {id(PersonId), QStringLiteral("Ёлкина")}, {QStringLiteral("n"), QStringLiteral("c")},
                                      {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), PersonId}}}),
                 1);
        QCOMPARE(data->ReadPerson(PersonId)->surname, QStringLiteral("Ёлкина"));
        // The connection-local tables went with the old connection.
        data->createWorkspace(entry::Card::Coupon);
        data->dropWorkspace(entry::Card::Coupon);
        // The new connection has the shared functions (ci) as well.
        data->SetDictionaryTable(QStringLiteral("Код МКБ"));
        // Checks that the dictionary search runs on the new connection and matches nothing here.
        QCOMPARE(data->SearchDictionary(QStringLiteral("C"), QStringLiteral("ё")).size(), 0);
    }

    // One row per backend and table that `NextIdentifier` serves.
    void allocatesIdentifiersInsideTransaction_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        for (const QString& backend : test::backendNames()) {
            for (const char* table : {"Человек", "Учёт", "Медицинское обследование", "Онкологическое обследование",
                                      "Исследование причин смерти"})
                backendRow(backend, table) << QString::fromUtf8(table);
        }
    }
    void allocatesIdentifiersInsideTransaction()
    {
        QFETCH(QString, backend);
        QFETCH(QString, table);
        const auto folder = test::programFolder(backend);
        const auto data = openDataModule(*folder);
        // Asking for an identifier outside a transaction throws `Error`.
        QVERIFY_THROWS_EXCEPTION(Error, data->NextIdentifier(table));
        data->RollbackWork();  // nothing open: nothing happens

        data->BeginWork();
        const qint64 first = data->NextIdentifier(table);
        // On an empty table the first identifier is 93·10^16 + 7·10^11 = 930000700000000000, with
        // nothing in its lower eleven digits.
        QCOMPARE(first, 93LL * 10'000'000'000'000'000LL + 7LL * 100'000'000'000LL);
        insert(*data, table, {QStringLiteral("Идентификатор")}, {id(first)}, {QStringLiteral("n")});
        // After inserting the first identifier, the next request returns that value plus one, so
        // it sees rows written in the open transaction.
        QCOMPARE(data->NextIdentifier(table), first + 1);
        data->RollbackWork();
        // Rolling back removes the inserted row, leaving the table empty.
        QCOMPARE(data->CountRows(QStringLiteral("SELECT * FROM ") + db::quoted(table)), 0);
    }

    void truncatesOnlyWorkTables_data() { test::addBackendData(); }
    // `TruncateTable` refuses ordinary tables, names carrying quotes and extra SQL, and work
    // tables without this module's suffix. It empties only the module's own suffixed work tables
    // and its "#" workspace tables.
    void truncatesOnlyWorkTables()
    {
        QFETCH(QString, backend);
        const auto folder = test::programFolder(backend);
        const auto data = openDataModule(*folder);
        insert(*data, QStringLiteral("Человек"), {QStringLiteral("Идентификатор")}, {id(PersonId)}, {QStringLiteral("n")});
        data->ExecMyQuery(QStringLiteral("CREATE TABLE _Temp_PersList (x INTEGER)"));
        for (const QString& name : {QStringLiteral("Человек"), QStringLiteral("#Dose\"; DELETE FROM \"Человек"),
                                    QStringLiteral("_Temp_PersList")})
            QVERIFY_THROWS_EXCEPTION(Error, data->TruncateTable(name));
        // The rejected calls left the person row in place.
        QCOMPARE(data->CountRows(QStringLiteral("SELECT * FROM \"Человек\"")), 1);

        const QString own = data->withSuffix(QStringLiteral("_Temp_PersList"));
        data->ExecMyQuery(QStringLiteral("CREATE TABLE %1 (x INTEGER)").arg(db::quoted(own)));
        data->ExecMyQuery(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(db::quoted(own)));
        data->TruncateTable(own);
        QCOMPARE(data->CountRows(QStringLiteral("SELECT * FROM ") + db::quoted(own)), 0);

        // Creating the registration workspace creates "#Dose", which numbers its rows in "StrNum".
        data->createWorkspace(entry::Card::Registration);
        for (int row = 0; row < 2; ++row)
            data->ExecMyQuery(QStringLiteral("INSERT INTO \"#Dose\" (\"Dose\") VALUES ('1,0')"));
        data->TruncateTable(entry::work::Dose);
        data->ExecMyQuery(QStringLiteral("INSERT INTO \"#Dose\" (\"Dose\") VALUES ('2,0')"));
        // Two rows were inserted before truncating, so without a reset the new row would be
        // numbered 3; truncation restarts the numbering at 1.
        QCOMPARE(data->Select1Value(QStringLiteral("SELECT \"StrNum\" FROM \"#Dose\"")), QStringLiteral("1"));
    }

    void readsPersonAndParents_data() { test::addBackendData(); }
    void readsPersonAndParents()
    {
        QFETCH(QString, backend);
        TdmData& data = sharedModule(backend);
        const auto person = data.ReadPerson(PersonId);
        QVERIFY(person);
        QCOMPARE(person->surname, QStringLiteral("Ёлкина"));
        QCOMPARE(person->previousSurname, QStringLiteral("Щукина"));
        QCOMPARE(person->name, QStringLiteral("Алёна"));
        QCOMPARE(person->patronymic, QStringLiteral("Петровна"));
        QCOMPARE(person->sex, 2);
        QCOMPARE(person->birthDate, QDate(1986, 3, 5));
        QCOMPARE(person->insuranceNumber, QStringLiteral("123-456-789 01"));
        QCOMPARE(person->motherId, MotherId);
        QCOMPARE(person->fatherId, FatherId);

        const auto orphan = data.ReadPerson(OrphanId);
        QVERIFY(orphan);
        // A person with no parent rows gets zero for both parent identifiers.
        QVERIFY(!orphan->motherId && !orphan->fatherId);
        QVERIFY(orphan->birthDate.isNull());
        QVERIFY(orphan->insuranceNumber.isEmpty());
        QVERIFY(!data.ReadPerson(fixtureId(999)));

        const auto registration = data.ReadRegistration(RegistrationId);
        QVERIFY(registration);
        QCOMPARE(registration->takenFirst, 1);
        QCOMPARE(registration->okpo, 12345678);
        QVERIFY(!registration->additionalCode);
        QCOMPARE(registration->registrationNumber, 4242);
        // Identifiers are not shared across tables: a person's identifier finds no registration.
        QVERIFY(!data.ReadRegistration(PersonId));
    }

    void readsDocumentSections_data() { test::addBackendData(); }
    void readsDocumentSections()
    {
        QFETCH(QString, backend);
        TdmData& data = sharedModule(backend);
        const auto card = data.ReadDocumentRecord(RegistrationCard);
        QVERIFY(card);
        QCOMPARE(card->recordId, RegistrationId);
        QCOMPARE(card->fillerName, QStringLiteral("Иванова Ё. Ё."));
        QCOMPARE(data.ReadDocumentRecord(Coupon)->recordId, fixtureId(6));
        // The card dated one day later does not exist and reads as empty.
        QVERIFY(!data.ReadDocumentRecord({PersonId, 1995, 3, 3, 1}));
        // Type 3 with the card's date throws instead of returning empty.
        QVERIFY_THROWS_EXCEPTION(Error, data.ReadDocumentRecord({PersonId, 1995, 3, 2, 3}));

        const auto address = data.ReadAddress(RegistrationCard, 1);
        QVERIFY(address);
        QCOMPARE(address->postcode, 243020);
        QCOMPARE(address->region, QStringLiteral("Брянская обл."));
        QCOMPARE(address->district, QStringLiteral("Новозыбковский"));
        QVERIFY(address->ruralCouncil.isEmpty());
        QCOMPARE(address->settlement, QStringLiteral("Новозыбков"));
        QCOMPARE(address->tersonCode, 1521480100100LL);
        QCOMPARE(address->oktmoCode, 15614401101LL);
        QCOMPARE(address->street, QStringLiteral("Ленина"));
        QCOMPARE(address->house, QStringLiteral("д. 5, кв. 7"));
        // Only subtype 1 has an address.
        QVERIFY(!data.ReadAddress(RegistrationCard, 2));

        const auto diagnosis = data.ReadDiagnosis(Coupon, 10);
        QVERIFY(diagnosis);
        QCOMPARE(diagnosis->id, fixtureId(9));
        QCOMPARE(diagnosis->code, QStringLiteral("I20.8"));
        QCOMPARE(diagnosis->foundYear, 2020);
        // Only the year of detection was written, so month and day read as zero.
        QVERIFY(!diagnosis->foundMonth && !diagnosis->foundDay);
        QCOMPARE(diagnosis->text, QStringLiteral("Стенокардия «ёмкая»"));
        QVERIFY(!data.ReadDiagnosis(Coupon, 11));
    }

    void namesOrganisations_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("identifier");
        // A null "byPerson" means `GetOrgName` is not called for that row.
        QTest::addColumn<QString>("byText");    // GetOrgNameByIdText
        QTest::addColumn<QString>("byPerson");  // GetOrgName, for identifiers
        const QString twin = QStringLiteral("Двойник своей организации");
        const QString branch = QStringLiteral("Филиал «Щёлково»");
        const QString fifth = QStringLiteral("Центр №5 Ёлкино");
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* name) -> QTestData& { return backendRow(backend, name); };
            // The text "NULL" names the own organisation.
            row("own organisation by NULL") << QStringLiteral("NULL") << OwnName << QString();
            // The same identifier gives different names through the two calls. By text it names
            // the own organisation, while by number it names the subordinate row 93/7.
            row("own identifier first") << id(fixtureId(1)) << OwnName << twin;
            row("subordinate") << id(schema::composeIdentifier(93, 12, 1)) << branch << branch;
            row("one-digit centre") << id(schema::composeIdentifier(5, 12, 77)) << fifth << fifth;
            // An organisation missing from both tables gives an empty name by text, but
            // `GetOrgName` falls back to the own name.
            row("unknown organisation") << id(schema::composeIdentifier(93, 999, 1)) << QString() << OwnName;
            // Lower-case "null" is treated as text that is not a number, unlike "NULL" above.
            row("not a number") << QStringLiteral("null") << QString() << QString();
            row("quote in the text") << QStringLiteral("93'; DROP TABLE x") << QString() << QString();
        }
    }
    void namesOrganisations()
    {
        QFETCH(QString, backend);
        QFETCH(QString, identifier);
        QFETCH(QString, byText);
        QFETCH(QString, byPerson);
        TdmData& data = sharedModule(backend);
        QCOMPARE(data.GetOrgNameByIdText(identifier), byText);
        // `toLongLong` on these identifiers always succeeds because every row with a byPerson
        // value is numeric.
        if (!byPerson.isNull())
            QCOMPARE(data.GetOrgName(identifier.toLongLong()), byPerson);
    }

    // Each row selects a dictionary, a code prefix and a name fragment, and lists the codes
    // expected in order. Letter case is ignored, е and ё match each other in both directions, and
    // LIKE wildcards and the escape character are matched as ordinary characters.
    void searchesDictionaries_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QString icd = QStringLiteral("Код МКБ");
        const QString oktmo = QStringLiteral("Код ОКТМО");
        const QString terson = QStringLiteral("Код ТЕРСОН");
        const QStringList oesophagus{QStringLiteral("C15.0"), QStringLiteral("C15.1"), QStringLiteral("C15.2"),
                                     QStringLiteral("C15.3"), QStringLiteral("C15.4"), QStringLiteral("C15.5"),
                                     QStringLiteral("C15.8"), QStringLiteral("C15.9")};
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* name) -> QTestData& { return backendRow(backend, name); };
            row("code prefix, ordered") << icd << QStringLiteral("C15.") << QString() << oesophagus;
            row("lower-case code, name with ё") << icd << QStringLiteral("c15") << QStringLiteral("неуточнённое")
                                                << QStringList{QStringLiteral("C15.9")};
            row("е typed finds ё stored") << icd << QStringLiteral("C15") << QStringLiteral("НЕУТОЧНЕННОЕ")
                                          << QStringList{QStringLiteral("C15.9")};
            row("ё typed finds е stored") << terson << QString() << QStringLiteral("гордёевка")
                                          << QStringList{QStringLiteral("1521480100100")};
            row("numeric code prefix") << oktmo << QStringLiteral("547") << QStringLiteral("орел")
                                       << QStringList{QStringLiteral("54701000001")};
            row("percent is literal") << icd << QStringLiteral("C15") << QStringLiteral("%") << QStringList();
            row("underscore is literal") << icd << QStringLiteral("C_5") << QString() << QStringList();
            row("escape character is literal") << icd << QStringLiteral("C15!.") << QString() << QStringList();
            row("apostrophe") << icd << QString() << QStringLiteral("О'Брайен") << QStringList();
            row("nothing found") << oktmo << QStringLiteral("9") << QString() << QStringList();
        }
    }
    void searchesDictionaries()
    {
        QFETCH(QString, backend);
        QFETCH(QString, dictionary);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TdmData& data = sharedModule(backend);
        data.SetDictionaryTable(dictionary);
        QStringList found;
        // Only the codes are compared, in the order the search returns them.
        for (const entry::DictionaryEntry& entry : data.SearchDictionary(code, text))
            found << entry.code;
        QCOMPARE(found, expected);
    }

    // Accepts "Код МКБ-О" and rejects a table outside the dictionaries.
    void dictionaryTableIsOneOfFour()
    {
        TdmData& data = sharedModule(QStringLiteral("sqlite"));
        data.SetDictionaryTable(QStringLiteral("Код МКБ-О"));
        QVERIFY_THROWS_EXCEPTION(Error, data.SetDictionaryTable(QStringLiteral("Человек")));
        // A rejected name leaves the previously set table in place.
        QCOMPARE(data.state().DictionaryTable, QStringLiteral("Код МКБ-О"));
        // Written around the setter, the name is still checked before it reaches SQL.
        data.state().DictionaryTable = QStringLiteral("Человек\" --");
        QVERIFY_THROWS_EXCEPTION(Error, data.SearchDictionary(QString(), QString()));
    }

private:
    /// One module per backend for the reading tests: the person fixture,
    /// subordinate organisations and the coded dictionaries.
    TdmData& sharedModule(const QString& backend)
    {
        // `operator[]` creates an empty entry on first use, so the first call for a backend builds
        // the module and later calls reuse it.
        auto& shared = m_shared[backend];
        if (!shared.data) {
            shared.folder = test::programFolder(backend);
            shared.data = openDataModule(*shared.folder);
            insertPersonFixture(*shared.data);
            // Organisations are written through the raw database, below the data module.
            insertSubordinates(shared.data->database());
            NoProgress progress;
            // Dictionaries are loaded from "<TOLMA_BIN_DIR>/dictionaries/<table>.csv"; without
            // that variable the path starts at "/dictionaries/".
            const QString folder = qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/dictionaries/");
            for (const QString& table : entry::lookupDictionaries())
                schema::importDictionary(shared.data->database(), table, folder + table + QStringLiteral(".csv"), progress);
        }
        return *shared.data;
    }

    // `folder` is declared before `data`, so it is destroyed after it, and the module closes
    // before its program folder goes away.
    struct Shared {
        std::unique_ptr<test::ProgramFolder> folder;
        std::unique_ptr<TdmData> data;
    };
    // Keyed by backend name and kept for the whole test run.
    std::map<QString, Shared> m_shared;
};

// Runs the suite without a GUI application. The moc include is needed because the `Q_OBJECT` class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
