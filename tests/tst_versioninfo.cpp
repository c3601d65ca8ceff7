/*
 * Tests readFileVersion, which finds a version record in a named section of an ELF file, and
 * versionLine, which formats the result into one line. Hand-built ELF64 images come from
 * elfWithSection() and are written into a temporary folder by writeFile(). Further inputs are a
 * fixture library supplied by the build and this test program itself. Each failing input must
 * return its lookup code without touching the output structure. The line tests cover the cut at 40
 * characters, the "..." suffix and the handling of blanks around the cut.
 */
#include "version/VersionInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tolma;
using namespace Qt::StringLiterals;

// Registers VersionLookup as a metatype so it can serve as a QTest data column in findsNoRecord
// and buildsLine.
Q_DECLARE_METATYPE(tolma::VersionLookup)

namespace {

// The macro is expanded as a UTF-8 literal, so a path with non-ASCII characters survives.
const QString kFixture = QString::fromUtf8(TOLMA_VI_FIXTURE);

// Writes @p value little-endian at @p offset without any bounds check, so the caller must size @p
// bytes first. Little-endian matches the data encoding byte set in the ELF header below.
template <typename T>
void put(QByteArray& bytes, qsizetype offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// The smallest ELF64 file the reader accepts: the header, a section name
// table and one section @p name holding @p contents.
QByteArray elfWithSection(const QByteArray& name, const QByteArray& contents)
{
    // The leading NUL gives index 0 the empty name and ".shstrtab" starts at offset 1. @p name
    // then starts at 1 + 9 + 1 = 11, which is the name offset given to section 2 below.
    const QByteArray names = QByteArray(1, '\0') + ".shstrtab" + '\0' + name + '\0';
    // An ELF64 header is 64 bytes, so the name table follows it directly.
    const qsizetype namesOffset = 64;
    const qsizetype contentsOffset = namesOffset + names.size();
    const qsizetype tableOffset = contentsOffset + contents.size();

    // Room for three 64-byte section headers. Entry 0 stays all zero as the ELF null section.
    QByteArray elf(tableOffset + 3 * 64, '\0');
    // Magic, then class 2 (64-bit), data 1 (little-endian) and version 1.
    elf.replace(0, 7, "\x7f" "ELF\x02\x01\x01");
    // e_shoff, e_shentsize, e_shnum and e_shstrndx: the table offset, 64-byte entries, three
    // entries, and names kept in section 1.
    put<quint64>(elf, 0x28, tableOffset);
    put<quint16>(elf, 0x3A, 64);
    put<quint16>(elf, 0x3C, 3);
    put<quint16>(elf, 0x3E, 1);
    elf.replace(namesOffset, names.size(), names);
    elf.replace(contentsOffset, contents.size(), contents);

    // Fills the section header fields that the reader needs: sh_name at +0, sh_type at +4,
    // sh_offset at +24 and sh_size at +32.
    const auto section = [&](int index, quint32 nameOffset, quint32 type, qsizetype offset, qsizetype size) {
        const qsizetype base = tableOffset + index * 64;
        put<quint32>(elf, base, nameOffset);
        put<quint32>(elf, base + 4, type);
        put<quint64>(elf, base + 24, offset);
        put<quint64>(elf, base + 32, size);
    };
    section(1, 1, 3 /* string table */, namesOffset, names.size());
    section(2, 11, 1 /* program data */, contentsOffset, contents.size());
    return elf;
}

// Where elfWithSection() keeps the file offset of section @p index.
qsizetype sectionOffsetField(const QByteArray& elf, int index)
{
    // Reads e_shoff back from the image and adds the entry position and the +24 sh_offset field.
    return qFromLittleEndian<quint64>(elf.constData() + 0x28) + index * 64 + 24;
}

// @p elf with the file offset at @p field pointing far beyond its end.
QByteArray pointedAway(QByteArray elf, qsizetype field)
{
    // 1 << 40 is one tebibyte, far past the end of any image built here.
    put<quint64>(elf, field, quint64(1) << 40);
    return elf;
}

QByteArray record(const QByteArray& lines)
{
    // The trailing NUL ends the record. The "bytes after the record ignored" case depends on this.
    return "TOLMAVI1\n" + lines + '\0';
}

} // namespace

class TestVersionInfo : public QObject {
    Q_OBJECT

private:
    // Uses qFatal rather than QVERIFY, because QVERIFY returns from the function and this one must
    // return a path. It is also called from _data functions.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    // Shared by every test function. Files written here last until the test object is destroyed.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void readsBuiltLibrary()
    {
        FileVersion version;
        QCOMPARE(readFileVersion(kFixture, &version), VersionLookup::Found);
        QCOMPARE(version.description, u"Библиотека проверки версий: ЁЖИК и ёлка №1234"_s);
        QCOMPARE(version.internalName, u"ВнутрЁнка"_s);
        QCOMPARE(version.version, u"2.7.1.42"_s);
        // The description is longer than 40 characters. Its first 40 end in "ёлка " with a
        // trailing blank, which is dropped before "..." is appended. The line ends with one blank
        // after the version.
        QCOMPARE(versionLine(u"libtolma_vi_fixture.so"_s, VersionLookup::Found, version),
                 u"Библиотека проверки версий: ЁЖИК и ёлка... ВнутрЁнка 2.7.1.42 "_s);
    }

