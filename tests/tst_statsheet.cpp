/*
 * Tests of the statistical form: running the form scripts on a fixture registry on each backend,
 * checking the figures of tables 1000 to 4000 against hand counts with and without narrowing
 * criteria, then exporting the MEDSTAT DBF and reading it back. The other cases check single
 * helpers: export codes and file names, figure formatting, template cell names, the splitting of
 * the organisation name, header and criteria checks, and filling the report. figuresOfTheFixture
 * depends on order. It prepares the tables, stores the header, then stores criteria before each
 * computeForm, and reads the figures afterwards. Each narrowing recomputes on the same database.
 */
#include "DbfReader.h"
#include "Form15Fixture.h"
#include "TestDatabases.h"

#include "Criteria.h"
#include "Form15Template.h"
#include "FormFigures.h"
#include "FormFill.h"
#include "FormHeader.h"
#include "FormParameters.h"
#include "Form15.h"
#include "FormScripts.h"
#include "FormText.h"
#include "MedstatExport.h"
#include "core/Error.h"
#include "db/Database.h"
#include "report/Report.h"
#include "report/ReportLayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace tolma;
using namespace tolma::statsheet;
using namespace Qt::StringLiterals;

namespace {

using Cells = QMap<FigureCell, qint64>;

/// Table 1000 of the fixture without criteria, counted by hand (every other cell is 0):
/// start of year 1, 3, 5, 6, 8; taken on 2; left 6; excluded 5; died 3; end of year 1, 2, 8;
/// examined 1 (through its linked record 7 too), 6.
const Cells table1000{
    {{1000, 1, 3}, 5}, {{1000, 1, 4}, 1}, {{1000, 1, 5}, 1}, {{1000, 1, 6}, 1}, {{1000, 1, 7}, 1}, {{1000, 1, 8}, 3},
    {{1000, 1, 9}, 2},
    // ЧАЭС3: persons 1 and 3
    {{1000, 4, 3}, 2}, {{1000, 4, 7}, 1}, {{1000, 4, 8}, 1}, {{1000, 4, 9}, 1},
    // ЧАЭС7: person 5 (person 4 left before the year)
    {{1000, 8, 3}, 1}, {{1000, 8, 6}, 1},
    // ЧАЭС-потомки and their first generation: person 2
    {{1000, 13, 4}, 1}, {{1000, 13, 8}, 1}, {{1000, 14, 4}, 1}, {{1000, 14, 8}, 1},
    // МАЯКТЕЧА1: person 8, whose death was reported after the year of formation
    {{1000, 17, 3}, 1}, {{1000, 17, 8}, 1},
    // СИП25: person 3
    {{1000, 28, 3}, 1}, {{1000, 28, 7}, 1},
    // ВПОР: person 6
    {{1000, 31, 3}, 1}, {{1000, 31, 5}, 1}, {{1000, 31, 9}, 1},
};

/// A few cells of tables 2000 to 4000, with each table's total over all cells.
const Cells otherTables{
    // I10, E11.9, K29 (of the linked record 7) of person 1; J45 of person 6
    {{2000, 1, 3}, 4}, {{2000, 1, 7}, 1}, {{2000, 1, 10}, 1}, {{2000, 1, 11}, 1}, {{2000, 1, 12}, 1}, {{2000, 4, 3}, 3},
    {{2000, 31, 11}, 1}, {{2000, 8, 3}, 0},
    // first in life: I10 and K29
    {{3000, 1, 3}, 2}, {{3000, 1, 10}, 1}, {{3000, 1, 12}, 1}, {{3000, 1, 7}, 0}, {{3000, 4, 12}, 1},
    // person 3: C34.1
    {{4000, 1, 3}, 1}, {{4000, 1, 4}, 1}, {{4000, 1, 5}, 1}, {{4000, 1, 10}, 0}, {{4000, 28, 5}, 1}, {{4000, 17, 3}, 0},
};
// Each table's sum over all of its cells, checked by total(). A stray count in a cell not listed
// in otherTables still changes the sum. For table 2000 it is 8 + 6 + 2 = 16.
const QMap<int, qint64> tableTotals{{2000, 8 + 6 + 2}, {3000, 4 + 4}, {4000, 3 + 3 + 3}};

// Adds every figure whose key belongs to the given table, looking at all cells of the form.
qint64 total(const FormFigures& form, int table)
{
    qint64 sum = 0;
    for (auto it = form.figures.cbegin(); it != form.figures.cend(); ++it)
        if (it.key().table == table)
            sum += it.value();
    return sum;
}

// Every field is filled, which headerEnabling relies on for complete(). The name carries
// guillemets, ё and an apostrophe to check that they survive storage and the report. The report
// year 2020 and the date in 2021 come back in the report's title and signature cells.
FormHeader fixtureHeader()
{
    FormHeader header;
    header.formationYear = QStringLiteral("2021");
    header.reportYear = QStringLiteral("2020");
    header.organisationName = QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна");
    header.okpo = QStringLiteral("12345678");
    header.email = QStringLiteral("crb@example.ru");
    header.position = QStringLiteral("Главный врач");
    header.official = QStringLiteral("Щукин Ё.Ф.");
    header.phone = QStringLiteral("8 (48336) 1-23-45");
    header.date = QStringLiteral("05.03.2021");
    header.address = QStringLiteral("243140, г. Клинцы, ул. Ёлочная, 1");
    return header;
}

// name labels failure messages, narrow switches one filter on a default Criteria, and cells lists
// the expected counts. Unlisted cells of row 1 of table 1000 are expected to be 0.
struct NarrowingCase {
    const char* name;
    std::function<void(Criteria&)> narrow;
    Cells cells;  ///< row 1 of table 1000 (others 0) and single cells of the other tables
};

// Each case starts from a default Criteria. The ТЕРСОН and ОКТМО cases also set byPlace to false
// along with their own switch.
const QList<NarrowingCase> narrowingCases{
    {"женщины", [](Criteria& c) { c.bySex = true; c.sex = 2; },
     {{{1000, 1, 3}, 2}, {{1000, 1, 6}, 1}, {{1000, 1, 8}, 1}, {{1000, 1, 9}, 1}, {{2000, 1, 3}, 3}}},
    {"организация 8", [](Criteria& c) { c.byOrganisation = true; c.organisation = 8; },
     {{{1000, 1, 3}, 1}, {{1000, 1, 8}, 1}, {{2000, 1, 3}, 0}}},
    {"ОКПО", [](Criteria& c) { c.byOkpo = true; c.okpo = QStringLiteral("87654321"); },
     {{{1000, 1, 3}, 1}, {{1000, 1, 6}, 1}}},
    {"дети", [](Criteria& c) { c.byAge = true; c.ageGroup = 1; }, {{{1000, 1, 4}, 1}, {{1000, 1, 8}, 1}}},
    {"взрослые", [](Criteria& c) { c.byAge = true; c.ageGroup = 3; },
     {{{1000, 1, 3}, 5}, {{1000, 1, 5}, 1}, {{1000, 1, 6}, 1}, {{1000, 1, 7}, 1}, {{1000, 1, 8}, 2}, {{1000, 1, 9}, 2},
      {{4000, 1, 3}, 1}}},
    {"населённый пункт с ё", [](Criteria& c) { c.settlement = QStringLiteral("ёлк%"); },
     {{{1000, 1, 3}, 1}, {{1000, 1, 8}, 1}, {{1000, 1, 9}, 1}, {{3000, 1, 3}, 2}}},
    {"область", [](Criteria& c) { c.region = QStringLiteral("ЧЕЛЯБ%"); },
     {{{1000, 1, 3}, 1}, {{1000, 1, 5}, 1}, {{1000, 1, 9}, 1}, {{2000, 1, 11}, 1}}},
    {"ТЕРСОН", [](Criteria& c) { c.byPlace = false; c.byTerson = true; c.terson = QStringLiteral("3200000000123"); },
     {{{1000, 1, 3}, 1}, {{1000, 1, 8}, 1}, {{1000, 1, 9}, 1}}},
    {"ОКТМО", [](Criteria& c) { c.byPlace = false; c.byOktmo = true; c.oktmo = QStringLiteral("75000000001"); },
     {{{1000, 1, 3}, 1}, {{1000, 1, 5}, 1}, {{1000, 1, 9}, 1}}},
};

} // namespace

