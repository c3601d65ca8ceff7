/*
 * Tests copyintake::loadCopy, which loads an organisation's data copy, a password-protected
 * archive or a bare database file, into a regional segment registry, on each backend
 * test::backendNames gives. Each test fills an organisation registry, registers it with a fresh or
 * filled segment, makes a copy with makeCopy and then loads it. A ScriptedObserver records stages,
 * errors and questions, can stop the run at a chosen step, and answers the confirmation as
 * scripted. Checks compare registry content through test::registryContent before and after a load,
 * and list work folders with loadFolders to see that a run leaves none behind. Smaller tests cover
 * mismatchText and ownerColumn directly.
 */
#include "CopyCheck.h"
#include "Replacement.h"
#include "CopyRun.h"
#include "FilledRegistry.h"
#include "IntakeFixture.h"
#include "IntakeRun.h"
#include "TableDump.h"
#include "TestDatabases.h"

#include "RegistrySchema.h"
#include "archive/ZipArchive.h"
#include "db/Database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <zip.h>

using namespace tolma;
using copyintake::IntakeOutcome;
using test::addNeighbour;
using test::loadFolders;
using test::makeCopy;
using test::makeSegment;
using test::organisationRegistry;

namespace {

/// Answers the step checks and the question as told and records what the run showed.
class ScriptedObserver final : public copyintake::IntakeObserver {
public:
    // Recorded so cancelAtEachStep can see whether the commit stage was reached.
    void stage(const QString& text) override { stages << text; }
    // Returns false exactly on the call whose count equals stopAtStep. With stopAtStep 3, the
    // first two calls return true and the third returns false. With the default 0, the count
    // starts at 1 and never matches, so the run is never stopped.
    bool stepDone() override { return ++steps != stopAtStep; }
    // Tests expect either no error or exactly one, so each report is kept.
    void error(const QString& text) override { errors << text; }
    bool confirm(const QString& question) override
    {
        // Recorded so tests can check how many questions were asked and what they said.
        questions << question;
        return answer;
    }

