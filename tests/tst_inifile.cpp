/*
 * Exercises IniFile through real files in a temporary folder: each test writes fixture bytes,
 * loads them, reads or edits values, saves, and compares what comes back. The data-driven lookup
 * cases cover case-insensitive Cyrillic names, trimming, comments, duplicates and repeated
 * sections. The format cases build the same text in several encodings and line-end styles with
 * encoded(), so an unchanged save must reproduce the input exactly and edits must follow the same
 * format. The other tests cover edits that keep the layout, section removal, listing, missing
 * files, rejected names, and a save that fails without touching the original.
 */
#include "core/Error.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using tolma::IniFile;
using namespace Qt::StringLiterals;

namespace {

// How a file is laid out on disk.
struct FileFormat {
    // Selects windows-1251 instead of UTF-8; when it is set, bom has no effect because the encoder
    // branch returns before the marker could be added.
    bool windows1251 = false;
    bool bom = false;
    bool crlf = false;
    // The canonical text always ends in "\n"; clearing this drops that last character before any
    // other conversion.
    bool finalNewline = true;
};

// Turns the canonical "\n"-terminated text into the bytes a file of the given format holds. The
// order matters: chopping comes before the CRLF conversion, so it removes one "\n" and not half of
// "\r\n"; for example "a\nb\n" with crlf and no final newline gives "a\r\nb".
QByteArray encoded(QString text, const FileFormat& format)
{
    if (!format.finalNewline)
        text.chop(1);
    if (format.crlf)
        text.replace(u"\n"_s, u"\r\n"_s);
    if (format.windows1251)
        return QStringEncoder("windows-1251").encode(text);
    // UTF-8 path: the three bytes are the UTF-8 byte order mark, prepended only when bom is set.
    return (format.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

} // namespace

// Lets FileFormat be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(FileFormat)

class TestIniFile : public QObject {
    Q_OBJECT

private:
    // Writes fixture bytes into the shared temporary folder, replacing any earlier file of that
    // name; a failed open or a short write aborts the whole run with qFatal, so no later
    // comparison runs against a half-written fixture.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write fixture %s", qPrintable(path));
        return path;
    }

    // Returns an empty array when the file cannot be opened, so a missing output shows up as a
    // QCOMPARE mismatch.
    QByteArray readFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Shared by all tests; a fixed name such as format.ini is overwritten by each data row.
    QTemporaryDir m_dir;

private slots:
    // Every fixture path comes from m_dir, so a failure to create it stops the run here.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each row is a lookup into the fixture that readsValues writes; expected is what value() must
    // return when the default is "по умолчанию".
    void readsValues_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("backslash kept") << "DataSource" << "ServerName" << ".\\TOLMA";
        // The header is written as "  [ Список ]  " and the key as "ПолеЁлка", so matching must
        // ignore surrounding blanks and letter case, Ё and ё included.
        QTest::newRow("Cyrillic names in other case") << "СПИСОК" << "полеёлка" << "Ёжик";
        // "Фильтр = Имя=Ёжик;Возраст>3" is split at the first '=' only, and the ';' after it stays
        // in the value.
        QTest::newRow("split at first '='") << "Список" << "Фильтр" << "Имя=Ёжик;Возраст>3";
        QTest::newRow("';' inside a value") << "Список" << "Маска" << "*.txt;*.ini";
        QTest::newRow("blanks trimmed") << "Список" << "Пробелы" << "слова   внутри";
        // "Дубль" and "ДУБЛЬ" sit in the same block and "Дубль" appears again under the repeated
        // [СПИСОК]; the first of the three, "первый", must win.
        QTest::newRow("first duplicate wins") << "Список" << "Дубль" << "первый";
        QTest::newRow("empty value is not absent") << "Список" << "Пусто" << "";
        QTest::newRow("';' comment") << "Список" << "Закрыто" << "по умолчанию";
        QTest::newRow("'#' comment") << "Список" << "Скрыто" << "по умолчанию";
        // "Ничей=1" stands above the first header, and the test expects the empty section name not
        // to reach it, so the default comes back.
        QTest::newRow("key before any section") << "" << "Ничей" << "по умолчанию";
        // Keys under the later [СПИСОК] header belong to the same section as the earlier "[ Список
        // ]".
        QTest::newRow("repeated section") << "список" << "Позже" << "ёщё";
        QTest::newRow("absent key") << "DataSource" << "Нет" << "по умолчанию";
        QTest::newRow("absent section") << "Нет" << "ServerName" << "по умолчанию";
    }

