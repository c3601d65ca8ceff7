// The identity linkage run as a whole on both engines, and its window.
#include "RecordingPrompter.h"
#include "TestDatabases.h"

#include "LinkTable.h"
#include "LinkageRun.h"
#include "TfMain.h"
#include "core/Error.h"
#include "db/Database.h"
#include "admindesk/TfStart.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace tolma;
using personmatch::PersonPair;

namespace {

// Prefix of every id in the fixture: the centre is scaled by 10^16 and the organisation by 10^11,
// so numbers below 10^11 fit under both. Persons take Base + number and records Base + 1,000,000 +
// number, so with the numbers 1 to 8 used here, person 3 and its record differ by exactly
// 1,000,000 and ids of persons and records never meet.
constexpr qint64 Base = qint64(test::FixtureCentre) * 10'000'000'000'000'000LL
    + qint64(test::FixtureOrganisation) * 100'000'000'000LL;

/// A registered person as the registration card leaves the rows.
struct Registered {
    qint64 number; ///< tells the persons of a fixture apart
    QString surname;
    QString firstName = QStringLiteral("Алёна");
    QString patronymic = QStringLiteral("Фёдоровна");
    // Shared by every fixture person unless the Fixture constructor changes it, as it does for
    // strongB and namesake.
    QDate birth{1960, 5, 17};
    QString previousSurname;
    int registration = 0; ///< 0: none
    int category = 3;
    QString series = QStringLiteral("IV-ЁЖ");
    qint64 document = 0;  ///< 0: no identity document
    QString settlement = QStringLiteral("г. Ёлкино");
    QString street;       ///< empty: no address at all

    qint64 id() const { return Base + number; }
};

// Writes one person as rows across the registry tables, all tied to one record id and one
// examination dated 2001-03-01. Optional parts follow the sentinels of Registered: an empty
// previous surname and a zero registration are bound as typed nulls, a zero document skips the
// identity document row, and an empty street skips the residence row.
void add(db::Database& db, const Registered& p)
{
    const qint64 record = Base + 1'000'000 + p.number;
    db.exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Прежняя фамилия\", \"Имя\", "
                           "\"Отчество\", \"Пол\", \"Дата рождения\") VALUES (:id, :surname, :previous, :first, :patronymic, 2, :birth)"),
            {{QStringLiteral("id"), p.id()},
             {QStringLiteral("surname"), p.surname},
             {QStringLiteral("previous"), p.previousSurname.isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                                                      : QVariant(p.previousSurname)},
             {QStringLiteral("first"), p.firstName},
             {QStringLiteral("patronymic"), p.patronymic},
             {QStringLiteral("birth"), p.birth}});
    // Apart from the record and the registration number, which goes in as a null when zero, the
    // values of this row are the same for every person.
    db.exec(QStringLiteral("INSERT INTO \"Учёт\" VALUES (:record, 1, 12345678, NULL, :number)"),
            {{QStringLiteral("record"), record},
             {QStringLiteral("number"), p.registration ? QVariant(p.registration) : QVariant(QMetaType(QMetaType::Int))}});
    db.exec(QStringLiteral("INSERT INTO \"Категоризация\" VALUES (:record, :category, 'АЁ', 77, NULL)"),
            {{QStringLiteral("record"), record}, {QStringLiteral("category"), p.category}});
    // Only the examination row uses this key; the document and address rows repeat its date and
    // type literally.
    const db::Binds key{{QStringLiteral("person"), p.id()}, {QStringLiteral("record"), record}};
    db.exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                           "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                           "\"Идентификатор учёта\") VALUES (:person, 2001, 3, 1, 1, :record)"),
            key);
    if (p.document) {
        db.exec(QStringLiteral("INSERT INTO \"Удостоверение личности\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                               "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                               "\"Идентификатор типа удостоверения\", \"Серия\", \"Номер\") "
                               "VALUES (:person, 2001, 3, 1, 1, 1, :series, :number)"),
                {{QStringLiteral("person"), p.id()}, {QStringLiteral("series"), p.series},
                 {QStringLiteral("number"), p.document}});
    }
    if (!p.street.isEmpty()) {
        db.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                               "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                               "\"Подтип обследования\", \"Субъект РФ или СССР\", \"Населённый пункт\", \"Улица\", "
                               "\"Дом корпус квартира\") VALUES (:person, 2001, 3, 1, 1, 4, 'Ёлкинская обл.', "
                               ":settlement, :street, '')"),
                {{QStringLiteral("person"), p.id()}, {QStringLiteral("settlement"), p.settlement},
                 {QStringLiteral("street"), p.street}});
    }
}