    void readsBuiltProgram()
    {
        FileVersion version;
        // The test program carries its own record. Its fourth version part must be 0.
        QCOMPARE(readFileVersion(QCoreApplication::applicationFilePath(), &version), VersionLookup::Found);
        QCOMPARE(version.description, u"Проверка версий"_s);
        QCOMPARE(version.internalName, u"tst_versioninfo"_s);
        QVERIFY2(QRegularExpression(u"^\\d+\\.\\d+\\.\\d+\\.0$"_s).match(version.version).hasMatch(),
                 qPrintable(version.version));
    }

    void readsRecord_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("version");

        // The Translation line names two codes and the first, 040904B0, wins. This holds even
        // though 041904E3 keys come first in the record.
        QTest::newRow("first translation wins")
            << elfWithSection(".tolma_version",
                              record("Translation=040904B0 041904E3\n"
                                     "041904E3\\FileDescription=Не та\n"
                                     "040904B0\\FileDescription=Ёлка\n"
                                     "040904B0\\FileVersion=3.1.4.1\n"))
            << u"Ёлка"_s << u"3.1.4.1"_s;
        // Key names and translation codes match in any case. The first of two descriptions is
        // kept.
        QTest::newRow("names in any case, first duplicate wins")
            << elfWithSection(".tolma_version",
                              record("translation=041904e3\n"
                                     "041904E3\\FILEDESCRIPTION=Ёжик\n"
                                     "041904E3\\FileDescription=Второй\n"
                                     "041904e3\\fileversion=1.2.3.4\n"))
            << u"Ёжик"_s << u"1.2.3.4"_s;
        // The NUL from record() ends parsing, so the later FileDescription is not read and the
        // description stays empty.
        QTest::newRow("bytes after the record ignored")
            << elfWithSection(".tolma_version", record("Translation=041904E3\n041904E3\\FileVersion=1.0.0.7\n")
                                                    + "\n041904E3\\FileDescription=Чужая\n")
            << QString() << u"1.0.0.7"_s;
    }

