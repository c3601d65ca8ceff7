/*
 * Tests packArchive, unpackArchive and archiveEntries using random file contents under folders
 * with Cyrillic names and blanks. Before each test function, init() creates a new temporary folder
 * with an archive path and an unpack target. libzip is used directly to inspect the archive that
 * was packed and to build an archive holding folders. Other tests damage the archive, cancel
 * through a Progress that refuses its second update, or point at missing files. They check the
 * ArchiveError kind and that the target folder keeps its earlier contents.
 */
#include "archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <functional>
#include <memory>
#include <optional>

using tolma::ArchiveError;
using Kind = tolma::ArchiveError::Kind;

namespace {

// Rounds up to whole 32-bit words and keeps the first @p size bytes. For example, a size of 10
// fills 3 words and takes 10 of the 12 bytes. The same seed always gives the same bytes.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QList<quint32> words(size / 4 + 1);
    QRandomGenerator(seed).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), size);
}

// Passwords come from settings in the programs; tests make a fresh one each time.
QString randomPassword()
{
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QChar(0x0410 + QRandomGenerator::global()->bounded(64)); // А..я
    return password + QChar(0x0451);                                         // ё
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders first. A failed QVERIFY here returns only from this helper.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty. The "новый архив" row compares against an empty
    // array this way.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& dir)
{
    // Includes hidden and system entries so that leftover temporary files would show. The list is
    // sorted by name.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Returns the caught ArchiveError, or nullopt if @p run returns normally. Other exceptions
// propagate.
template <typename Run>
std::optional<ArchiveError> archiveErrorFrom(Run run)
{
    try {
        run();
    } catch (const ArchiveError& error) {
        return error;
    }
    return std::nullopt;
}

// Lets the first update through and asks to stop at the next one.
class StopAfterFirstUpdate final : public tolma::Progress {
public:
    void begin(const QString&, qint64) override {}
    // The first call makes the count 1 and returns true. The second makes it 2 and returns false.
    bool update(qint64) override { return ++m_updates < 2; }

private:
    int m_updates = 0;
};

enum class Damage { WrongPassword, NoPassword, FlippedBytes, Truncated, NotZip };

} // namespace

class ZipArchiveTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void roundTrip_data();
    void roundTrip();
    void unpackDropsFolders();
    void damagedArchiveLeavesTargetUnchanged_data();
    void damagedArchiveLeavesTargetUnchanged();
    void cancelledPackKeepsTarget_data();
    void cancelledPackKeepsTarget();
    void cancelledUnpackLeavesNothing();
    void missingFilesAreIoErrors();

private:
    QString source(const QString& name) const { return m_dir->filePath(QStringLiteral("Исходные Данные/") + name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_archive;
    QString m_target;
    tolma::NoProgress m_noProgress;
};

// QtTest calls this before each test function and data row, so every run starts with an empty
// folder.
void ZipArchiveTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_archive = m_dir->filePath(QStringLiteral("Архивы Регистра/Выгрузка за Март.zip"));
    m_target = m_dir->filePath(QStringLiteral("Распакованные Файлы"));
    QVERIFY(QDir().mkpath(QFileInfo(m_archive).path()));
    QVERIFY(QDir().mkpath(m_target));
}

void ZipArchiveTest::roundTrip_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("withPassword");

    // 700 000 random bytes, which barely compress.
    QTest::newRow("один файл с паролем") << QStringList{QStringLiteral("Копия ёлки.sqlite")} << QList<int>{700'000}
                                        << true;
    QTest::newRow("файлы из разных папок с паролем")
        << QStringList{QStringLiteral("Копия ёлки.sqlite"), QStringLiteral("Отчёты/Сводка Ёлок.txt"),
                       QStringLiteral("Пустой Файл.dat")}
        << QList<int>{300'000, 5'000, 0} << true;
    QTest::newRow("без пароля") << QStringList{QStringLiteral("Копия ёлки.sqlite")} << QList<int>{50'000} << false;
}

void ZipArchiveTest::roundTrip()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, sizes);
    QFETCH(bool, withPassword);

    QStringList paths, names;
    for (qsizetype i = 0; i < files.size(); ++i) {
        paths << source(files[i]);
        names << QFileInfo(files[i]).fileName();
        // Seeded with the index so each file's contents differ.
        writeFile(paths[i], randomBytes(sizes[i], quint32(i)));
    }
    // An older file of the same name must be replaced.
    writeFile(QDir(m_target).filePath(names[0]), "устаревшая копия");
    const QString password = withPassword ? randomPassword() : QString();

    tolma::packArchive(m_archive, paths, password, m_noProgress);

    // Entries are stored under base names only, in the order given.
    QCOMPARE(tolma::archiveEntries(m_archive), names);
    int code = 0;
    // Opens the archive directly to check that each entry uses AES-256 when a password is given
    // and deflate in all cases. zip_discard closes it without writing.
    zip_t* zip = zip_open(QFile::encodeName(m_archive).constData(), ZIP_RDONLY, &code);
    QVERIFY(zip);
    for (qsizetype i = 0; i < names.size(); ++i) {
        zip_stat_t stat;
        QCOMPARE(zip_stat_index(zip, zip_uint64_t(i), 0, &stat), 0);
        QCOMPARE(stat.encryption_method, withPassword ? ZIP_EM_AES_256 : ZIP_EM_NONE);
        QCOMPARE(stat.comp_method, ZIP_CM_DEFLATE);
    }
    zip_discard(zip);

    QStringList written = tolma::unpackArchive(m_archive, m_target, password, m_noProgress);
    // Both lists are sorted because filesIn() returns names sorted.
    written.sort();
    names.sort();
    QCOMPARE(filesIn(m_target), names);
    QStringList expected;
    for (const QString& name : names)
        expected << QDir(m_target).filePath(name);
    QCOMPARE(written, expected);
    for (const QString& path : paths)
        QVERIFY(readFile(path) == readFile(QDir(m_target).filePath(QFileInfo(path).fileName())));
}