/// A registry with known pairs: which of them the rules link is written next to each.
struct Fixture {
    // Twins: consecutive registrations and documents, one address; never linked.
    Registered twinA{1, QStringLiteral("Ёлкина"), QStringLiteral("Алёна")};
    Registered twinB{2, QStringLiteral("Ёлкина"), QStringLiteral("Алина")};
    // One person registered twice with one number, without an address: linked.
    Registered strongA{3, QStringLiteral("Щукина-Лось"), QStringLiteral("Ульяна")};
    Registered strongB{4, QStringLiteral("ЩУКИНА ЛОСЬ"), QStringLiteral("Ульяна")};
    // Married: the previous surname of one is the surname of the other; linked.
    Registered maiden{5, QStringLiteral("Сёмина"), QStringLiteral("Дарья")};
    Registered married{6, QStringLiteral("Ёжикова"), QStringLiteral("Дарья")};
    // A namesake born in another year: not linked.
    Registered namesake{7, QStringLiteral("Сёмина"), QStringLiteral("Дарья")};
    // Someone else entirely.
    Registered stranger{8, QStringLiteral("Петрова"), QStringLiteral("Ёлка")};

    // Sets the values each pair's rule turns on. The twins get consecutive registrations (1001,
    // 1002) and documents (5001, 5002) and one street. The strong pair share registration 2040 but
    // differ in document and by one day of birth. The married person carries the maiden surname as
    // her previous one, with another street and an upper-case settlement. The namesake shares the
    // maiden's street but is born a year later, and the stranger shares that street and has no
    // document.
    Fixture()
    {
        twinA.registration = 1001;
        twinA.document = 5001;
        twinA.street = QStringLiteral("ул. Лесная 12 кв 45");
        twinB.registration = 1002;
        twinB.document = 5002;
        twinB.street = twinA.street;
        strongA.registration = strongB.registration = 2040;
        strongB.birth = QDate(1960, 5, 18);
        strongA.document = 700100;
        strongB.document = 700200;
        maiden.registration = 3100;
        maiden.document = 810000;
        maiden.street = QStringLiteral("Ёлочная 3");
        married.registration = 3900;
        married.document = 820000;
        married.previousSurname = QStringLiteral("Сёмина");
        married.street = QStringLiteral("пр-т Мира 7-Б");
        married.settlement = QStringLiteral("ЁЛКИНО");
        namesake.registration = 4100;
        namesake.document = 830000;
        namesake.birth = QDate(1961, 5, 17);
        namesake.street = maiden.street;
        stranger.registration = 5100;
        stranger.street = maiden.street;
    }
    void write(db::Database& db) const
    {
        // Persons are written in order of number, so their ids go in rising.
        for (const Registered* p : {&twinA, &twinB, &strongA, &strongB, &maiden, &married, &namesake, &stranger})
            add(db, *p);
    }
    std::vector<PersonPair> expected() const
    {
        // Only the strong and married pairs. Each pair has the lower id first and the pairs rise;
        // QCOMPARE of vectors is order-sensitive, so this must match the order storedLinks
        // returns.
        return {{strongA.id(), strongB.id()}, {maiden.id(), married.id()}};
    }
};

/// Cancels at the given stage once it has reached @p fromStep: the run is told to stop there.
class CancelAt final : public Progress {
public:
    // The prefix keeps its trailing space, so stage 1 does not also catch a step whose stage
    // number only begins with 1, such as 10.
    explicit CancelAt(int stage, qint64 fromStep = 0)
        : m_stage(QStringLiteral("Стадия %1 ").arg(stage)), m_fromStep(fromStep)
    {
    }
    // Each new step resets the flag, so only steps of the chosen stage can cancel.
    void begin(const QString& step, qint64) override { m_cancel = step.startsWith(m_stage); }
    // Returning false asks the run to stop. With fromStep 0 the first update of the stage stops
    // it; with stage 1 and fromStep 1, an update with done 0 carries on and the first with done of
    // 1 or more stops it.
    bool update(qint64 done) override { return !(m_cancel && done >= m_fromStep); }

private:
    QString m_stage;
    qint64 m_fromStep;
    bool m_cancel = false;
};

// Stores a link between two persons the rules never link. A completed run leaves only its own
// links, while a cancelled or failed run must leave this row as it was.
void oldLinks(db::Database& db, qint64 a, qint64 b)
{
    db.exec(QStringLiteral("INSERT INTO \"Идентификационная связь\" VALUES (:a, :b)"),
            {{QStringLiteral("a"), a}, {QStringLiteral("b"), b}});
}

} // namespace