    void readsRecord()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, description);
        QFETCH(QString, version);
        FileVersion read;
        // A Cyrillic file name checks that non-ASCII paths are opened.
        QCOMPARE(readFileVersion(writeFile(u"Ёлка.so"_s, file), &read), VersionLookup::Found);
        QCOMPARE(read.description, description);
        QCOMPARE(read.version, version);
    }

    void findsNoRecord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<VersionLookup>("expected");

        QFile fixture(kFixture);
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        const QByteArray library = fixture.readAll();
        const QByteArray valid = record("Translation=041904E3\n041904E3\\FileVersion=1.0.0.0\n");
        const QByteArray elf = elfWithSection(".tolma_version", valid);

        // Only a path that does not exist gives FileMissing. Every other row, including a folder,
        // gives NoVersionInfo.
        QTest::newRow("missing file") << m_dir.filePath(u"Нет.so"_s) << VersionLookup::FileMissing;
        QTest::newRow("text file") << writeFile(u"Текст.so"_s, "Ёжик в тумане\n"_ba) << VersionLookup::NoVersionInfo;
        QTest::newRow("empty file") << writeFile(u"Пусто.so"_s, {}) << VersionLookup::NoVersionInfo;
        QTest::newRow("folder") << m_dir.path() << VersionLookup::NoVersionInfo;
        // Relies on the host's /bin/true being an ELF file without the section.
        QTest::newRow("ELF without the section") << u"/bin/true"_s << VersionLookup::NoVersionInfo;
        QTest::newRow("truncated library")
            << writeFile(u"Обрезок.so"_s, library.first(library.size() / 2)) << VersionLookup::NoVersionInfo;
        // The section name must match exactly: neither a longer name with the same prefix nor a
        // shorter one is accepted.
        QTest::newRow("longer section name")
            << writeFile(u"Имя.so"_s, elfWithSection(".tolma_version_old", valid)) << VersionLookup::NoVersionInfo;
        QTest::newRow("shorter section name")
            << writeFile(u"Имя2.so"_s, elfWithSection(".tolma", valid)) << VersionLookup::NoVersionInfo;
        // mid(8) drops the original 8-byte magic and keeps the rest of the record, so only the
        // magic differs.
        QTest::newRow("other magic")
            << writeFile(u"Магия.so"_s, elfWithSection(".tolma_version", "TOLMAVI2" + valid.mid(8)))
            << VersionLookup::NoVersionInfo;
        // Offset 0x28 is e_shoff, so the whole section table lies outside the file.
        QTest::newRow("section table outside the file")
            << writeFile(u"Таблица.so"_s, pointedAway(elf, 0x28)) << VersionLookup::NoVersionInfo;
        QTest::newRow("name table outside the file")
            << writeFile(u"Имена.so"_s, pointedAway(elf, sectionOffsetField(elf, 1))) << VersionLookup::NoVersionInfo;
        QTest::newRow("section outside the file")
            << writeFile(u"Раздел.so"_s, pointedAway(elf, sectionOffsetField(elf, 2))) << VersionLookup::NoVersionInfo;
        // Without a Translation line the record is rejected, even though it holds a FileVersion.
        QTest::newRow("no translation")
            << writeFile(u"Язык.so"_s, elfWithSection(".tolma_version", record("041904E3\\FileVersion=1.0.0.0\n")))
            << VersionLookup::NoVersionInfo;
    }

    void findsNoRecord()
    {
        QFETCH(QString, path);
        QFETCH(VersionLookup, expected);
        // Prefilled so the test can check that a failed lookup writes nothing to the output.
        FileVersion untouched{u"Ёж"_s, {}, {}};
        QCOMPARE(readFileVersion(path, &untouched), expected);
        QCOMPARE(untouched.description, u"Ёж"_s);
    }

    void buildsLine_data()
    {
        QTest::addColumn<VersionLookup>("lookup");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("expected");
        const QString forty = u"Программа ввода данных регистра Ёлочка 1"_s;
        // The "exactly 40" and "41" rows depend on this length.
        QVERIFY(forty.size() == 40);

        // When nothing is found, the line is the file name plus a message and the description is
        // not used.
        QTest::newRow("file missing") << VersionLookup::FileMissing << forty << "StatSheet.so файл не найден";
        QTest::newRow("no version info")
            << VersionLookup::NoVersionInfo << forty << "StatSheet.so информация о версии отсутствует";
        QTest::newRow("short") << VersionLookup::Found << u"Ввод данных"_s << "Ввод данных Ёж 1.0.0.0 ";
        QTest::newRow("exactly 40") << VersionLookup::Found << forty << forty + u" Ёж 1.0.0.0 "_s;
        QTest::newRow("41") << VersionLookup::Found << forty + u"2"_s << forty + u"... Ёж 1.0.0.0 "_s;
        // The description "Программа ввода данных регистра Ёлочка" is 38 characters, so characters
        // 39 and 40 are blanks. These trailing blanks are trimmed before "..." is added.
        QTest::newRow("blanks before the cut")
            << VersionLookup::Found << u"Программа ввода данных регистра Ёлочка   Хвост"_s
            << "Программа ввода данных регистра Ёлочка... Ёж 1.0.0.0 ";
        // Text that is not cut keeps its two trailing blanks, which gives three blanks before the
        // internal name.
        QTest::newRow("short text keeps its blanks") << VersionLookup::Found << u"Ёлка  "_s << "Ёлка   Ёж 1.0.0.0 ";
    }

    void buildsLine()
    {
        QFETCH(VersionLookup, lookup);
        QFETCH(QString, description);
        QFETCH(QString, expected);
        QCOMPARE(versionLine(u"StatSheet.so"_s, lookup, {description, u"Ёж"_s, u"1.0.0.0"_s}), expected);
    }

    // 40 "Ё" followed by 5 "ё". The internal name and the version are cut at 40 the same way as
    // the description.
    void cutsEveryField()
    {
        const QString long45 = u"ЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁЁёёёёё"_s;
        const QString cut = long45.left(40) + u"..."_s;
        QCOMPARE(versionLine(u"x.so"_s, VersionLookup::Found, {long45, long45, long45}),
                 cut + u' ' + cut + u' ' + cut + u' ');
    }
};

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
