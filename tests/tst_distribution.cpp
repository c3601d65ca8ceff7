/*
 * Builds an organisation's distribution package from a segment registry and checks what comes out.
 * fillPersons fills the registry, and recordshift::buildDistribution writes the package into a
 * temporary documents folder, taking the warnings script and setup files from a ProgramFolder.
 * openPackage unpacks the password-protected TOLMA_DST.zip so that column and single can query the
 * SQLite database inside it. The row-driven case runs once for every name from test::backendNames.
 * Further cases check that a rebuild replaces the folder, that a failed build leaves the old
 * package in place, that a wrong password throws, and which organisation codes packageFolderName
 * accepts.
 */
#include "ShiftFixture.h"
#include "TestDatabases.h"

#include "Dictionaries.h"
#include "Distribution.h"
#include "RegistrySchema.h"
#include "archive/ZipArchive.h"
#include "core/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using namespace tolma::test::shift;

namespace {

// The single archive password for every build. It mixes Cyrillic letters, ё, spaces and a digit.
const QString Password = QStringLiteral("Пароль ёлки 7");

/// A program folder with the warnings script and installation files.
class ProgramFolder {
public:
    // Lays out script/ and WISetup/Драйверы in the temporary folder and copies the warnings script
    // from the build's binary folder. It also writes a small file with a Cyrillic name, which the
    // package must carry over as Драйверы/ёлка.txt.
    ProgramFolder()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("script"));
        QDir(m_dir.path()).mkpath(QStringLiteral("WISetup/Драйверы"));
        QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/script/reformWarnings192.sql"),
                    m_dir.filePath(QStringLiteral("script/reformWarnings192.sql")));
        QFile setup(m_dir.filePath(QStringLiteral("WISetup/Драйверы/ёлка.txt")));
        setup.open(QIODevice::WriteOnly);
        setup.write("setup");
    }
    QString path() const { return m_dir.path(); }

private:
    // The folder and everything in it is removed when the ProgramFolder is destroyed, so it lasts
    // only for one test.
    QTemporaryDir m_dir;
};

/// Persons of the segment and of organisations 1 (edits neither form) and
/// 2 (edits both), each with every kind of document.
void fillPersons(db::Database& db)
{
    Rows rows(db);
    // Gives one person a registration, a coupon, oncology and death-cause forms, an address, a
    // warning and one more raw Предупреждение row.
    const auto full = [&](int organisation, qint64 sequence, const QString& surname, int number) {
        const qint64 person = id(organisation, sequence);
        // Organisation 1's form ids are built with organisation 0 instead of its own.
        // Organisations 0 and 2 keep their own number for them.
        const int forms = organisation == 1 ? 0 : organisation;
        rows.person(person, surname);
        rows.registration(person, person, 12345678, number);
        rows.coupon(person, person, person);
        // The +50 and +60 offsets keep the form ids apart. For sequence 1 the oncology ids are 1
        // and 51 and the death-cause ids are 2 and 61; for sequence 3 they are 3, 53, 4 and 63.
        rows.oncology(person, id(forms, sequence), id(forms, sequence + 50));
        rows.deathCause(person, id(forms, sequence + 1), id(forms, sequence + 60));
        rows.address(person, 2010, 241000, QStringLiteral("Брянская обл."), QStringLiteral("Ёлкино"));
        rows.warning(person);
        // The values are positional, so the seven of them must follow the column order of
        // Предупреждение.
        db.exec(QStringLiteral("INSERT INTO \"Предупреждение\" VALUES (:p, 2015, 3, 15, 4, 2001, 1)"), {{QStringLiteral("p"), person}});
    };
    full(0, 100, QStringLiteral("Сегментов"), 1);
    // Берёзкин and Берёзкина share 12345678 and number 7. That shared registration is what the
    // package's rebuilt warnings must report twice for organisation 1.
    full(1, 1, QStringLiteral("Берёзкин"), 7);
    full(1, 3, QStringLiteral("Берёзкина"), 7);
    // A bare person row with id(1, 1) as its third argument and no documents. It still counts
    // among organisation 1's persons in the package.
    rows.person(id(1, 5), QStringLiteral("Берёзкин-отец"), id(1, 1));
    full(2, 1, QStringLiteral("Ёлочкин"), 9);
}