    QStringList stages;
    QStringList errors;
    QStringList questions;
    int steps = 0;
    int stopAtStep = 0;
    // Defaults to agreeing; badInputs sets it to false so the one question it provokes is refused.
    bool answer = true;
};

/// The tables a copy replaces, without the warnings, which the run regenerates.
QStringList replacedTables()
{
    // The warnings table is removed because the run regenerates it, so its rows cannot be compared
    // with the organisation's.
    QStringList tables = schema::personDataTables();
    tables.removeAll(QStringLiteral("Предупреждение"));
    return tables;
}

// Connection parameters for a plain SQLite file, used to open the unpacked copy for editing.
db::ConnectionParams sqliteFile(const QString& path)
{
    db::ConnectionParams params;
    params.engine = db::Engine::Sqlite;
    params.sqliteFile = path;
    return params;
}

/// An archive with the given entries, names written as they stand.
bool writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces whatever is at the path, so rows that reuse the source path overwrite
    // the copy makeCopy wrote.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, data] : entries) {
        // With freep 0, libzip neither copies nor frees the buffer, so each QByteArray in entries
        // must stay alive until zip_close; it does, because entries is held by the caller.
        zip_source_t* source = zip_source_buffer(archive, data.constData(), data.size(), 0);
        // Names are stored byte for byte as UTF-8, so entries such as "../TOLMA_Copy.mdf" reach
        // the archive unaltered.
        if (zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // The source is freed only on failure, since a successful zip_file_add hands it to the
            // archive; discarding the archive then leaves no file written.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // libzip writes the archive only on zip_close, so a failure there also counts as failure.
    return zip_close(archive) == 0;
}

QByteArray fileData(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which would put an empty entry into the archive.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

copyintake::IntakeRequest request(const db::ConnectionParams& target, const QString& source, const QString& password = {})
{
    // The intake script path comes from the build through TOLMA_INTAKE_SCRIPT;
    // failureAfterCommitKeepsData replaces it to force a failure.
    return {target, source, password, QStringLiteral(TOLMA_INTAKE_SCRIPT)};
}

} // namespace

class TestCopyIntake : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::usePrivateTempFolder(); }

    void nameStandardisation()
    {
        // The sender has internal identifier 7. The value 1 is the oncology-form flag and 0 the
        // death-form flag, as the expected messages below show.
        copyintake::Organisation sender{93, 7, QStringLiteral("Тестовый РЦ «Ёлочка»"), QStringLiteral("ТЁ"), 1, 0};
        copyintake::Organisation known = sender;
        // The names differ in letter case, in the separators between words and in a trailing dot.
        // mismatchText still reports nothing, so names are compared only after standardising them.
        known.name = QStringLiteral("тестовый/рц\\-«ЁЛОЧКА».");
        QCOMPARE(copyintake::mismatchText(sender, known), QString());
        known.code = QStringLiteral("ТЕ");
        known.editsDeath = 1;
        // Only the differing fields are listed, with the sender's value on the left and the known
        // value on the right; the name, now equal after standardising, is not listed.
        QCOMPARE(copyintake::mismatchText(sender, known),
                 QStringLiteral("Параметры организации с внутренним идентификатором 7 в базах данных организации (слева) и "
                                "регионального сегмента (справа) отличаются.\nКод: \"ТЁ\" - \"ТЕ\".\n"
                                "Редактирование СПС: 0 - 1.\nНеобходимо сформировать актуальный дистрибутив ТОЛМА для "
                                "организации."));
        // With no known organisation, the sender's fields are set against the absent marker, as
        // the name and the oncology flag show.
        const QString unknown = copyintake::mismatchText(sender, std::nullopt);
        QVERIFY(unknown.contains(QStringLiteral("Название: \"Тестовый РЦ «Ёлочка»\" - \"Отсутствует\".")));
        QVERIFY(unknown.contains(QStringLiteral("Редактирование СОЗ: 1 - Отсутствует.")));
    }

    // The embedded engine reads an unknown double-quoted name as text, so a
    // wrong owner column would silently compare a string.
    void ownerColumnsExist()
    {
        for (const QString& table : schema::personDataTables()) {
            const QString column = copyintake::ownerColumn(table);
            // ownerColumn returns the name in double quotes, so the quotes are cut off before the
            // name is looked up among the table's columns.
            QVERIFY2(schema::findTable(table)->columnNames().contains(column.mid(1, column.size() - 2)), qPrintable(table));
        }
        // For the tumour clinic table the owner is the disease identifier, not a person
        // identifier.
        QCOMPARE(copyintake::ownerColumn(QStringLiteral("Клиника опухоли")), QStringLiteral("\"Идентификатор заболевания\""));
    }

    // The copy made at the organisation, loaded at the segment, is the
    // organisation's data there; loading it again replaces, never doubles.
    void roundTrip_data() { test::addBackendData(); }
    void roundTrip()
    {
        QFETCH(QString, backend);
        db::ConnectionParams orgParams;
        // The organisation gets generated data. The segment starts empty, then gets the sender
        // registered and a neighbour person whose rows the load must leave in place.
        auto organisation = test::filledRegistry(backend, &orgParams);
        const int sender = organisationRegistry(*organisation);
        db::ConnectionParams segParams;
        auto segment = test::freshRegistry(backend, &segParams);
        makeSegment(*segment, sender);
        addNeighbour(*segment);
        // Captured before any load so it can be added to the expected persons.
        const QStringList neighbour = test::registryContent(*segment, {QStringLiteral("Человек")}).value(QStringLiteral("Человек"));
        QTemporaryDir out;
        const QString archive = makeCopy(orgParams, out.filePath(QStringLiteral("копия.zip")), QStringLiteral("пароль"));
        QVERIFY(!archive.isEmpty());

        // The second round loads a changed copy into the already loaded segment, which checks
        // replacement rather than appending.
        for (int round = 0; round < 2; ++round) {
            ScriptedObserver observer;
            const auto result = copyintake::loadCopy(request(segParams, archive, QStringLiteral("пароль")), observer);
            QVERIFY2(observer.errors.isEmpty(), qPrintable(observer.errors.join(QLatin1Char('\n'))));
            QCOMPARE(result.outcome, IntakeOutcome::Succeeded);
            QVERIFY(result.linkingDue);
            QVERIFY(observer.questions.isEmpty());
            // A run that is never stopped calls stepDone once per step, IntakeSteps times in all.
            QCOMPARE(observer.steps, copyintake::IntakeSteps);
            QVERIFY(copyintake::outcomeText(result).startsWith(QStringLiteral("Копия данных успешно загружена.\nПосле")));
            // Expected is the organisation's content, with the neighbour's person rows added and
            // re-sorted to match the order registryContent gives.
            auto expected = test::registryContent(*organisation, replacedTables());
            QStringList& persons = expected[QStringLiteral("Человек")];
            persons += neighbour;
            persons.sort();
            QCOMPARE(test::registryContent(*segment, replacedTables()), expected);
            // The organisation changes between the two loads.
            organisation->exec(QStringLiteral("UPDATE \"Человек\" SET \"Фамилия\" = 'Ёжикова' WHERE \"Идентификатор\" = "
                                              "(SELECT MIN(\"Идентификатор\") FROM \"Человек\")"));
            // The copy is rewritten at the same path after the surname change, so round two must
            // bring the change over.
            QVERIFY(!makeCopy(orgParams, archive, QStringLiteral("пароль")).isEmpty());
        }
        // With SQLite the work folders would sit beside the segment file; none may remain after
        // both loads.
        if (backend == QLatin1String("sqlite"))
            QCOMPARE(loadFolders(QFileInfo(segParams.sqliteFile).absolutePath()), QStringList());
    }

    void badInputs_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        // The outcome column is an int, so the enum value is converted.
        const int failed = int(IntakeOutcome::Failed);
        for (const QString& backend : test::backendNames()) {
            // Prefixes each row name with the backend and fills the backend and bad columns,
            // leaving outcome and message to the caller.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(backend + QLatin1Char('/') + QLatin1String(name))) << backend << QString::fromUtf8(name);
            };
            row("wrong password") << failed << "ОШИБКА ПРИ РАЗАРХИВИРОВАНИИ БАЗЫ ДАННЫХ";
            row("truncated archive") << failed << "ОШИБКА ПРИ РАЗАРХИВИРОВАНИИ БАЗЫ ДАННЫХ";
            row("missing file") << failed << "не найден.";
            row("no copy entry") << failed << "нет файла копии данных TOLMA_Copy.mdf";
            row("extra entry") << failed << "содержит посторонние файлы: прочее.txt";
            row("path-traversing entry") << failed << "содержит посторонние файлы: ../TOLMA_Copy.mdf";
            row("not a database") << failed << "ОШИБКА ПРИ ПОДКЛЮЧЕНИИ БАЗЫ ДАННЫХ";
            row("other version") << failed
                                 << "База данных нижестоящего уровня имеет устаревшую версию. В организации необходимо "
                                    "установить последний пакет обновлений ТОЛМА.";
            row("missing table") << failed << "Копия данных неполна: в ней нет таблицы «Доза».";
            row("missing column") << failed << "Копия данных неполна: в таблице «Учёт» нет столбца «Код ОКПО».";
            row("other region") << failed << "Загружаемая база данных относится к другому региональному сегменту";
            row("differing parameters") << failed << "Параметры организации с внутренним идентификатором %1 ";
            row("empty copy") << failed << "Копия данных пуста";
            row("copy without persons") << failed << "Копия данных пуста: в ней нет ни одного зарегистрированного лица.";
            row("foreign rows") << failed << "Копия данных содержит записи не своей организации";
            // Refusing the question ends in Cancelled with no error; an empty message selects the
            // question checks below.
            row("own segment, answer No") << int(IntakeOutcome::Cancelled) << "";
            row("failure while loading") << failed << "ОШИБКА ПРИ ВЫПОЛНЕНИИ ЗАГРУЗКИ ДАННЫХ";
        }
    }
    void badInputs()
    {
        QFETCH(QString, backend);
        QFETCH(QString, bad);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        db::ConnectionParams orgParams;
        auto organisation = test::filledRegistry(backend, &orgParams);
        const int sender = organisationRegistry(*organisation);
        db::ConnectionParams segParams;
        auto segment = test::freshRegistry(backend, &segParams);
        makeSegment(*segment, sender);
        addNeighbour(*segment);
        QTemporaryDir out;
        // Every row starts from a real copy. It is also unpacked to a bare TOLMA_Copy.mdf, which
        // rows use to edit the database, repackage it or load it directly.
        QString source = makeCopy(orgParams, out.filePath(QStringLiteral("копия.zip")), QStringLiteral("пароль"));
        QVERIFY(!source.isEmpty());
        QString password = QStringLiteral("пароль");
        const QString plain = out.filePath(QStringLiteral("TOLMA_Copy.mdf"));
        {
            NoProgress progress;
            QDir().mkpath(out.filePath(QStringLiteral("u")));
            // The first unpacked file is renamed to the bare file name; the progress object is not
            // needed after this block.
            QFile::rename(unpackArchive(source, out.filePath(QStringLiteral("u")), password, progress).value(0), plain);
        }
        // Edits the bare copy with SQLite and switches the source from the archive to that file,
        // so the load skips unpacking.
        const auto editCopy = [&](const QString& sql) {
            auto copy = db::Database::open(sqliteFile(plain));
            copy->exec(sql);
            source = plain;
        };
        if (bad == QLatin1String("wrong password")) {
            // Only the first letter's case differs, so the password is wrong.
            password = QStringLiteral("Пароль");
        } else if (bad == QLatin1String("truncated archive")) {
            QFile file(source);
            // Halving the file leaves an archive that cannot be unpacked.
            QVERIFY(file.resize(file.size() / 2));
        } else if (bad == QLatin1String("missing file")) {
            source = out.filePath(QStringLiteral("нет.zip"));
        } else if (bad == QLatin1String("no copy entry")) {
            // No top-level TOLMA_Copy.mdf exists; the database appears only under a path leading
            // out of the folder.
            QVERIFY(writeZip(source, {{QStringLiteral("прочее.txt"), "x"}, {QStringLiteral("../../TOLMA_Copy.mdf"), fileData(plain)}}));
        } else if (bad == QLatin1String("extra entry")) {
            QVERIFY(writeZip(source, {{QStringLiteral("TOLMA_Copy.mdf"), fileData(plain)}, {QStringLiteral("прочее.txt"), "x"}}));
        } else if (bad == QLatin1String("path-traversing entry")) {
            // An entry reaching outside the folder is reported as a foreign file even though its
            // base name is the copy's.
            QVERIFY(writeZip(source, {{QStringLiteral("TOLMA_Copy.mdf"), fileData(plain)},
                                      {QStringLiteral("../TOLMA_Copy.mdf"), fileData(plain)}}));
        } else if (bad == QLatin1String("not a database")) {
            QFile file(plain);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 4096 bytes of 'Z' make a file that cannot be opened as a database.
            file.write(QByteArray(4096, 'Z'));
            file.close();
            source = plain;
        } else if (bad == QLatin1String("other version")) {
            editCopy(QStringLiteral("UPDATE \"Версия\" SET \"БД\" = '0.9.2019'"));
        } else if (bad == QLatin1String("missing table")) {
            editCopy(QStringLiteral("DROP TABLE \"Доза\""));
        } else if (bad == QLatin1String("missing column")) {
            editCopy(QStringLiteral("ALTER TABLE \"Учёт\" DROP COLUMN \"Код ОКПО\""));
        } else if (bad == QLatin1String("other region")) {
            // The copy claims a different regional centre than the segment.
            editCopy(QStringLiteral("UPDATE \"Собственные данные\" SET \"Идентификатор РЦ\" = 94"));
        } else if (bad == QLatin1String("differing parameters")) {
            // This mismatch is made on the segment side, and the expected message gets the
            // sender's identifier filled in.
            segment->exec(QStringLiteral("UPDATE \"Подчинённые организации\" SET \"Код организации\" = 'ТЕ'"));
            message = message.arg(sender);
        } else if (bad == QLatin1String("empty copy")) {
            editCopy(QStringLiteral("DELETE FROM \"Собственные данные\""));
        } else if (bad == QLatin1String("copy without persons")) {
            editCopy(QStringLiteral("DELETE FROM \"Человек\""));
        } else if (bad == QLatin1String("foreign rows")) {
            // Shifting one person's dose rows by a large offset leaves them pointing at no person
            // of this organisation.
            editCopy(QStringLiteral("UPDATE \"Доза\" SET \"Идентификатор человека\" = \"Идентификатор человека\" + 100000000000 "
                                    "WHERE \"Идентификатор человека\" = (SELECT MIN(\"Идентификатор человека\") FROM \"Доза\")"));
        } else if (bad == QLatin1String("own segment, answer No")) {
            // Organisation identifier 0 makes the copy look like the segment's own, which triggers
            // the confirmation that the observer refuses.
            editCopy(QStringLiteral("UPDATE \"Собственные данные\" SET \"Идентификатор организации\" = 0"));
        } else if (bad == QLatin1String("failure while loading")) {
            // A trigger that aborts each insert into the dose table makes the load fail midway:
            // RAISE on SQLite, a plpgsql function on Postgres.
            if (backend == QLatin1String("sqlite"))
                segment->exec(QStringLiteral("CREATE TRIGGER сбой BEFORE INSERT ON \"Доза\" BEGIN SELECT RAISE(ABORT, 'сбой'); END"));
            else
                segment->execBatch(QStringLiteral(
                    "CREATE FUNCTION сбой() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'сбой'; END$$;"
                    "CREATE TRIGGER сбой BEFORE INSERT ON \"Доза\" FOR EACH ROW EXECUTE FUNCTION сбой()"));
        }
        // The organisations table is included so a failed run can be shown not to have touched it
        // either.
        const QStringList tables = schema::personDataTables() << QStringLiteral("Подчинённые организации");
        const auto before = test::registryContent(*segment, tables);
        // Work folders are looked for beside the SQLite file, or in the system temp folder for
        // Postgres.
        const QString folder = backend == QLatin1String("sqlite") ? QFileInfo(segParams.sqliteFile).absolutePath()
                                                                  : QDir::tempPath();
        const QStringList foldersBefore = loadFolders(folder);

        ScriptedObserver observer;
        // Only the own-segment row asks a question; refusing it is what makes that row Cancelled.
        observer.answer = false;
        const auto result = copyintake::loadCopy(request(segParams, source, password), observer);
        QCOMPARE(int(result.outcome), outcome);
        if (message.isEmpty()) {
            QVERIFY2(observer.errors.isEmpty(), qPrintable(observer.errors.join(QLatin1Char('\n'))));
            QCOMPARE(observer.questions.size(), 1);
            QVERIFY(observer.questions.first().contains(QStringLiteral("Выбрана копия данных по региональному сегменту.")));
        } else {
            QCOMPARE(observer.errors.size(), 1);
            QVERIFY2(observer.errors.first().contains(message), qPrintable(observer.errors.first()));
            // The wrong-password error must contain no Latin letters at all.
            if (bad == QLatin1String("wrong password"))
                QVERIFY2(!observer.errors.first().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                         qPrintable(observer.errors.first()));
        }
        QCOMPARE(test::registryContent(*segment, tables), before);
        QCOMPARE(loadFolders(folder), foldersBefore);
    }

    // The forms the segment enters for the organisation stay when its copy
    // replaces the rest, whichever of the two forms the organisation edits.
    void upperLevelFormsKept_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("editsOncology");
        QTest::addColumn<int>("editsDeath");
        for (const QString& backend : test::backendNames()) {
            QTest::newRow(qPrintable(backend + QStringLiteral("/neither"))) << backend << 0 << 0;
            QTest::newRow(qPrintable(backend + QStringLiteral("/oncology only"))) << backend << 1 << 0;
            QTest::newRow(qPrintable(backend + QStringLiteral("/death only"))) << backend << 0 << 1;
        }
    }
    void upperLevelFormsKept()
    {
        QFETCH(QString, backend);
        QFETCH(int, editsOncology);
        QFETCH(int, editsDeath);
        // The same generated registry at both levels; the organisation lacks the forms it does not edit.
        db::ConnectionParams orgParams;
        auto organisation = test::filledRegistry(backend, &orgParams);
        db::ConnectionParams segParams;
        auto segment = test::filledRegistry(backend, &segParams);
        const int sender = organisationRegistry(*organisation);
        organisationRegistry(*segment);
        makeSegment(*segment, sender, editsOncology, editsDeath);
        // The organisation's own flags are set to the same values the segment was registered with,
        // through named parameters.
        organisation->exec(QStringLiteral("UPDATE \"Собственные данные\" SET \"Редактирование формы СОЗ\" = :soz, "
                                          "\"Редактирование формы СПС\" = :sps"),
                           {{QStringLiteral("soz"), editsOncology}, {QStringLiteral("sps"), editsDeath}});
        // Removes the examinations of the given type and the form table that goes with it.
        const auto dropForms = [&](int type, const QString& table) {
            organisation->exec(QStringLiteral("DELETE FROM \"Обследование\" WHERE \"Тип обследования\" = %1").arg(type));
            organisation->exec(QStringLiteral("DELETE FROM %1").arg(db::quoted(table)));
        };
        // Type 4 goes with the oncology form and type 5 with the death-cause form, as the paired
        // calls show.
        if (!editsOncology)
            dropForms(4, QStringLiteral("Онкологическое обследование"));
        if (!editsDeath)
            dropForms(5, QStringLiteral("Исследование причин смерти"));
        // The segment must hold forms of both types, or keeping them would prove nothing.
        QVERIFY(segment->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" IN (4, 5)")).toInt() > 0);
        organisation->exec(QStringLiteral("UPDATE \"Человек\" SET \"Фамилия\" = 'Ёжикова'"));
        segment->exec(QStringLiteral("UPDATE \"Человек\" SET \"Фамилия\" = 'Ёжикова'"));
        // Expected is the segment's own content with the surname the copy carries, so persons come
        // from the copy while the forms stay.
        const auto expected = test::registryContent(*segment, replacedTables());
        organisation->exec(QStringLiteral("UPDATE \"Человек\" SET \"Фамилия\" = 'Ёжикова'"));
        // The segment's surnames are changed so the load visibly has to replace them.
        segment->exec(QStringLiteral("UPDATE \"Человек\" SET \"Фамилия\" = 'Старая'"));

        QTemporaryDir out;
        // No password is given here, and request is called without one as well.
        const QString archive = makeCopy(orgParams, out.filePath(QStringLiteral("копия.zip")), QString());
        QVERIFY(!archive.isEmpty());
        ScriptedObserver observer;
        const auto result = copyintake::loadCopy(request(segParams, archive), observer);
        QVERIFY2(observer.errors.isEmpty(), qPrintable(observer.errors.join(QLatin1Char('\n'))));
        QCOMPARE(result.outcome, IntakeOutcome::Succeeded);
        QCOMPARE(test::registryContent(*segment, replacedTables()), expected);
    }

    // A stop before the commit leaves the segment as it was; after the
    // commit the loaded data stays and the work folder still goes.
    void cancelAtEachStep_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("step");
        for (const QString& backend : test::backendNames()) {
            // One row per step from 1 to IntakeSteps, so a stop is tried at every step.
            for (int step = 1; step <= copyintake::IntakeSteps; ++step)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(backend).arg(step))) << backend << step;
        }
    }
    void cancelAtEachStep()
    {
        QFETCH(QString, backend);
        QFETCH(int, step);
        db::ConnectionParams orgParams;
        auto organisation = test::filledRegistry(backend, &orgParams);
        const int sender = organisationRegistry(*organisation);
        db::ConnectionParams segParams;
        auto segment = test::freshRegistry(backend, &segParams);
        makeSegment(*segment, sender);
        QTemporaryDir out;
        const QString archive = makeCopy(orgParams, out.filePath(QStringLiteral("копия.zip")), QString());
        const auto before = test::registryContent(*segment, replacedTables());
        const QString folder = backend == QLatin1String("sqlite") ? QFileInfo(segParams.sqliteFile).absolutePath()
                                                                  : QDir::tempPath();
        const QStringList foldersBefore = loadFolders(folder);
        ScriptedObserver observer;
        observer.stopAtStep = step;
        QCOMPARE(copyintake::loadCopy(request(segParams, archive), observer).outcome, IntakeOutcome::Cancelled);
        QVERIFY(observer.errors.isEmpty());
        // The run ends on the very call that returned false; stepDone is not called again after
        // it.
        QCOMPARE(observer.steps, step);
        const bool committed = observer.stages.contains(QStringLiteral("Завершение транзакции"));
        // The commit stage shows up only when the stop comes after step 7. From then on the
        // segment holds the organisation's data; before that it is unchanged.
        QCOMPARE(committed, step > 7);
        QCOMPARE(test::registryContent(*segment, replacedTables()),
                 committed ? test::registryContent(*organisation, replacedTables()) : before);
        // The work folder is removed whether the stop came before or after the commit.
        QCOMPARE(loadFolders(folder), foldersBefore);
    }

    // The re-check after the commit fails: the loaded data stays, the run says it failed.
    void failureAfterCommitKeepsData_data() { test::addBackendData(); }
    void failureAfterCommitKeepsData()
    {
        QFETCH(QString, backend);
        db::ConnectionParams orgParams;
        auto organisation = test::filledRegistry(backend, &orgParams);
        const int sender = organisationRegistry(*organisation);
        db::ConnectionParams segParams;
        auto segment = test::freshRegistry(backend, &segParams);
        makeSegment(*segment, sender);
        QTemporaryDir out;
        const QString archive = makeCopy(orgParams, out.filePath(QStringLiteral("копия.zip")), QString());
        ScriptedObserver observer;
        auto broken = request(segParams, archive);
        // A script path that does not exist makes the step after the commit fail.
        broken.scriptFile = out.filePath(QStringLiteral("нет.sql"));
        const auto result = copyintake::loadCopy(broken, observer);
        QCOMPARE(result.outcome, IntakeOutcome::Failed);
        QCOMPARE(copyintake::outcomeText(result), QStringLiteral("Загрузка копии данных прервана из-за ошибки."));
        QCOMPARE(observer.errors.size(), 1);
        // Despite the failure, the committed data stays, matching the organisation's.
        QCOMPARE(test::registryContent(*segment, replacedTables()), test::registryContent(*organisation, replacedTables()));
    }
};

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestCopyIntake)
#include "tst_copyintake.moc"
