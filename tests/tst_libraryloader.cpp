/*
 * Exercises the loader's shared-library handle against a fixture library whose path the build
 * supplies. It covers calling an export, keeping the library loaded until its last owner goes
 * away, and refusing missing, non-library and relative paths or unknown exports with a
 * LibraryLoadError of the expected kind. QTest runs the slots in the order written.
 * unloadsOnceWhenLastOwnerGoes asserts on entry that the fixture is not loaded, which holds only
 * because the handle in callsExport was a local and has been destroyed by then. The temporary
 * folder lives as long as the test object and holds the files refuses_data makes.
 */
#include "loader/LibraryLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using namespace Qt::StringLiterals;
using Kind = LibraryLoadError::Kind;

// Registers the kind with the meta-type system so refuses_data can use it as a column and refuses
// can fetch it.
Q_DECLARE_METATYPE(tolma::LibraryLoadError::Kind)

namespace {

// Path of the fixture library, supplied by the build; refuses makes the fixture's folder the
// current one.
const QString kFixture = QString::fromUtf8(TOLMA_LOADER_FIXTURE);
const char kExport[] = "tolma_fixture_greet";
using Greet = int (*)(char* buffer, int size);

bool isLoaded(const QString& path)
{
    // QLibrary objects for one file share its state, so a fresh one reports it.
    return QLibrary(path).isLoaded();
}

} // namespace

class TestLibraryLoader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void callsExport()
    {
        const QFileInfo fixture(kFixture);
        // The path is rebuilt through libraryPath from the fixture's folder and base name, so this
        // also checks that the helper's result names a loadable file.
        LoadedLibrary library = LoadedLibrary::load(libraryPath(fixture.absolutePath(), fixture.completeBaseName()));
        // resolve throws on an unknown name (see reportsMissingExport), so greet is not null when
        // it is called.
        const auto greet = reinterpret_cast<Greet>(library.resolve(kExport));

        char buffer[64] = {};
        // The export fills the buffer and returns a length, which fromUtf8 takes instead of
        // looking for a terminator.
        const int length = greet(buffer, sizeof buffer);
        QCOMPARE(QString::fromUtf8(buffer, length), u"Привет из Ёлкина"_s);
    }

    void unloadsOnceWhenLastOwnerGoes()
    {
        QVERIFY(!isLoaded(kFixture));
        {
            LoadedLibrary first = LoadedLibrary::load(kFixture);
            {
                // Moving leaves first empty, so assigning a new load to it makes two handles, each
                // from its own load of one file.
                LoadedLibrary moved = std::move(first);
                first = LoadedLibrary::load(kFixture);
                QVERIFY(isLoaded(kFixture));
            }
            // Both owners loaded it, so one going away must not unload it.
            QVERIFY(isLoaded(kFixture));
            QVERIFY(first.resolve(kExport));
        }
        // Only once both handles are destroyed does the library leave memory.
        QVERIFY(!isLoaded(kFixture));
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Kind>("kind");

        // The temporary folder has no such file, so this row expects FileMissing rather than
        // LoadFailed.
        QTest::newRow("missing file") << m_dir.filePath(u"Ёлка.so"_s) << Kind::FileMissing;
        const QString text = m_dir.filePath(u"Текст.so"_s);
        QFile file(text);
        // A plain text file with a library suffix exists, so its failure must come from the load
        // itself.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Ёжик в тумане\n"_ba) > 0);
        QTest::newRow("not a library") << text << Kind::LoadFailed;
        // Run from the fixture's folder: a relative path must not find it there.
        QTest::newRow("relative path") << u"./"_s + QFileInfo(kFixture).fileName() << Kind::LoadFailed;
    }

    void refuses()
    {
        QFETCH(QString, path);
        QFETCH(Kind, kind);
        const QString savedCurrent = QDir::currentPath();
        QDir::setCurrent(QFileInfo(kFixture).absolutePath());
        // Puts the current folder back even when QFAIL or a failed comparison leaves the function
        // early.
        const auto restore = qScopeGuard([&] { QDir::setCurrent(savedCurrent); });
        try {
            LoadedLibrary::load(path);
            QFAIL("loaded");
        } catch (const LibraryLoadError& e) {
            QCOMPARE(e.kind(), kind);
            QVERIFY2(e.message().contains(QFileInfo(path).fileName()), qPrintable(e.message()));
            QVERIFY(!e.details().isEmpty());
        }
        // No row, the relative one included, may leave the fixture loaded.
        QVERIFY(!isLoaded(kFixture));
    }

    void reportsMissingExport()
    {
        LoadedLibrary library = LoadedLibrary::load(kFixture);
        try {
            library.resolve("tolma_no_such_export");
            QFAIL("resolved");
        } catch (const LibraryLoadError& e) {
            QCOMPARE(e.kind(), Kind::ExportMissing);
            QVERIFY2(e.message().contains(u"tolma_no_such_export"_s), qPrintable(e.message()));
            QVERIFY2(e.details().contains(u"tolma_no_such_export"_s), qPrintable(e.details()));
        }
        // A failed lookup leaves the handle usable for other exports.
        QVERIFY(library.resolve(kExport));
    }
};

QTEST_GUILESS_MAIN(TestLibraryLoader)
#include "tst_libraryloader.moc"