// Returns null unless the archive unpacks to exactly one file named TOLMA.sqlite, which it then
// opens as SQLite. Exceptions from unpackArchive, such as the one for a wrong password, pass
// through to the caller.
std::unique_ptr<db::Database> openPackage(const QString& folder, const QString& password, const QString& into)
{
    NoProgress progress;
    const QStringList files = unpackArchive(QDir(folder).filePath(QStringLiteral("TOLMA_DST.zip")), into, password, progress);
    if (files.size() != 1 || QFileInfo(files.first()).fileName() != QLatin1String("TOLMA.sqlite"))
        return nullptr;
    db::ConnectionParams params;
    params.engine = db::Engine::Sqlite;
    params.sqliteFile = files.first();
    return db::Database::open(params);
}

// Sorts the first-column texts so that comparisons do not depend on row order. The expected lists
// must therefore be sorted strings too.
QStringList column(db::Database& db, const QString& sql)
{
    QStringList values;
    QSqlQuery rows = db.query(sql);
    while (rows.next())
        values << rows.value(0).toString();
    values.sort();
    return values;
}

} // namespace

class TestDistribution : public QObject {
    Q_OBJECT

private slots:
    // An organisation's package holds its persons only, and of their
    // documents the oncology and death-cause ones only when it edits them.
    void packageHoldsExactlyTheOrganisation_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("organisation");
        QTest::addColumn<QStringList>("persons");
        // The types are compared as sorted text because column() converts each value to a string.
        QTest::addColumn<QStringList>("types");
        for (const QString& backend : test::backendNames()) {
            QTest::newRow(qPrintable(QStringLiteral("без СОЗ и СПС/") + backend))
                << backend << 1
                << QStringList{QStringLiteral("Берёзкин"), QStringLiteral("Берёзкин-отец"), QStringLiteral("Берёзкина")}
                << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")};
            QTest::newRow(qPrintable(QStringLiteral("с СОЗ и СПС/") + backend))
                << backend << 2 << QStringList{QStringLiteral("Ёлочкин")}
                << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5"),
                               QStringLiteral("6")};
        }
    }
    void packageHoldsExactlyTheOrganisation()
    {
        QFETCH(QString, backend);
        QFETCH(int, organisation);
        QFETCH(QStringList, persons);
        QFETCH(QStringList, types);
        db::ConnectionParams params;
        auto db = segmentRegistry(backend, &params);
        fillPersons(*db);
        // The source's dictionary row count, taken before the build so the package's copy can be
        // checked against it.
        const QString dictionaryRows = QString::number(single(*db, QStringLiteral("SELECT COUNT(*) FROM \"Категория учёта\"")));
        // Closes the fixture connection, so the build reaches the registry only through params.
        db.reset();

        ProgramFolder program;
        QTemporaryDir documents;
        NoProgress progress;
        const auto result =
            recordshift::buildDistribution({params, organisation, documents.path(), program.path(), Password}, progress);
        // Organisation 1 gets code БЁ and 2 gets ДЁ. The folder name and the package's Собственные
        // данные row must carry that code.
        const QString code = organisation == 1 ? QStringLiteral("БЁ") : QStringLiteral("ДЁ");
        QCOMPARE(result.folder, QDir(documents.path()).filePath(QStringLiteral("OrgTOLMASetup_") + code));
        QCOMPARE(result.persons, persons.size());
        // The package folder must be the only entry in the documents folder, hidden files
        // included.
        QCOMPARE(QDir(documents.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("OrgTOLMASetup_") + code});
        QVERIFY(QFile::exists(QDir(result.folder).filePath(QStringLiteral("Драйверы/ёлка.txt"))));
        QVERIFY(QFile::exists(QDir(result.folder).filePath(QStringLiteral("TOLMA.ini"))));
        // The database must travel only inside the archive, never as a loose file.
        QVERIFY(!QFile::exists(QDir(result.folder).filePath(QStringLiteral("TOLMA.sqlite"))));

        QTemporaryDir unpacked;
        auto package = openPackage(result.folder, Password, unpacked.path());
        QVERIFY(package);
        QCOMPARE(column(*package, QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")), persons);
        QCOMPARE(column(*package, QStringLiteral("SELECT DISTINCT \"Тип обследования\" FROM \"Обследование\"")), types);
        const bool forms = organisation == 2;
        // Each of the three form tables has rows in the package exactly when the organisation is
        // 2, the one that edits both forms.
        for (const char* table : {"Онкологическое обследование", "Исследование причин смерти", "Клиника опухоли"})
            QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM ") + db::quoted(QString::fromUtf8(table))) > 0, forms);
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Тип обследования\" IN (4, 5)")) > 0,
                 forms);
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Предупреждение\" WHERE "
                                                 "\"Идентификатор типа обследования\" = 4")) > 0,
                 forms);
        // Лечение and Заболевание must hold the same number of rows in the package.
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Лечение\"")),
                 single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\"")));
        // The package must give brokenLinks nothing to report.
        QCOMPARE(brokenLinks(*package), QStringList());
        QCOMPARE(column(*package, QStringLiteral("SELECT \"Идентификатор организации\" || ' ' || \"Код организации\" "
                                                 "FROM \"Собственные данные\"")),
                 QStringList{QStringLiteral("%1 %2").arg(organisation).arg(code)});
        // Subordinate organisations are left out, while the dictionary table keeps the source's
        // row count.
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Подчинённые организации\"")), 0);
        QCOMPARE(QString::number(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Категория учёта\""))), dictionaryRows);
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Версия\"")), 1);
        // The warnings were rebuilt in the package: the two "Берёзкин" share a registration number.
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Предупреждение\" WHERE \"Идентификатор ошибки\" = 1050")),
                 organisation == 1 ? 2 : 0);
    }

    // A new build replaces the folder whole; a failing one leaves it as it
    // was; the archive opens only with its password.
    void rebuildAndFailure()
    {
        db::ConnectionParams params;
        auto db = segmentRegistry(QStringLiteral("sqlite"), &params);
        fillPersons(*db);
        ProgramFolder program;
        QTemporaryDir documents;
        NoProgress progress;
        // A first build on SQLite only, then a stray file is planted in its folder.
        const auto first = recordshift::buildDistribution({params, 1, documents.path(), program.path(), Password}, progress);
        QFile stale(QDir(first.folder).filePath(QStringLiteral("старый.txt")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        const auto second = recordshift::buildDistribution({params, 1, documents.path(), program.path(), Password}, progress);
        QCOMPARE(second.folder, first.folder);
        // The stray file is gone after the second build, so the folder was replaced rather than
        // merged.
        QVERIFY(!QFile::exists(stale.fileName()));

        QTemporaryDir unpacked;
        // A wrong password throws ArchiveError instead of making openPackage return null.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, openPackage(second.folder, QStringLiteral("не тот"), unpacked.path()));
        // An empty password is refused with Error.
        QVERIFY_THROWS_EXCEPTION(Error, recordshift::buildDistribution({params, 1, documents.path(), program.path(), QString()},
                                                                       progress));

        // The warnings script is missing: the build fails and the old package stays.
        QFile::remove(QDir(program.path()).filePath(QStringLiteral("script/reformWarnings192.sql")));
        // Without the warnings script the build throws. The documents folder still holds only the
        // old package folder, and the old archive still opens.
        QVERIFY_THROWS_EXCEPTION(Error, recordshift::buildDistribution({params, 1, documents.path(), program.path(), Password},
                                                                       progress));
        QCOMPARE(QDir(documents.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("OrgTOLMASetup_БЁ")});
        QVERIFY(openPackage(second.folder, Password, unpacked.path()));
    }

    // The Cyrillic code is accepted; an empty code, one containing a slash, and ".." must each
    // make packageFolderName throw Error.
    void folderNameOfCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("usable");
        QTest::newRow("кириллица") << QStringLiteral("ЁЖ") << true;
        QTest::newRow("пусто") << QString() << false;
        QTest::newRow("черта") << QStringLiteral("a/") << false;
        QTest::newRow("точки") << QStringLiteral("..") << false;
    }
    void folderNameOfCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, usable);
        // accepted stays true unless packageFolderName throws. A failed QCOMPARE inside the try
        // returns from the function, so a wrong name fails the test directly.
        bool accepted = true;
        try {
            QCOMPARE(recordshift::packageFolderName(code), QStringLiteral("OrgTOLMASetup_") + code);
        } catch (const Error&) {
            accepted = false;
        }
        QCOMPARE(accepted, usable);
    }
};

// Runs the tests under a console application without widgets.
QTEST_GUILESS_MAIN(TestDistribution)
#include "tst_distribution.moc"
