/*
 * Tests the rights on a server registry, and runs only when TOLMA_TEST_PG is set. initTestCase
 * uses the administrator login from ServerLogins to set up the registry, naming the data-entry
 * login, and writes 40 demo persons. The later slots reopen that database. They check that the
 * administrator owns it, that the data-entry login can do the entry, document, warning and form 15
 * work, and that it is refused schema and dictionary changes. They also check that logins of
 * another ServerLogins cannot open it at all. m_logins and m_database are shared by every slot,
 * and cleanupTestCase releases the logins after the last one.
 */
#include "DatabaseSetup.h"
#include "ProgramFolder.h"
#include "RegistryOpen.h"
#include "ServerLogins.h"
#include "WarningScanner.h"
#include "data/TdmData.h"
#include "Criteria.h"
#include "FormFigures.h"
#include "FormHeader.h"
#include "FormParameters.h"
#include "Form15.h"
#include "FormScripts.h"
#include "demo/DemoGenerator.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;

/// On the server, `tolma init` run by an administrator who is no superuser
/// leaves a registry that the data-entry login (no superuser either) can
/// work in as EntryDesk, its libraries and `tolma check` do, and nothing more.
class TestRegistryRights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every slot of the class.
        if (qEnvironmentVariableIsEmpty("TOLMA_TEST_PG"))
            QSKIP("the rights are the server engine's; TOLMA_TEST_PG names no server");
        m_logins = std::make_unique<test::ServerLogins>();
        // The database is named after the administrator's login name plus a fixed suffix.
        m_database = m_logins->administratorName() + QStringLiteral("_регистр");
        schema::RegistrySetup setup;
        setup.target = m_logins->administrator(m_database);
        setup.dataEntryLogin = m_logins->dataEntryName();
        setup.centre = 93;
        setup.name = QStringLiteral("Региональный центр «Ёлочка»");
        setup.code = QStringLiteral("ЁЛ");
        setup.dictionaryFolder = QStringLiteral(TOLMA_BIN_DIR "/dictionaries");
        NoProgress quiet;
        schema::setUpRegistry(setup, schema::WhenExists::Refuse, quiet);
        // The demo persons, as `tolma demo` writes them: as the administrator.
        auto admin = schema::openRegistry(setup.target);
        demo::DemoOptions options;
        options.persons = 40;
        demo::generateDemo(*admin, options, quiet);
    }

    void everythingBelongsToTheAdministrator()
    {
        auto admin = schema::openRegistry(m_logins->administrator(m_database));
        // datdba holds the owner of the current database, which must be the administrator login.
        QCOMPARE(admin->scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database "
                                              "WHERE datname = current_database()"))
                     .toString(),
                 m_logins->administratorName());
        // Any public table owned by another role would make the count non-zero.
        QCOMPARE(admin->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'public' "
                                              "AND tableowner <> current_user"))
                     .toInt(),
                 0);
    }

    void dataEntryLoginDoesEntryDesksWork()
    {
        QTemporaryDir program;
        const db::ConnectionParams login = m_logins->dataEntry(m_database);
        // Writes the settings file into a throwaway program folder, which TdmData reads to connect
        // as the data-entry login.
        test::writeIni(program.path(), QStringLiteral("postgresql://%1:%2").arg(login.host).arg(login.port), m_database,
                       login);
        entry::TdmData data(program.path(), QString());
        // A non-empty version shows that the data-entry login could connect and read the registry.
        QVERIFY(!data.databaseVersion().isEmpty());

        entry::SearchCriteria criteria;
        // "%" matches every surname, so the search returns one of the 40 demo persons.
        criteria.surname = QStringLiteral("%");
        QVERIFY(data.search().SearchPersons(criteria));
        const entry::FoundPerson found = data.search().persons().first();

        // A card's work tables and its save, with identifiers allocated under the lock.
        data.createWorkspace(entry::Card::Registration);
        // A snapshot round trip on the registration workspace, before any row is written.
        data.takeSnapshot(entry::Card::Registration);
        data.restoreSnapshot(entry::Card::Registration);
        // BeginWork and CommitWork bracket both the identifier allocation and the insert, so both
        // run under the login's rights in one unit of work.
        data.BeginWork();
        const qint64 person = data.NextIdentifier(QStringLiteral("Человек"));
        data.ExecTableStatement(entry::StatementKind::Insert, QStringLiteral("Человек"),
                                {QStringLiteral("Идентификатор"), QStringLiteral("Фамилия"), QStringLiteral("Пол")},
                                {QString::number(person), QStringLiteral("Ёлкина"), QStringLiteral("2")},
                                {QStringLiteral("n"), QStringLiteral("c"), QStringLiteral("n")});
        data.CommitWork();
        data.dropWorkspace(entry::Card::Registration);

        // The document list deletes a whole person with the identity links; the checks rewrite warnings.
        data.documents().DeleteDocument({found.personId, found.year, found.month, found.day, 1});
        // Warnings are rewritten first for the person just inserted, then for every person.
        errorscan::WarningScanner(data.database()).scanPersons({person});
        NoProgress quiet;
        errorscan::WarningScanner(data.database()).scanAll(quiet);
    }

    void dataEntryLoginPreparesForm15()
    {
        auto db = schema::openRegistry(m_logins->dataEntry(m_database));
        const auto scripts = statsheet::FormScripts::besideProgram(QStringLiteral(TOLMA_BIN_DIR));
        NoProgress quiet;
        QVERIFY(statsheet::ensureFormTables(*db, scripts, quiet));
        statsheet::ParameterStore store(*db);
        // The form header is built from no parameters and a fixed date, then the default criteria
        // are added. Both are stored before the form is computed.
        store.storeAll(statsheet::FormHeader::fromParameters({}, QDate(2021, 3, 5)).parameters());
        store.storeAll(statsheet::Criteria().parameters());
        scripts.computeForm(*db, quiet);
        scripts.computeMedstatRows(*db, quiet);
        // Reading back the full set of figures shows that both computations wrote their rows under
        // the data-entry login.
        QCOMPARE(statsheet::FormFigures::read(*db).figures.size(), 31 * 7 + 3 * 31 * 18);
    }

    void dataEntryLoginChangesNothingElse_data()
    {
        // Each row is one statement that the data-entry login must be refused.
        QTest::addColumn<QString>("sql");
        QTest::newRow("drop a table") << QStringLiteral("DROP TABLE \"Человек\"");
        QTest::newRow("change the schema") << QStringLiteral("ALTER TABLE \"Человек\" ADD COLUMN \"Ёж\" INTEGER");
        QTest::newRow("a table of its own") << QStringLiteral("CREATE TABLE public.\"Чужая\" (x INTEGER)");
        QTest::newRow("a dictionary") << QStringLiteral("DELETE FROM \"Код МКБ\"");
        QTest::newRow("the own organisation") << QStringLiteral("UPDATE \"Собственные данные\" SET \"Код организации\" = 'ЁЖ'");
        QTest::newRow("the schema version") << QStringLiteral("UPDATE \"Версия\" SET \"БД\" = 'Ёлка'");
        QTest::newRow("empty a table") << QStringLiteral("TRUNCATE TABLE \"Предупреждение\"");
    }
    void dataEntryLoginChangesNothingElse()
    {
        QFETCH(QString, sql);
        auto db = schema::openRegistry(m_logins->dataEntry(m_database));
        try {
            db->exec(sql);
            // Reaching this line means the server ran the statement.
            QFAIL("allowed");
        } catch (const db::DbError& error) {
            QCOMPARE(error.failure(), db::AccessFailure::NoPermission);
            // The message must begin with the user-facing no-access text; on failure the full text
            // is printed.
            QVERIFY2(error.message().startsWith(QStringLiteral("Нет доступа к базе данных")), qPrintable(error.message()));
        }
    }

    void otherLoginsOfTheServerGetNothing()
    {
        // A second ServerLogins has logins that were never named in this registry's setup.
        const test::ServerLogins strangers;
        try {
            schema::openRegistry(strangers.dataEntry(m_database));
            QFAIL("opened");
        } catch (const db::DbError& error) {
            QCOMPARE(error.failure(), db::AccessFailure::NoPermission);
        }
    }

    // Releases the logins after every slot has run.
    void cleanupTestCase() { m_logins.reset(); }

private:
    std::unique_ptr<test::ServerLogins> m_logins;
    QString m_database;
};

QTEST_GUILESS_MAIN(TestRegistryRights)
#include "tst_registryrights.moc"