void ZipArchiveTest::unpackDropsFolders()
{
    // Archives from elsewhere may hold folders, even ones pointing outside.
    const QByteArray bytes = randomBytes(10'000, 7);
    int code = 0;
    // Built with libzip rather than packArchive so it can hold a folder entry and a "../" name.
    zip_t* zip = zip_open(QFile::encodeName(m_archive).constData(), ZIP_CREATE, &code);
    QVERIFY(zip);
    QVERIFY(zip_dir_add(zip, "Выгрузка", ZIP_FL_ENC_UTF_8) >= 0);
    for (const char* name : {"Выгрузка/Копия ёлки.sqlite", "../Побег Ёжика.txt"})
        QVERIFY(zip_file_add(zip, name, zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0),
                             ZIP_FL_ENC_UTF_8)
                >= 0);
    QCOMPARE(zip_close(zip), 0);

    const QStringList written = tolma::unpackArchive(m_archive, m_target, QString(), m_noProgress);

    // The folder entry yields no file. Both files land flat in the target under their base names.
    QCOMPARE(written.size(), 2);
    QCOMPARE(filesIn(m_target), (QStringList{QStringLiteral("Копия ёлки.sqlite"), QStringLiteral("Побег Ёжика.txt")}));
    // The "../" entry must not land in the parent folder.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Побег Ёжика.txt"))));
    QCOMPARE(readFile(QDir(m_target).filePath(QStringLiteral("Копия ёлки.sqlite"))), bytes);
}

void ZipArchiveTest::damagedArchiveLeavesTargetUnchanged_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::newRow("неверный пароль") << Damage::WrongPassword;
    QTest::newRow("нет пароля") << Damage::NoPassword;
    QTest::newRow("испорчены сжатые данные") << Damage::FlippedBytes;
    QTest::newRow("архив обрезан") << Damage::Truncated;
    QTest::newRow("не ZIP") << Damage::NotZip;
}