class TestLinkage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runLinksKnownPairs_data() { test::addBackendData(); }
    void runLinksKnownPairs()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        const Fixture fixture;
        fixture.write(*db);
        oldLinks(*db, fixture.twinA.id(), fixture.stranger.id());
        NoProgress quiet;
        // NoProgress never cancels, so the run goes through every stage.
        const personmatch::LinkageSummary summary = personmatch::LinkageRun(*db, quiet).run();
        QCOMPARE(personmatch::storedLinks(*db), fixture.expected());
        // Twins, namesake and stranger stay unlinked, and the old twin-stranger link is gone,
        // since the stored links equal expected().
        QCOMPARE(summary.links, 2);
        // Eight rows and the married person's row under her previous surname.
        QCOMPARE(summary.records, 9);
        // The run must close its transaction when it succeeds as well.
        QVERIFY(!db->inTransaction());
    }

    void cancelledRunKeepsLinks_data()
    {
        test::addBackendColumn();
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("fromStep");
        for (const QString& backend : test::backendNames()) {
            for (int stage = 1; stage <= 5; ++stage)
                QTest::addRow("%s, stage %d", qPrintable(backend), stage) << backend << stage << 0;
            // The rows are read; the persons' addresses may still be read beside them.
            QTest::addRow("%s, stage 1 after the rows", qPrintable(backend)) << backend << 1 << 1;
        }
    }
    void cancelledRunKeepsLinks()
    {
        QFETCH(QString, backend);
        QFETCH(int, stage);
        QFETCH(int, fromStep);
        auto db = test::freshRegistry(backend);
        const Fixture fixture;
        fixture.write(*db);
        oldLinks(*db, fixture.twinA.id(), fixture.stranger.id());
        CancelAt cancel(stage, fromStep);
        // Cancelled must escape run() for the caller to see the stop.
        QVERIFY_THROWS_EXCEPTION(Cancelled, personmatch::LinkageRun(*db, cancel).run());
        // The old link survives whichever stage was cut short, and no transaction is left open.
        QCOMPARE(personmatch::storedLinks(*db), (std::vector<PersonPair>{{fixture.twinA.id(), fixture.stranger.id()}}));
        QVERIFY(!db->inTransaction());
    }

    void failedRunKeepsLinks_data() { test::addBackendData(); }
    void failedRunKeepsLinks()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        const Fixture fixture;
        fixture.write(*db);
        oldLinks(*db, fixture.twinA.id(), fixture.stranger.id());
        // A link table that refuses new rows: the run fails while writing them.
        if (db->engine() == db::Engine::Sqlite)
            db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"Идентификационная связь\" "
                                    "BEGIN SELECT RAISE(ABORT, 'связь запрещена'); END"));
        else
            db->execBatch(QStringLiteral(
                "CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'связь запрещена'; END $$ "
                "LANGUAGE plpgsql; CREATE TRIGGER refuse BEFORE INSERT ON \"Идентификационная связь\" "
                "FOR EACH ROW EXECUTE FUNCTION refuse()"));
        NoProgress quiet;
        // The trigger created above makes every insert of a new link fail: on SQLite through
        // RAISE(ABORT), and on PostgreSQL through a plpgsql function whose two statements need
        // execBatch. The error must reach the caller, and the old link must still be there.
        QVERIFY_THROWS_EXCEPTION(Error, personmatch::LinkageRun(*db, quiet).run());
        QCOMPARE(personmatch::storedLinks(*db), (std::vector<PersonPair>{{fixture.twinA.id(), fixture.stranger.id()}}));
    }

    void windowCancelsThenRuns()
    {
        db::ConnectionParams params;
        // freshRegistry fills params, so the window and the later checks can open their own
        // connections.
        auto db = test::freshRegistry(QStringLiteral("sqlite"), &params);
        const Fixture fixture;
        fixture.write(*db);
        oldLinks(*db, fixture.twinA.id(), fixture.stranger.id());
        // Closes this connection; the window opens its own through the factory below.
        db.reset();

        personmatch::TfMain window([&] { return db::Database::open(params); });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The button named bbCancel is the one that starts a run; its caption switches between the
        // start and cancel texts.
        auto* start = window.findChild<QPushButton*>(QStringLiteral("bbCancel"));
        auto* exit = window.findChild<QPushButton*>(QStringLiteral("bbExit"));
        auto* stage = window.findChild<QTextEdit*>(QStringLiteral("reStage"));
        QCOMPARE(start->text(), QStringLiteral("Выполнить"));
        QCOMPARE(stage->toPlainText(), QStringLiteral("Нажмите на кнопку \"Выполнить\", чтобы запустить связывание."));

        // The second press arrives while the run lets the window's events through.
        bool sawRunning = false;
        // Queued with delay 0, this runs only when the event loop turns, which happens while the
        // run below lets events through. It records that the window is mid-run, with the cancel
        // caption and exit disabled, and then presses again to cancel.
        QTimer::singleShot(0, this, [&] {
            sawRunning = window.running() && start->text() == QStringLiteral("Отмена") && !exit->isEnabled();
            QTest::mouseClick(start, Qt::LeftButton);
        });
        // Returns only after the run has ended, cancelled by the queued press.
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(sawRunning);
        QCOMPARE(stage->toPlainText(), QStringLiteral("Выполнение прервано пользователем."));
        QCOMPARE(start->text(), QStringLiteral("Выполнить"));
        QVERIFY(exit->isEnabled());
        auto check = db::Database::open(params);
        QCOMPARE(personmatch::storedLinks(*check), (std::vector<PersonPair>{{fixture.twinA.id(), fixture.stranger.id()}}));
        // Closed so that this check's connection is not open during the next run.
        check.reset();

        // A third press starts a new run, which goes through and replaces the old link with the
        // expected ones.
        QTest::mouseClick(start, Qt::LeftButton);
        QCOMPARE(stage->toPlainText(), QStringLiteral("Выполнение завершено!"));
        check = db::Database::open(params);
        QCOMPARE(personmatch::storedLinks(*check), fixture.expected());
    }

    void windowShowsConnectionFailure()
    {
        test::RecordingPrompter prompter;
        // The factory always throws, so no connection is ever made.
        personmatch::TfMain window([]() -> std::unique_ptr<db::Database> {
            throw Error(QStringLiteral("База данных регистра не найдена"), QStringLiteral("нет файла"));
        });
        // Constructing the window already calls the factory once and reports the failure through
        // the prompter.
        QCOMPARE(prompter.messages.size(), 1);
        auto* start = window.findChild<QPushButton*>(QStringLiteral("bbCancel"));
        QTest::mouseClick(start, Qt::LeftButton);
        // Pressing start tries the factory again and reports a second time. The stage text then
        // says there is no connection, and the button keeps its start caption.
        QCOMPARE(prompter.messages.size(), 2);
        QVERIFY(window.findChild<QTextEdit*>(QStringLiteral("reStage"))->toPlainText().contains(QStringLiteral("Нет подключения")));
        QCOMPARE(start->text(), QStringLiteral("Выполнить"));
    }

    void adminDeskLaunchesTheLinkage()
    {
        db::ConnectionParams params;
        auto db = test::freshRegistry(QStringLiteral("sqlite"), &params);
        const Fixture fixture;
        fixture.write(*db);
        db.reset();
        QTemporaryDir programDir;
        // The ini file tells the menu where the registry is: the SQLite file's folder as the
        // server name and its base name as the database name, with lines ending in CR LF.
        const QFileInfo registry(params.sqliteFile);
        QFile ini(programDir.filePath(QStringLiteral("TOLMA.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[DataSource]\r\nServerName=%1\r\nDatabaseName=%2\r\n")
                      .arg(registry.absolutePath(), registry.completeBaseName())
                      .toUtf8());
        ini.close();
        // Copies the linkage library from TOLMA_BIN_DIR into the program folder handed to the
        // menu.
        QVERIFY(QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/PersonMatch.so"), programDir.filePath("PersonMatch.so")));

        admin::TfStart menu(programDir.path());
        menu.show();
        QString caption;
        QString outcome;
        QTimer poll;
        // The click on the menu button below does not return while the linkage window runs
        // modally, so this 20 ms timer is what drives that window. Once a modal dialog other than
        // the menu is active, the timer stops polling, records the caption, presses start so the
        // linkage runs to its end, reads the outcome and closes the window with exit.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!window || window == &menu)
                return;
            poll.stop();
            caption = window->windowTitle();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbCancel")), Qt::LeftButton);
            outcome = window->findChild<QTextEdit*>(QStringLiteral("reStage"))->toPlainText();
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("bbExit")), Qt::LeftButton);
        });
        poll.start(20);
        QTest::mouseClick(menu.findChild<QPushButton*>(QStringLiteral("bbPersonMatch")), Qt::LeftButton);
        QCOMPARE(caption, QStringLiteral("Связывание идентификационных данных"));
        QCOMPARE(outcome, QStringLiteral("Выполнение завершено!"));
        // Reopened, the registry holds only the expected links.
        QCOMPARE(personmatch::storedLinks(*db::Database::open(params)), fixture.expected());
    }
};

QTEST_MAIN(TestLinkage)
#include "tst_linkage.moc"