class TestStatSheet : public QObject {
    Q_OBJECT

private slots:
    void figuresOfTheFixture_data() { test::addBackendData(); }
    void figuresOfTheFixture()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        test::fillForm15Registry(*db);
        // The SQL scripts are looked up in the program's build folder.
        const FormScripts scripts = FormScripts::besideProgram(QStringLiteral(TOLMA_BIN_DIR));
        NoProgress progress;
        // A fresh registry lacks the form tables until prepareTables has run.
        QVERIFY(!formTablesReady(*db));
        scripts.prepareTables(*db, progress);
        QVERIFY(formTablesReady(*db));
        ParameterStore store(*db);
        store.storeAll(fixtureHeader().parameters());
        // The stored name has to come back unchanged, quote and guillemets included.
        QCOMPARE(store.value(OrganisationName), QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна"));

        // Default criteria select no narrowing, so the first computation must equal the hand
        // counts.
        store.storeAll(Criteria().parameters());
        scripts.computeForm(*db, progress);
        const FormFigures form = FormFigures::read(*db);
        QCOMPARE(form.rowLabels.size(), FormRowCount);
        QCOMPARE(form.rowNumbers.first(), QStringLiteral("01"));
        // Every row of table 1000, columns 3 to 9, must exist in the result. A missing cell fails
        // with its row and column, and a cell absent from table1000 must be 0.
        for (int row = 1; row <= FormRowCount; ++row)
            for (int column = 3; column <= 9; ++column) {
                const FigureCell cell{1000, row, column};
                QVERIFY2(form.figures.contains(cell), qPrintable(QStringLiteral("нет ячейки %1/%2").arg(row).arg(column)));
                QCOMPARE(form.figures.value(cell), table1000.value(cell, 0));
            }
        for (auto it = otherTables.cbegin(); it != otherTables.cend(); ++it)
            QCOMPARE(form.figure(it.key().table, it.key().row, it.key().column), it.value());
        for (auto it = tableTotals.cbegin(); it != tableTotals.cend(); ++it)
            QCOMPARE(total(form, it.key()), it.value());

        // Storing new criteria and calling computeForm again replaces the previous figures, so
        // each case is read on its own.
        for (const NarrowingCase& narrowing : narrowingCases) {
            Criteria criteria;
            narrowing.narrow(criteria);
            store.storeAll(criteria.parameters());
            scripts.computeForm(*db, progress);
            const FormFigures narrowed = FormFigures::read(*db);
            // All of row 1 is checked, zeros included, and the message gives the case, column and
            // actual value.
            for (int column = 3; column <= 9; ++column)
                QVERIFY2(narrowed.figure(1000, 1, column) == narrowing.cells.value({1000, 1, column}, 0),
                         qPrintable(QStringLiteral("%1: графа %2 = %3").arg(QString::fromUtf8(narrowing.name)).arg(column)
                                        .arg(narrowed.figure(1000, 1, column))));
            for (auto it = narrowing.cells.cbegin(); it != narrowing.cells.cend(); ++it)
                QVERIFY2(narrowed.figure(it.key().table, it.key().row, it.key().column) == it.value(),
                         qPrintable(QString::fromUtf8(narrowing.name)));
        }

        // The MEDSTAT table of the form without criteria, read back field by field.
        store.storeAll(Criteria().parameters());
        scripts.computeForm(*db, progress);
        // The MEDSTAT rows are computed from the form figures, so they must come after
        // computeForm.
        scripts.computeMedstatRows(*db, progress);
        // organisationExportCode("12345") gives "345 " (see medstatCodes), the same code the
        // records are filtered by.
        const QList<MedstatRecord> records = readMedstatRecords(*db, QStringLiteral("2020"), organisationExportCode(u"12345"_s));
        // There are four records per form row, in table order. Record 0 is table 1000 row 1, and
        // record 3·FormRowCount starts table 4000.
        QCOMPARE(records.size(), 4 * FormRowCount);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("345.DBF"));
        writeMedstatTable(records, path);
        const test::DbfTable table = test::DbfTable::read(path);
        // The code page byte in the DBF header must be the export's constant.
        QCOMPARE(table.codePage, MedstatCodePageByte);
        // 58 fields: the 14 leading values of the first record, then 41 zeros, then 3 closing
        // values.
        QCOMPARE(table.fields.size(), 58);
        QCOMPARE(table.records.size(), 4 * FormRowCount);
        // Fields 7 to 13, "5", "1", "1", "1", "1", "3", "2", are row 1 of table 1000 for columns 3
        // to 9 in table1000.
        const QStringList firstOf1000{"20", "345", "0150000", "001000", "01", "0", "0", "5", "1", "1", "1", "1", "3", "2"};
        QStringList expected = firstOf1000;
        for (int i = 0; i < 11 + 30; ++i)
            expected << QStringLiteral("0");
        // For table 1000 the record ends with the row label followed by 3 and 9. For table 4000
        // the last two are 3 and 20 (see deaths).
        expected << QStringLiteral("Все категории") << QStringLiteral("3") << QStringLiteral("9");
        QCOMPARE(table.records.first(), expected);
        // Record 7 is row 8 of table 1000. Field 55 holds that row's label, which ends after
        // "(зона".
        const QStringList chaes7 = table.records.at(7);
        QCOMPARE(chaes7.at(55), QStringLiteral("ЧАЭС7: проживающие (зона"));
        // Record 13 is row 14, the first generation of the descendants.
        const QStringList generation = table.records.at(13);
        QCOMPARE(generation.at(55), QStringLiteral("поколение 1 (сын, дочь)"));
        const QStringList deaths = table.records.at(3 * FormRowCount);
        // The fifth value is table 4000, row 1, column 3, which is 1 as in otherTables.
        QCOMPARE(deaths.mid(3, 5), (QStringList{"004000", "01", "0", "0", "1"}));
        QCOMPARE(deaths.mid(56), (QStringList{"3", "20"}));
        // Field 1 is four characters wide, just enough for the code "345 " taken from the
        // five-digit typed code.
        QCOMPARE(table.fields.at(1).name, QStringLiteral("KOD"));
        QCOMPARE(table.fields.at(1).width, 4);
    }

    // Six typed digits keep the last four, and five keep the last three padded with a blank. Two
    // leave a blank code, and then the file is named after the year.
    void medstatCodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("file");
        QTest::newRow("six") << u"123456"_s << u"3456"_s << u"3456.DBF"_s;
        QTest::newRow("five") << u"12345"_s << u"345 "_s << u"345.DBF"_s;
        QTest::newRow("two") << u"12"_s << u"    "_s << u"2017.DBF"_s;
    }
    void medstatCodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(QString, file);
        QCOMPARE(organisationExportCode(typed), code);
        QCOMPARE(proposedFileName(code, QStringLiteral("2017")), file);
    }

    void medstatSubjectOfTheCentre_data() { test::addBackendData(); }
    // The subject code is empty until a codifier row refers to the fixture centre. After that it
    // is the last four characters of the stored value, "4501".
    void medstatSubjectOfTheCentre()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        QVERIFY(medstatSubject(*db).code.isEmpty());
        db->exec(QStringLiteral("INSERT INTO \"ФС Кодификатор\" VALUES ('1234564501', :centre)"),
                 {{QStringLiteral("centre"), test::FixtureCentre}});
        const MedstatSubject subject = medstatSubject(*db);
        QCOMPARE(subject.code, QStringLiteral("4501"));
        QCOMPARE(subject.organisation, true);
    }

    void preparatoryActionsEndWhenTheyFail_data() { test::addBackendData(); }
    // The folder's only script is s02_insert.sql, which runs SELECT 1 and adds no rows.
    // ensureFormTables gives up and answers false instead of retrying.
    void preparatoryActionsEndWhenTheyFail()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        NoProgress progress;
        // Scripts that add no rows: one attempt, then the answer is "not ready".
        QTemporaryDir folder;
        QFile idle(folder.filePath(QStringLiteral("s02_insert.sql")));
        QVERIFY(idle.open(QIODevice::WriteOnly));
        idle.write("SELECT 1\nGO\n");
        idle.close();
        QVERIFY(!ensureFormTables(*db, FormScripts(folder.path()), progress));

        // A database without one of the tables gets it from s01_store.sql.
        const FormScripts scripts = FormScripts::besideProgram(QStringLiteral(TOLMA_BIN_DIR));
        // Only this one table is dropped. ensureFormTables must recreate it and then report the
        // tables ready.
        db->exec(QStringLiteral("DROP TABLE \"ФС Связанные\""));
        QVERIFY(ensureFormTables(*db, scripts, progress));
        QVERIFY(db->tableExists(QStringLiteral("ФС Связанные")));
        // Stored header data survive a second run of the preparatory scripts.
        ParameterStore(*db).store(Official, QStringLiteral("Щукин Ё.Ф."));
        scripts.prepareTables(*db, progress);
        QCOMPARE(ParameterStore(*db).value(Official), QStringLiteral("Щукин Ё.Ф."));
    }

    void parameterNeedsItsRow_data() { test::addBackendData(); }
    // On a fresh registry the parameter rows are missing, so store must throw instead of silently
    // writing nothing. The message carries the identifier, which is 9 for Email.
    void parameterNeedsItsRow()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        ParameterStore store(*db);
        try {
            store.store(Email, QStringLiteral("a@b.ru"));
            QFAIL("a parameter without its row was reported as stored");
        } catch (const Error& error) {
            QCOMPARE(error.message(), QStringLiteral("Не выполнен запрос на сохранение значения параметра с идентификатором: 9"));
        }
    }

    // Thousands are grouped with a blank, and values below 1000 stay as they are. For example,
    // 1234567 becomes "1 234 567".
    void figureFormatting_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999");
        QTest::newRow("1000") << qint64(1000) << QStringLiteral("1 000");
        QTest::newRow("1234567") << qint64(1234567) << QStringLiteral("1 234 567");
        QTest::newRow("100000") << qint64(100000) << QStringLiteral("100 000");
    }
    void figureFormatting()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(formatFigure(value), text);
    }

    // The table 1000 names fit 54 + 9·(row−1) + (column−1). For row 31, column 9 that is 54 + 270
    // + 8 = 332.
    void cellNames()
    {
        QCOMPARE(cellName(1000, 1, 1), QStringLiteral("Memo54"));
        QCOMPARE(cellName(1000, 1, 3), QStringLiteral("Memo56"));
        QCOMPARE(cellName(1000, 31, 9), QStringLiteral("Memo332"));
        QCOMPARE(cellName(2000, 1, 1), QStringLiteral("Memo3001"));
        QCOMPARE(cellName(2000, 1, 20), QStringLiteral("Memo3020"));
        QCOMPARE(cellName(3000, 1, 1), QStringLiteral("Memo4001"));
        QCOMPARE(cellName(4000, 1, 1), QStringLiteral("Memo1642"));
        QCOMPARE(cellName(4000, 1, 20), QStringLiteral("Memo1661"));
    }

    // Trace: the cut goes at the last blank up to position 105, and that blank goes to neither
    // line. With no blank up to 110 the name is cut hard at 110. The second line is cut at 155
    // characters.
    void organisationNameLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        const QString exact = QString(109, QChar(u'ё')) + QLatin1Char('.');
        QTest::newRow("110 characters") << exact << exact << QString();
        QString blanks(200, QChar(u'Ж'));
        // The positions are counted from 1, hence the index position − 1.
        for (int position : {50, 105, 130})
            blanks[position - 1] = QLatin1Char(' ');
        QTest::newRow("blanks at 50, 105, 130") << blanks << blanks.left(104) << blanks.mid(105);
        QString longWord(200, QChar(u'щ'));
        // The only blank is at index 120, beyond the 110-character limit, so the first line is cut
        // at 110 and the rest is trimmed.
        longWord[120] = QLatin1Char(' ');
        QTest::newRow("no blank in 120") << longWord << longWord.left(110) << longWord.mid(110).trimmed();
        const QString tooLong = QString(100, QChar(u'а')) + QLatin1Char(' ') + QString(200, QChar(u'б'));
        QTest::newRow("second line cut") << tooLong << tooLong.left(100) << QString(155, QChar(u'б'));
    }
    void organisationNameLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const auto lines = splitOrganisationName(name);
        QCOMPARE(lines.first, first);
        QCOMPARE(lines.second, second);
    }

    // Each fault is indented four blanks and ends with ';'. Years 1986 and 2050 are accepted,
    // while 1985 and 2051 are refused.
    void headerChecks_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("formation");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("faults");
        const QString later = QStringLiteral("    Отчётный год превышает год формирования отчёта;");
        const QString mismatch = QStringLiteral("    Год формирования не соответствует дате формирования отчёта;");
        QTest::newRow("sound") << u"2017"_s << u"2018"_s << u"05.03.2018"_s << QStringList();
        QTest::newRow("report after formation") << u"2017"_s << u"2016"_s << u"05.03.2016"_s << QStringList{later};
        QTest::newRow("date of another year") << u"2017"_s << u"2018"_s << u"05.03.2017"_s << QStringList{mismatch};
        QTest::newRow("1985") << u"1985"_s << u"2018"_s << u"05.03.2018"_s << QStringList{QStringLiteral("    Некорректный отчётный год;")};
        QTest::newRow("2051") << u"2017"_s << u"2051"_s << u"05.03.2051"_s
                              << QStringList{QStringLiteral("    Некорректный год формирования отчёта;")};
        QTest::newRow("1986 and 2050") << u"1986"_s << u"2050"_s << u"01.01.2050"_s << QStringList();
        QTest::newRow("no date") << u"2017"_s << u"2018"_s << u"31.02.2018"_s
                                 << QStringList{QStringLiteral("    Некорректная дата формирования отчёта;")};
        // The year is "20l7", with the letter l in place of the digit 1, so it is not a number.
        QTest::newRow("year not a number") << u"20l7"_s << u"2018"_s << u"05.03.2018"_s
                                           << QStringList{QStringLiteral("    Некорректный отчётный год;")};
    }
    void headerChecks()
    {
        QFETCH(QString, report);
        QFETCH(QString, formation);
        QFETCH(QString, date);
        QFETCH(QStringList, faults);
        FormHeader header = fixtureHeader();
        header.reportYear = report;
        header.formationYear = formation;
        header.date = date;
        QCOMPARE(header.faults(), faults);
    }

    // A code name needs its value. An address of only blanks and line breaks, or a date mask with
    // no digits, makes the header incomplete.
    void headerEnabling()
    {
        QVERIFY(fixtureHeader().complete());
        FormHeader header = fixtureHeader();
        header.code3Name = QStringLiteral("ОКВЭД");
        QVERIFY(!header.complete());
        header.code3Value = QStringLiteral("86.10");
        QVERIFY(header.complete());
        header.address = QStringLiteral("\r\n  \r\n");
        QVERIFY(!header.complete());
        header = fixtureHeader();
        header.date = QStringLiteral("  .  .    ");
        QVERIFY(!header.complete());
    }

    void firstOpeningProposesYears()
    {
        // Fourteen empty parameters mean nothing is stored yet. Formation takes the given date's
        // year, and the report year is the year before.
        const FormHeader header = FormHeader::fromParameters(QStringList(14), QDate(2018, 3, 5));
        QCOMPARE(header.formationYear, QStringLiteral("2018"));
        QCOMPARE(header.reportYear, QStringLiteral("2017"));
        QCOMPARE(header.date, QStringLiteral("05.03.2018"));
    }

    // The default criteria have byPlace set, so any() holds. A ОКПО with a letter and a 14-digit
    // ТЕРСОН give two problems, while the fixture's ТЕРСОН has 13 digits.
    void criteriaChecks()
    {
        Criteria criteria;
        QVERIFY(criteria.any());
        QVERIFY(criteria.problems().isEmpty());
        criteria.byPlace = false;
        QVERIFY(!criteria.any());
        criteria.byOkpo = true;
        criteria.okpo = QStringLiteral("12a45");
        criteria.byTerson = true;
        criteria.terson = QStringLiteral("12345678901234");
        QCOMPARE(criteria.problems().size(), 2);
    }

    // Two fills in a row must leave the same values. Memo2261 is table 4000, row 31, column 20:
    // 1642 + 20·30 + 19 = 2261.
    void fillPlacesEveryCell()
    {
        FormFigures figures;
        for (int row = 1; row <= FormRowCount; ++row) {
            figures.rowLabels << QStringLiteral("Строка %1").arg(row);
            figures.rowNumbers << QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
        }
        figures.figures.insert({1000, 1, 3}, 1234567);
        figures.figures.insert({4000, 31, 20}, 1000);
        report::Report report(form15Template());
        fillForm(report, fixtureHeader(), figures);
        fillForm(report, fixtureHeader(), figures);
        QVERIFY(report.value(QStringLiteral("Memo5")).endsWith(QStringLiteral("РАДИАЦИИ\nза 2020 г.")));
        QCOMPARE(report.value(QStringLiteral("Memo56")), QStringLiteral("1 234 567"));
        QCOMPARE(report.value(QStringLiteral("Memo54")), QStringLiteral("Строка 1"));
        QCOMPARE(report.value(QStringLiteral("Memo3002")), QStringLiteral("01"));
        QCOMPARE(report.value(QStringLiteral("Memo2261")), QStringLiteral("1 000"));
        QCOMPARE(report.value(QStringLiteral("Memo2274")), QStringLiteral("\"05\" марта 2021 года"));
        QCOMPARE(report.value(QStringLiteral("Memo14")), QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна"));
        const report::Document document = report::layoutReport(report);
        // Laying out the filled template must give five pages.
        QCOMPARE(document.pages.size(), 5);
    }
};

QTEST_MAIN(TestStatSheet)
#include "tst_statsheet.moc"