    void readsValues()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString path = writeFile(u"read.ini"_s, u"Ничей=1\n"
                                                      "[DataSource]\n"
                                                      "ServerName=.\\TOLMA\n"
                                                      "  [ Список ]  \n"
                                                      "ПолеЁлка=Ёжик\n"
                                                      "Фильтр = Имя=Ёжик;Возраст>3\n"
                                                      "Маска=*.txt;*.ini\n"
                                                      "  Пробелы   =   слова   внутри   \n"
                                                      "Дубль=первый\n"
                                                      "ДУБЛЬ=второй\n"
                                                      "Пусто=\n"
                                                      ";Закрыто=1\n"
                                                      "  #Скрыто=1\n"
                                                      "[СПИСОК]\n"
                                                      "Дубль=третий\n"
                                                      "Позже=ёщё\n"_s.toUtf8());

        // The third argument is the default returned when nothing matches; "Пусто=" must give ""
        // and not this default.
        QCOMPARE(IniFile::load(path).value(section, key, u"по умолчанию"_s), expected);
    }

    // Each row is one on-disk format; the same text is encoded in that format both for the fixture
    // and for the expected output.
    void keepsFileFormat_data()
    {
        QTest::addColumn<FileFormat>("format");
        QTest::newRow("UTF-8") << FileFormat{};
        QTest::newRow("UTF-8 with BOM") << FileFormat{.bom = true};
        QTest::newRow("UTF-8 CRLF") << FileFormat{.crlf = true};
        QTest::newRow("windows-1251") << FileFormat{.windows1251 = true};
        QTest::newRow("windows-1251 CRLF") << FileFormat{.windows1251 = true, .crlf = true};
        QTest::newRow("no final line end") << FileFormat{.finalNewline = false};
    }

    // Unchanged files are written back byte for byte; edits follow the file's format.
    void keepsFileFormat()
    {
        QFETCH(FileFormat, format);
        const QString original = u"; Настройки списка\n[Список]\nПолеЁлка = Ёжик и Ёлка\n"_s;
        const QString path = writeFile(u"format.ini"_s, encoded(original, format));

        IniFile ini = IniFile::load(path);
        // Both the section and the key are looked up in a different case from the file.
        QCOMPARE(ini.value(u"список"_s, u"ПОЛЕЁЛКА"_s), u"Ёжик и Ёлка"_s);

        const QString copy = m_dir.filePath(u"format-copy.ini"_s);
        // Saved to another path before any edit, the bytes must equal the input exactly, including
        // the marker, encoding and line ends.
        ini.save(copy);
        QCOMPARE(readFile(copy), encoded(original, format));

        // A new key in an existing section goes after that section's last line, and a new section
        // goes at the end, both in the file's own encoding and line ends.
        ini.setValue(u"Список"_s, u"Новое"_s, u"Ёлочка"_s);
        ini.setValue(u"Раздел"_s, u"Ключ"_s, u"ёж"_s);
        ini.save(path);
        // Under "no final line end" the expected bytes end in "Ключ=ёж" with no line end, while
        // the former last line "ПолеЁлка = Ёжик и Ёлка" now gets one.
        QCOMPARE(readFile(path), encoded(original + u"Новое=Ёлочка\n[Раздел]\nКлюч=ёж\n"_s, format));
    }

    void editsKeepLayout()
    {
        const QString path = writeFile(u"edit.ini"_s, u"; Общие настройки\n"
                                                      "[Общие]\n"
                                                      "Путь = .\\TOLMA\n"
                                                      "Имя=Ёжик\n"
                                                      "\n"
                                                      "[Список]\n"
                                                      "; колонки\n"
                                                      "Колонки=3\n"
                                                      "КОЛОНКИ=4\n"_s.toUtf8());
        IniFile ini = IniFile::load(path);
        // Replacing a value rewrites only that line as key=value, keeping the key as the file
        // spells it ("Имя=Ёлка"); the untouched "Путь = .\TOLMA" keeps its spaces.
        ini.setValue(u"ОБЩИЕ"_s, u"имя"_s, u"Ёлка"_s);
        // A new key is inserted after the section's last key and before the blank line, and its
        // value " 1 " is saved trimmed as "1".
        ini.setValue(u"общие"_s, u"Новый"_s, u" 1 "_s);
        ini.setValue(u"Отчёт"_s, u"Шрифт"_s, u"Arial"_s);
        // remove must delete both "Колонки" and "КОЛОНКИ", leaving the header and the comment in
        // place.
        ini.remove(u"список"_s, u"колонки"_s);
        ini.save(path);

        QCOMPARE(QString::fromUtf8(readFile(path)), u"; Общие настройки\n"
                                                    "[Общие]\n"
                                                    "Путь = .\\TOLMA\n"
                                                    "Имя=Ёлка\n"
                                                    "Новый=1\n"
                                                    "\n"
                                                    "[Список]\n"
                                                    "; колонки\n"
                                                    "[Отчёт]\n"
                                                    "Шрифт=Arial\n"_s);
        QCOMPARE(ini.value(u"Общие"_s, u"Новый"_s), u"1"_s);
        // After remove, the second duplicate must not come back.
        QCOMPARE(ini.value(u"Список"_s, u"Колонки"_s, u"нет"_s), u"нет"_s);
    }

    void removedSectionStartsAnewAtTheEnd()
    {
        const QString path = writeFile(u"sections.ini"_s, u"[б) Список]\nПоле списка 1=Год\n[Другой]\nК=1\n"
                                                          "[Б) СПИСОК]\nПоле списка 2=Код\n"_s.toUtf8());
        IniFile ini = IniFile::load(path);
        // Removing the section drops both the "[б) Список]" block and the repeated "[Б) СПИСОК]"
        // block with their keys; the following setValue then creates the section anew at the end,
        // spelled as passed.
        ini.removeSection(u"б) список"_s);
        ini.setValue(u"б) Список"_s, u"Поле списка 1"_s, u"Код МКБ"_s);
        ini.save(path);
        QCOMPARE(QString::fromUtf8(readFile(path)), u"[Другой]\nК=1\n[б) Список]\nПоле списка 1=Код МКБ\n"_s);
    }

    void listsSectionsAndKeys()
    {
        const QString path = writeFile(u"list.ini"_s, u"Ничей=0\n"
                                                      "[Ёлка]\n"
                                                      "Б=1\n"
                                                      "а=2\n"
                                                      "; В=3\n"
                                                      "[Ёж]\n"
                                                      "[ЁЛКА]\n"
                                                      "А=4\n"
                                                      "Г=5\n"_s.toUtf8());
        const IniFile ini = IniFile::load(path);
        // Each section is listed once, in first-seen order and with its first spelling; "[ЁЛКА]"
        // adds nothing, and the key above any header adds no entry.
        QCOMPARE(ini.sections(), QStringList({u"Ёлка"_s, u"Ёж"_s}));
        // Keys are merged across both blocks in first-seen order; the commented "; В=3" is skipped
        // and "А=4" is left out as a duplicate of "а".
        QCOMPARE(ini.keys(u"ёлка"_s), QStringList({u"Б"_s, u"а"_s, u"Г"_s}));
        QCOMPARE(ini.keys(u"Ёж"_s), QStringList());
    }

    // A missing file loads as empty rather than failing, and saving it creates a UTF-8 file with
    // "\n" line ends and no byte order mark.
    void missingFileIsEmptyAndSavedAsUtf8()
    {
        const QString path = m_dir.filePath(u"новый.ini"_s);
        IniFile ini = IniFile::load(path);
        QVERIFY(ini.sections().isEmpty());
        QCOMPARE(ini.value(u"Раздел"_s, u"Ключ"_s, u"пусто"_s), u"пусто"_s);

        ini.setValue(u"Раздел"_s, u"Ключ"_s, u"Ёжик"_s);
        ini.save(path);
        QCOMPARE(readFile(path), u"[Раздел]\nКлюч=Ёжик\n"_s.toUtf8());
    }

    // Each row is a name or value that, once written, would change the line structure or read back
    // as something else.
    void refusesWhatBreaksTheLine_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << "Раздел" << "Ключ" << "Ёж\n[Чужой]";
        QTest::newRow("carriage return in key") << "Раздел" << "Кл\rюч" << "1";
        QTest::newRow("'=' in key") << "Раздел" << "Ключ=Ёж" << "1";
        QTest::newRow("comment as key") << "Раздел" << ";Ключ" << "1";
        QTest::newRow("blank key") << "Раздел" << "  " << "1";
        QTest::newRow("']' in section") << "Раз]дел" << "Ключ" << "1";
    }

    void refusesWhatBreaksTheLine()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniFile ini;
        // setValue must throw tolma::Error and leave nothing behind, not even the section.
        QVERIFY_THROWS_EXCEPTION(tolma::Error, ini.setValue(section, key, value));
        QVERIFY(ini.sections().isEmpty());
    }

    void failedSaveLeavesFileIntact()
    {
        const QByteArray bytes = encoded(u"[Раздел]\nКлюч=Ёж\n"_s, FileFormat{.windows1251 = true});
        const QString path = writeFile(u"cp1251.ini"_s, bytes);
        IniFile ini = IniFile::load(path);
        // These characters cannot be encoded in windows-1251, which is the file's own encoding.
        ini.setValue(u"Раздел"_s, u"Ключ"_s, u"漢字"_s);

        // The failed save throws and leaves the original bytes untouched.
        QVERIFY_THROWS_EXCEPTION(tolma::Error, ini.save(path));
        QCOMPARE(readFile(path), bytes);
        // Saving into a folder that does not exist also throws, even for an empty IniFile.
        QVERIFY_THROWS_EXCEPTION(tolma::Error, IniFile().save(m_dir.filePath(u"нет/такой/папки.ini"_s)));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