void ZipArchiveTest::damagedArchiveLeavesTargetUnchanged()
{
    QFETCH(Damage, damage);

    // A small entry first, so a failure on the big one comes after one entry is already extracted.
    const QStringList files{source(QStringLiteral("Справка.txt")), source(QStringLiteral("Копия ёлки.sqlite"))};
    writeFile(files[0], randomBytes(20'000, 1));
    writeFile(files[1], randomBytes(600'000, 2));
    const QString password = randomPassword();
    tolma::packArchive(m_archive, files, password, m_noProgress);

    QByteArray archive = readFile(m_archive);
    QString unpackPassword = password;
    switch (damage) {
    case Damage::WrongPassword: unpackPassword = randomPassword(); break;
    case Damage::NoPassword: unpackPassword.clear(); break;
    case Damage::FlippedBytes:
        // Inverts 16 bytes in the middle of the archive.
        for (qsizetype i = archive.size() / 2; i < archive.size() / 2 + 16; ++i)
            archive[i] = char(~archive[i]);
        break;
    case Damage::Truncated: archive.truncate(archive.size() / 2); break;
    case Damage::NotZip: archive = randomBytes(archive.size(), 3); break;
    }
    writeFile(m_archive, archive);
    // The older copy bears the big entry's name and must keep its contents when unpacking fails.
    const QString older = QDir(m_target).filePath(QStringLiteral("Копия ёлки.sqlite"));
    writeFile(older, "прежняя копия");

    const auto error = archiveErrorFrom([&] { tolma::unpackArchive(m_archive, m_target, unpackPassword, m_noProgress); });

    QVERIFY(error);
    QVERIFY(error->kind() == Kind::WrongPasswordOrDamaged);
    // The user reads Russian only: the library's English reasons stay out.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QVERIFY2(!error->details().contains(latin), qPrintable(error->details()));
    if (damage == Damage::WrongPassword || damage == Damage::NoPassword)
        QCOMPARE(error->message() + error->details(), QStringLiteral("Неверный пароль или архив повреждён."));
    // Only the older copy remains: the small entry, which was extracted first, is gone too.
    QCOMPARE(filesIn(m_target), QStringList{QStringLiteral("Копия ёлки.sqlite")});
    QCOMPARE(readFile(older), QByteArray("прежняя копия"));
}

void ZipArchiveTest::cancelledPackKeepsTarget_data()
{
    QTest::addColumn<bool>("olderArchive");
    QTest::newRow("новый архив") << false;
    QTest::newRow("прежний архив") << true;
}

void ZipArchiveTest::cancelledPackKeepsTarget()
{
    QFETCH(bool, olderArchive);

    const QStringList files{source(QStringLiteral("Копия ёлки.sqlite")), source(QStringLiteral("Журнал Ёлок.sqlite"))};
    // The contents must be large enough that the second progress update comes before packing ends,
    // which the expected Cancelled proves.
    writeFile(files[0], randomBytes(3'000'000, 1));
    writeFile(files[1], randomBytes(3'000'000, 2));
    QByteArray older;
    if (olderArchive) {
        tolma::packArchive(m_archive, {files[1]}, randomPassword(), m_noProgress);
        older = readFile(m_archive);
    }
    // Taken before the cancelled run, so any temporary file left beside the archive would show.
    const QStringList before = filesIn(QFileInfo(m_archive).path());

    StopAfterFirstUpdate progress;
    QVERIFY_THROWS_EXCEPTION(tolma::Cancelled, tolma::packArchive(m_archive, files, randomPassword(), progress));

    QCOMPARE(filesIn(QFileInfo(m_archive).path()), before);
    // The earlier archive must be kept byte for byte. Without one, a missing file reads as empty
    // and matches.
    QCOMPARE(readFile(m_archive), older);
}

void ZipArchiveTest::cancelledUnpackLeavesNothing()
{
    const QStringList files{source(QStringLiteral("Справка.txt")), source(QStringLiteral("Копия ёлки.sqlite"))};
    writeFile(files[0], randomBytes(20'000, 1));
    writeFile(files[1], randomBytes(3 * 1024 * 1024, 2));
    const QString password = randomPassword();
    tolma::packArchive(m_archive, files, password, m_noProgress);

    StopAfterFirstUpdate progress;
    QVERIFY_THROWS_EXCEPTION(tolma::Cancelled, tolma::unpackArchive(m_archive, m_target, password, progress));

    // A cancelled unpack leaves the target empty, including the first, small entry.
    QCOMPARE(filesIn(m_target), QStringList());
}

void ZipArchiveTest::missingFilesAreIoErrors()
{
    const QString missingInput = source(QStringLiteral("Нет Такого Файла.sqlite"));
    // A missing input gives an Io error naming that path, and no archive is created.
    const auto packError = archiveErrorFrom([&] { tolma::packArchive(m_archive, {missingInput}, {}, m_noProgress); });
    QVERIFY(packError);
    QVERIFY(packError->kind() == Kind::Io);
    QVERIFY(packError->message().contains(missingInput));
    QVERIFY(!QFile::exists(m_archive));

    // Listing or unpacking the archive that was never created gives an Io error naming the archive
    // path.
    for (const auto& read : {std::function<void()>([&] { tolma::archiveEntries(m_archive); }),
                             std::function<void()>([&] { tolma::unpackArchive(m_archive, m_target, {}, m_noProgress); })}) {
        const auto error = archiveErrorFrom(read);
        QVERIFY(error);
        QVERIFY(error->kind() == Kind::Io);
        QVERIFY(error->message().contains(m_archive));
    }
}

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_ziparchive.moc"
