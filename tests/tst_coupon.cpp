/*
 * Tests the coupon card TfCodTalon on a registered person by typing into its masked fields and
 * grids key by key, as a user would. Cards are saved with SaveCard() and reopened with
 * openSaved(); the tests then check what lands in the backend tables and what comes back on
 * screen. OpenCoupon extends the registered-person fixture with a specialist dictionary and
 * helpers that type, edit grid rows, read the work tables behind the grids and count rows per
 * table. Most tests run on each backend: fill() types a complete examined coupon, the test saves
 * it, edits, saves again and compares table counts and reloaded values. Refused saves must leave
 * every table as it was. The pure checks of couponFailures are tested on CouponEntries data.
 */
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/UserInput.h"
#include "cardfixture/RegisteredPersonCard.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"
#include "cards/WorkTableModel.h"
#include "coupon/CouponChecks.h"
#include "coupon/TfCodTalon.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Lets CouponEntries travel through QTest data columns.
Q_DECLARE_METATYPE(tolma::entry::coupon::CouponEntries)

using namespace tolma;
using namespace tolma::test;

namespace {

const qint64 PersonId = ownId(7);
const qint64 RegistrationId = ownId(8);

const QString Therapist = QStringLiteral("Терапевт");
const QString Surgeon = QStringLiteral("Хирург-онколог ёж");

// Field names handed to the fixture. saveAndLoad walks them to compare each field after reopening.
const QStringList SnapshotOrder{
    "meRepYear",   "meExamDate",  "meOrgCode",   "meOrgExtCode", "meRegCard",   "meSurname",       "meMaidenName",
    "meFirstName", "mePatronymic", "meSex",      "meBirthDate",  "meAddrChang", "meZIP",           "meOblast",
    "meArea",      "meRural",     "mePlace",     "meTERSON",     "meOKTMO",     "meStreet",        "meHouse",
    "meCarried",   "meOutReasn",  "meDeathDate", "meDeathReas",  "meExclusionDate", "meExclusionReasn",
    "meCholLevel", "meHeight",    "meWeight",    "meSmoking",    "meAlcohol",   "meHealthGrp",     "meDisabGrp",
    "meDisabYear", "meDisabDiag", "meCouncDiag", "meCouncDate",  "meRespons"};

// The work tables behind the inspection grid and the four diagnosis grids, read by allWorkRows in
// this order.
const QStringList WorkTables{entry::work::Insp, entry::work::Diags7, entry::work::Diags8, entry::work::Diags10,
                             entry::work::Diags11};

/// A registered person with two specialists in the dictionary, and a coupon on the backend.
struct OpenCoupon : RegisteredPersonCard<entry::TfCodTalon> {
    explicit OpenCoupon(const QString& backend) : RegisteredPersonCard(backend, PersonId, RegistrationId, SnapshotOrder)
    {
        // Two dictionary specialists, with ids 3 and 7. fill() picks them by typing the start of
        // their names.
        for (const auto& [id, name] : {std::pair{3, Therapist}, std::pair{7, Surgeon}})
            database.data->ExecTableStatement(entry::StatementKind::Insert, QStringLiteral("Специалист"),
                                              {QStringLiteral("Идентификатор"), QStringLiteral("Наименование")},
                                              {QString::number(id), name}, {QStringLiteral("n"), QStringLiteral("c")});
    }

    void type(const QString& name, const QString& text) const
    {
        field(name)->setFocus();
        // Typing replaces what a free-text field held and overwrites a masked one from its start.
        if (field(name)->inputMask().isEmpty())
            field(name)->selectAll();
        else
            field(name)->setCursorPosition(0);
        // The text goes in key by key, so masks and completion react as they would to a user.
        typeText(field(name), text);
    }
    entry::WorkTableModel* model(const char* gridName) const
    {
        // The model behind a grid, used to see how many rows remain while a grid is emptied.
        return card->grid(QString::fromLatin1(gridName))->workModel();
    }
    /// A row typed after a grid's last row, @p separator after each cell.
    void typeRow(const char* gridName, const QStringList& cells, int separator = Qt::Key_Return) const
    {
        // input::appendRows takes a list of rows; this wraps the single row in one.
        input::appendRows(grid(gridName), {cells}, separator);
    }
    /// A cell clicked, typed over and left with Enter.
    void retype(const char* gridName, int row, int column, const QString& text) const
    {
        input::clickCell(grid(gridName), row, column);
        input::type(text);
        input::press(Qt::Key_Return);
    }
    /// A row clicked and deleted with Ctrl+Del, the question answered yes.
    void removeRow(const char* gridName, int row)
    {
        // Set before the key press so the delete confirmation is answered yes.
        prompter.answer = true;
        input::clickCell(grid(gridName), row, 1);
        // Ctrl+Del on the clicked row asks to delete it, and the answer set above confirms.
        input::press(Qt::Key_Delete, Qt::ControlModifier);
    }
    /// A grid's rows without the row number and (diagnosis grids) the identifier.
    QList<QVariantList> workRows(const QString& table) const
    {
        QList<QVariantList> result;
        // Inspection rows are kept whole. Other rows lose their first and last cell, so a six-cell
        // row keeps cells 1 to 4.
        for (const QVariantList& row : database.data->workRows(entry::workTable(table))) {
            if (table == entry::work::Insp)
                result << row;
            else
                result << row.mid(1, row.size() - 2);
        }
        return result;
    }
    QMap<QString, QList<QVariantList>> allWorkRows() const
    {
        // Keyed by table name, so two snapshots compare table by table.
        QMap<QString, QList<QVariantList>> result;
        for (const QString& table : WorkTables)
            result[table] = workRows(table);
        return result;
    }
    /// Everything a complete examined coupon holds, typed key by key.
    void fill() const
    {
        // Masked fields take digits only. For example, 03042005 becomes 03.04.2005, the date the
        // tests later reopen with openSaved(2005, 4, 3).
        type(QStringLiteral("meRepYear"), QStringLiteral("2005"));
        type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        type(QStringLiteral("meOrgExtCode"), QStringLiteral("77"));
        type(QStringLiteral("meAddrChang"), QStringLiteral("2"));
        type(QStringLiteral("meZIP"), QStringLiteral("243020"));
        type(QStringLiteral("meOblast"), QStringLiteral("Брянская"));
        type(QStringLiteral("meArea"), QStringLiteral("Новозыбковский"));
        type(QStringLiteral("meRural"), QStringLiteral("Ёлкинский"));
        type(QStringLiteral("mePlace"), QStringLiteral("Ёлкино"));
        type(QStringLiteral("meTERSON"), QStringLiteral("1234567890123"));
        type(QStringLiteral("meOKTMO"), QStringLiteral("98765432101"));
        type(QStringLiteral("meStreet"), QStringLiteral("Щорса"));
        type(QStringLiteral("meHouse"), QStringLiteral("5, кв. 7"));
        type(QStringLiteral("meCarried"), QStringLiteral("2"));
        type(QStringLiteral("meOutReasn"), QStringLiteral("2"));
        type(QStringLiteral("meExclusionDate"), QStringLiteral("15112005"));
        type(QStringLiteral("meExclusionReasn"), QStringLiteral("Переезд ёмко"));
        type(QStringLiteral("meCholLevel"), QStringLiteral(" 512"));
        type(QStringLiteral("meHeight"), QStringLiteral("172"));
        type(QStringLiteral("meWeight"), QStringLiteral(" 755"));
        type(QStringLiteral("meSmoking"), QStringLiteral("3"));
        type(QStringLiteral("meAlcohol"), QStringLiteral("1"));
        type(QStringLiteral("meHealthGrp"), QStringLiteral("2"));
        type(QStringLiteral("meDisabGrp"), QStringLiteral("3"));
        type(QStringLiteral("meDisabYear"), QStringLiteral("2003"));
        type(QStringLiteral("meDisabDiag"), QStringLiteral("i10"));
        type(QStringLiteral("meCouncDiag"), QStringLiteral("c50.1"));
        type(QStringLiteral("meCouncDate"), QStringLiteral("01062004"));
        type(QStringLiteral("meRespons"), QStringLiteral("Щукин Ё.Ё."));
        // Two specialists by the start of their names, one finished with Tab; three diagnoses.
        typeRow("dbgInspec", {"тер", "12032005"});
        typeRow("dbgInspec", {"хир", "01022005"}, Qt::Key_Tab);
        // Diagnosis rows: two in VI, one in VII, two in IX and one in X. Together with the
        // Tab-finished rows, they give the counts the later tests expect.
        typeRow("dbgDiags7", {"i10", "Гипертония ёё", "1"});
        typeRow("dbgDiags7", {"e11", "Сахарный диабет", "2"}, Qt::Key_Tab);
        typeRow("dbgDiags8", {"c44.3", "Базалиома", "2004", "2"});
        typeRow("dbgDiags10", {"i10", "2", "5", "1", "14"});
        typeRow("dbgDiags10", {"e11", "1", "6", "4", ""});
        typeRow("dbgDiags11", {"c50.1", "4", "1", "3"});
    }
    /// Row counts of every table the coupon writes.
    QList<int> tableCounts() const
    {
        QList<int> counts;
        // Order of the returned counts: index 0 is "Медицинское обследование", 1 "Обследование", 3
        // "Заболевание", 4 "Осмотр" and 6 "Лечение". Tests compare whole lists against this order.
        for (const char* table : {"Медицинское обследование", "Обследование", "Место жительства", "Заболевание",
                                  "Осмотр", "Физ состояние", "Лечение"})
            counts << count(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QString::fromUtf8(table)));
        return counts;
    }
};

/// Rows as text; an empty cell and NULL read alike. The specialists' rows
/// come back in the order of their specialist, the others in their own order.
QString rowsText(const QString& table, const QList<QVariantList>& rows)
{
    QStringList lines;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << cell.toString();
        // Cells are joined with | and rows with ;, so a whole table compares as one string and a
        // mismatch prints readably.
        lines << cells.join(QLatin1Char('|'));
    }
    if (table == entry::work::Insp)
        lines.sort();
    return lines.join(QLatin1Char(';'));
}

bool saved(OpenCoupon& open)
{
    // When the save is refused, the prompter's messages go to the log, showing why.
    const bool result = open.card->SaveCard();
    if (!result)
        qWarning() << open.prompter.messages;
    return result;
}

} // namespace

class TestCoupon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newCouponStartsFromThePerson()
    {
        OpenCoupon open(QStringLiteral("sqlite"));
        open.openNew();
        // A new coupon is already filled from the stored person and registration: organisation
        // code, card number, surname and birth date.
        QCOMPARE(open.field("meOrgCode")->fieldText(), QStringLiteral("12345678"));
        QCOMPARE(open.field("meRegCard")->fieldText().trimmed(), QStringLiteral("4242"));
        QCOMPARE(open.field("meSurname")->fieldText(), QStringLiteral("Ёлкина-Щукина"));
        QCOMPARE(open.field("meBirthDate")->fieldText(), QStringLiteral("17.05.1960"));
        // Nothing has been loaded yet: the year is 0 and the date is an empty ExaminationDate.
        QCOMPARE(open.card->loadedReportingYear(), 0);
        QCOMPARE(open.card->loadedDate(), (entry::ExaminationDate{}));
        QVERIFY(!open.card->isModified());
        // Every section from 0 to 11 exists on the new card.
        for (int section = 0; section <= 11; ++section)
            QVERIFY(open.card->hasSection(section));
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        QCOMPARE(pages.size(), 4);
        for (const entry::CardPage* page : pages) {
            // No direct child reaches past its page, and no label is shorter than its wrapped text
            // needs.
            for (const QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(page->rect().contains(child->geometry()),
                         qPrintable(page->objectName() + QLatin1Char(' ') + child->objectName()));
            for (const QLabel* label : page->findChildren<QLabel*>())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
        }
    }

    void newYearKeepsAnEmptyPhysicalState_data() { addBackendData(); }
    void newYearKeepsAnEmptyPhysicalState()
    {
        QFETCH(QString, backend);
        OpenCoupon open(backend);
        open.openNew();
        open.type(QStringLiteral("meRepYear"), QStringLiteral("2005"));
        open.type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        // One "Физ состояние" row is written even though nothing in it was typed.
        QVERIFY(saved(open));
        const QString stateRows = QStringLiteral("SELECT COUNT(*) FROM \"Физ состояние\" WHERE \"Отчётный год\" = %1");
        QCOMPARE(open.count(stateRows.arg(2005)), 1);
        open.openSaved(2005, 4, 3);
        // Changing the year moves that row: one row for 2006, and still one in all.
        open.type(QStringLiteral("meRepYear"), QStringLiteral("2006"));
        QVERIFY(saved(open));
        QCOMPARE(open.count(stateRows.arg(2006)), 1);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Физ состояние\"")), 1);
        // Unchanged year and nothing to hold: the row goes.
        open.type(QStringLiteral("meRespons"), QStringLiteral("Ёж"));
        QVERIFY(saved(open));
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Физ состояние\"")), 0);
    }

    void personWithoutBirthDateCannotBeSaved()
    {
        OpenCoupon open(QStringLiteral("sqlite"));
        open.database.data->ExecMyQuery(QStringLiteral("UPDATE \"Человек\" SET \"Дата рождения\" = NULL"), {});
        open.openNew();
        open.type(QStringLiteral("meRepYear"), QStringLiteral("2005"));
        open.type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        // Without a birth date the save is refused with one message, and the counts show nothing
        // was written.
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        QVERIFY2(open.prompter.messages.at(0).contains(QStringLiteral("не является датой")),
                 qPrintable(open.prompter.messages.at(0)));
        QCOMPARE(open.tableCounts(), (QList<int>{0, 1, 0, 0, 0, 0, 0}));
        QVERIFY(!open.database.data->state().MedicalRecordId);
    }

    void saveAndLoad_data() { addBackendData(); }
    void saveAndLoad()
    {
        QFETCH(QString, backend);
        OpenCoupon open(backend);
        open.openNew();
        open.fill();
        QVERIFY(saved(open));
        QVERIFY(!open.card->isModified());
        // New identifiers lie above 2^53, both for the medical record and for every "Заболевание"
        // row.
        QVERIFY(open.database.data->state().MedicalRecordId.value_or(0) > (qint64(1) << 53));
        QVERIFY(open.value(QStringLiteral("SELECT MIN(\"Идентификатор\") FROM \"Заболевание\"")).toLongLong()
                > (qint64(1) << 53));
        QCOMPARE(open.card->loadedReportingYear(), 2005);
        // VI two, VII one, VIII two single rows, IX two, X one.
        QCOMPARE(open.tableCounts(), (QList<int>{1, 2, 1, 8, 2, 1, 3}));
        // The VII row is stored with subtype 5, "Год снятия" 2004 as typed, and "Дата выявления
        // Год" 2005.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 5 "
                                           "AND \"Год снятия\" = 2004 AND \"Дата выявления Год\" = 2005")),
                 1);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Дополнительный код ОКПО\" FROM \"Учёт\"")), QStringLiteral("77"));
        // Exactly what was typed is stored: the specialists by their identifiers, the diagnoses with their codes.
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Идентификатор специалиста\", \"Дата осмотра Год\", "
                                                   "\"Дата осмотра Месяц\", \"Дата осмотра День\" FROM \"Осмотр\" "
                                                   "ORDER BY 1"),
                                    4),
                 (QList<QStringList>{{"3", "2005", "3", "12"}, {"7", "2005", "2", "1"}}));
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Подтип обследования\", \"Код заболевания\", "
                                                   "\"Текст диагноза\", \"Год снятия\" FROM \"Заболевание\" "
                                                   "WHERE \"Подтип обследования\" BETWEEN 2 AND 6 ORDER BY 1"),
                                    4),
                 (QList<QStringList>{{"2", "I10", "ГИПЕРТОНИЯ ЁЁ", "NULL"},
                                     {"3", "E11", "САХАРНЫЙ ДИАБЕТ", "NULL"},
                                     {"5", "C44.3", "БАЗАЛИОМА", "2004"}}));
        // Taken after the save, when the fields show their stored form: "i10" typed reads "I10",
        // and the region reads in capitals.
        const QMap<QString, QString> typed = open.shownAll();
        const auto grids = open.allWorkRows();
        QCOMPARE(typed.value("meDisabDiag").trimmed(), QStringLiteral("I10"));
        QCOMPARE(typed.value("meOblast"), QStringLiteral("БРЯНСКАЯ"));

        // Reopening must give back every field and every work-table row exactly.
        open.openSaved(2005, 4, 3);
        const QMap<QString, QString> loaded = open.shownAll();
        for (const QString& name : SnapshotOrder)
            QCOMPARE(name + QLatin1Char('=') + loaded.value(name), name + QLatin1Char('=') + typed.value(name));
        QCOMPARE(open.allWorkRows(), grids);
        // Reopened, the grids show what was typed.
        QCOMPARE(shownRows(open.grid("dbgInspec")),
                 (QList<QStringList>{{"3", Therapist, "12.03.2005"}, {"7", Surgeon, "01.02.2005"}}));
        QCOMPARE(shownRows(open.grid("dbgDiags7")),
                 (QList<QStringList>{{"1", "I10", "ГИПЕРТОНИЯ ЁЁ", "1"}, {"2", "E11", "САХАРНЫЙ ДИАБЕТ", "2"}}));
        QCOMPARE(shownRows(open.grid("dbgDiags8")), (QList<QStringList>{{"1", "C44.3", "БАЗАЛИОМА", "2004", "2"}}));
        QCOMPARE(shownRows(open.grid("dbgDiags10")),
                 (QList<QStringList>{{"1", "I10", "2", "5", "1", "14"}, {"2", "E11", "1", "6", "4", ""}}));
        QCOMPARE(shownRows(open.grid("dbgDiags11")), (QList<QStringList>{{"1", "C50.1", "4", "1", "3"}}));
        QCOMPARE(open.card->loadedReportingYear(), 2005);
        QVERIFY(!open.card->isModified());
    }

    void gridColumns_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("IV") << "dbgInspec" << QStringList{"StrNum", "SpecText", "InspDate"};
        // The diagnosis grids keep the disease identifier for the save, unseen and out of the way of Enter and Tab.
        QTest::newRow("VI") << "dbgDiags7" << QStringList{"StrNum", "IDC", "DiagText", "DisOld"};
        QTest::newRow("VII") << "dbgDiags8" << QStringList{"StrNum", "IDC", "DiagText", "DisYear", "DisReas"};
        QTest::newRow("IX") << "dbgDiags10" << QStringList{"StrNum", "IDC", "ClnType", "ClnLev", "TrtType", "Durat"};
        QTest::newRow("X") << "dbgDiags11" << QStringList{"StrNum", "IDC", "ClnType", "ClnLev", "TrtType"};
    }

    void gridColumns()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, columns);
        OpenCoupon open(QStringLiteral("sqlite"));
        open.openNew();
        QCOMPARE(test::shownColumns(open.card->grid(grid)), columns);
    }

    void specialistNotInTheDictionaryFailsTheSave_data() { addBackendData(); }
    void specialistNotInTheDictionaryFailsTheSave()
    {
        QFETCH(QString, backend);
        OpenCoupon open(backend);
        open.openNew();
        open.fill();
        // Typed, then left by a click: the name stays as typed, the save refuses its row.
        input::startNewRow(open.grid("dbgInspec"));
        // A name that matches no specialist in the dictionary.
        input::type(QStringLiteral("окулист"));
        // Clicking another cell leaves the row with the text as typed, and the grid shows its
        // refusal at once.
        input::clickCell(open.grid("dbgInspec"), 0, 2);
        QCoreApplication::processEvents();
        const QString refusal =
            QStringLiteral("Значения «ОКУЛИСТ» нет в списке. Выберите значение из списка (Alt+↓ или F2).");
        QCOMPARE(open.prompter.messages, QStringList{refusal});
        const QList<int> before = open.tableCounts();
        QVERIFY(!open.card->SaveCard());
        // Three messages in all: the grid's earlier refusal, one more, and the section IV refusal.
        // That refusal names row 3, the row after the two that fill() added.
        QCOMPARE(open.prompter.messages.size(), 3);
        QCOMPARE(open.prompter.messages.at(2),
                 QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ IV.\n\r\n\rОтладочная "
                                "информация:\n\rСтрока 3: значения «ОКУЛИСТ» столбца «Специалист» нет в справочнике "
                                "«Специалист»."));
        // The refused save writes nothing.
        QCOMPARE(open.tableCounts(), before);
    }

    void editingGridsLeavesNoRowsBehind_data() { addBackendData(); }
    void editingGridsLeavesNoRowsBehind()
    {
        QFETCH(QString, backend);
        OpenCoupon open(backend);
        open.openNew();
        open.fill();
        QVERIFY(saved(open));
        open.openSaved(2005, 4, 3);
        // Each grid: one row removed, one changed, one added.
        open.removeRow("dbgInspec", 0);
        open.retype("dbgInspec", 0, 2, QStringLiteral("28122005"));
        open.typeRow("dbgInspec", {"тер", "30062005"});
        open.removeRow("dbgDiags7", 1);
        open.retype("dbgDiags7", 0, 2, QStringLiteral("Гипертония Ё"));
        open.typeRow("dbgDiags7", {"j45", "Астма", "1"});
        open.removeRow("dbgDiags8", 0);
        open.typeRow("dbgDiags8", {"k29", "Гастрит", "2005", "3"});
        open.removeRow("dbgDiags10", 0);
        open.retype("dbgDiags10", 0, 5, QStringLiteral("21"));
        open.typeRow("dbgDiags10", {"j45", "3", "2", "2", "7"});
        open.removeRow("dbgDiags11", 0);
        open.typeRow("dbgDiags11", {"k29", "7", "6", "4"});
        open.typeRow("dbgDiags11", {"j45", "1", "", "1"});
        QVERIFY(open.card->isModified());
        const auto edited = open.allWorkRows();
        QVERIFY(saved(open));
        // Counts traced from saveAndLoad: "Заболевание" 8 - 4 removed + 5 added = 9; "Осмотр" 2 -
        // 1 + 1 = 2; "Лечение" across IX and X 3 - 2 + 3 = 4.
        QCOMPARE(open.tableCounts(), (QList<int>{1, 2, 1, 9, 2, 1, 4}));
        // The X row j45 with its third cell blank is the one stored with a NULL "Идентификатор
        // уровня учреждения".
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Лечение\" WHERE \"Идентификатор уровня учреждения\" "
                                           "IS NULL AND \"Проведение лечения\" = 0")),
                 1);
        open.openSaved(2005, 4, 3);
        for (const QString& table : WorkTables)
            QCOMPARE(table + QLatin1Char(' ') + rowsText(table, open.workRows(table)),
                     table + QLatin1Char(' ') + rowsText(table, edited.value(table)));
        // After the removal, row 0 of IX is the former second row. Its cell 4, once workRows drops
        // the first cell, is grid column 5, retyped to 21 and stored as a number.
        QCOMPARE(open.workRows(entry::work::Diags10).value(0).value(4), QVariant(21));

        // Emptied grids leave nothing behind.
        for (const char* name : {"dbgInspec", "dbgDiags7", "dbgDiags8", "dbgDiags10", "dbgDiags11"})
            while (open.model(name)->rowCount() > 0)
                open.removeRow(name, 0);
        QVERIFY(saved(open));
        // With every grid emptied, two "Заболевание" rows that no grid holds remain, and no
        // "Осмотр" or "Лечение" row is left.
        QCOMPARE(open.tableCounts(), (QList<int>{1, 2, 1, 2, 0, 1, 0}));
    }

    void yearAndDateChangesRewriteTheDocument_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("countSql");
        QTest::addColumn<int>("count");
        // Each case gets one row per backend, named "backend: case".
        const auto add = [&](const char* name, const char* field, const char* typed, const char* sql, int count) {
            for (const QString& backend : backendNames())
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(name)))
                    << backend << QString::fromLatin1(field) << QString::fromLatin1(typed) << QString::fromUtf8(sql)
                    << count;
        };
        // Six is the count of diagnosis rows that fill() types into VI, VII, IX and X: 2 + 1 + 2 +
        // 1.
        add("a new year dates VI, VII, IX and X", "meRepYear", "2006",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата выявления Год\" = 2006", 6);
        add("a new year keeps the physical state", "meRepYear", "2006",
            "SELECT COUNT(*) FROM \"Физ состояние\" WHERE \"Отчётный год\" = 2006", 1);
        add("a new date leaves nothing under the old one", "meExamDate", "03042006",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата обследования Год\" = 2005", 0);
        // Nine is the eight diagnosis rows of a filled coupon plus the cause-of-death row this
        // test adds.
        add("a new date moves every diagnosis", "meExamDate", "03042006",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата обследования Год\" = 2006", 9);
        add("a new date keeps the treatments", "meExamDate", "03042006", "SELECT COUNT(*) FROM \"Лечение\"", 3);
        add("a new date keeps the inspections", "meExamDate", "03042006", "SELECT COUNT(*) FROM \"Осмотр\"", 2);
        add("a new date keeps one document", "meExamDate", "03042006",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 2", 1);
        add("a new date keeps one record", "meExamDate", "03042006",
            "SELECT COUNT(*) FROM \"Медицинское обследование\"", 1);
        add("a cleared cause of death drops its row", "meDeathReas", "     ",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1", 0);
        // The death date 09.12.2005 typed in the test gives the year 2005 and the day 9 of the
        // cause's row.
        add("a cause of death is written with its date", "meDeathReas", "i21",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1 AND \"Код заболевания\" = 'I21' "
            "AND \"Дата выявления Год\" = 2005 AND \"Дата выявления День\" = 9",
            1);
    }
    void yearAndDateChangesRewriteTheDocument()
    {
        QFETCH(QString, backend);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, countSql);
        QFETCH(int, count);
        OpenCoupon open(backend);
        open.openNew();
        open.fill();
        // Every case starts from a saved coupon with a death date and a cause, so the
        // cause-of-death rows can be checked.
        open.type(QStringLiteral("meDeathDate"), QStringLiteral("09122005"));
        open.type(QStringLiteral("meDeathReas"), QStringLiteral("i25"));
        QVERIFY(saved(open));
        open.openSaved(2005, 4, 3);
        // A blank cause is set on the field directly, together with a blank death date.
        if (typed.trimmed().isEmpty()) {
            open.field(field)->setFieldText(typed);
            open.field(QStringLiteral("meDeathDate"))->setFieldText(QStringLiteral("  .  .    "));
        } else {
            open.type(field, typed);
        }
        QVERIFY(open.card->isModified());
        QVERIFY(saved(open));
        QCOMPARE(open.count(countSql), count);
        // However the document changes, there is still exactly one person row.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")), 1);
    }

    void checks_data()
    {
        QTest::addColumn<entry::coupon::CouponEntries>("entries");
        QTest::addColumn<QStringList>("failures");
        const QString notExamined = QStringLiteral("обследование не проводилось, но введены данные разделов IV, V, VI, "
                                                   "VII, IX или X, либо стр. 1 раздела VIII");
        const QString noAddressFlag = QStringLiteral("обследование проводилось, но нет признака смены места жительства");
        const QString addressGiven = QStringLiteral("место жительства не изменилось, но указан адрес");
        const QString deathCode = QStringLiteral("указан год смерти, но не указан код причины смерти (раздел III)");
        const QString disabilityCode =
            QStringLiteral("указан год установления инвалидности, но не указан код диагноза (раздел VIII)");
        const QString councilCode = QStringLiteral("указан год заключения ЭС, но не указан код диагноза (раздел VIII)");
        const QString blankDate = QStringLiteral("  .  .    ");
        const QString blankCode = QStringLiteral("     ");
        const QStringList blankExamination{QStringLiteral("  ,  "), QStringLiteral("   "), QStringLiteral("   , "),
                                           QStringLiteral(" "),     QStringLiteral(" "),   QStringLiteral(" ")};
        // Builds entries with every masked field blank in its mask's shape; only carried and
        // changed vary between rows.
        const auto entries = [&](const QString& carried, const QString& changed) {
            entry::coupon::CouponEntries e;
            e.carried = carried;
            e.addressChanged = changed;
            e.deathDate = blankDate;
            e.deathCause = blankCode;
            e.disabilityYear = QStringLiteral("    ");
            e.disabilityCode = blankCode;
            e.councilDate = blankDate;
            e.councilCode = blankCode;
            e.examinationFields = blankExamination;
            return e;
        };
        QTest::newRow("examined, complete") << entries("2", "2") << QStringList();
        QTest::newRow("not examined, nothing else") << entries("1", " ") << QStringList();
        // A region alone with an unchanged address passes, but adding a place fails.
        auto e = entries("1", "1");
        e.oblast = QStringLiteral("БРЯНСКАЯ");
        QTest::newRow("unchanged address with region alone") << e << QStringList();
        e.place = QStringLiteral("ЁЛКИНО");
        QTest::newRow("unchanged address with region and place") << e << QStringList{addressGiven};
        e = entries("1", "1");
        e.gridRowsEntered = true;
        QTest::newRow("not examined with a grid row") << e << QStringList{notExamined};
        // Filling any one of the six examination fields on a coupon that was not examined fails.
        // Field 0 gets a value shaped like its mask.
        for (int i = 0; i < blankExamination.size(); ++i) {
            e = entries("1", "1");
            e.examinationFields[i] = i == 0 ? QStringLiteral(" 5,12") : QStringLiteral("2");
            QTest::newRow(qPrintable(QStringLiteral("not examined with field %1").arg(i))) << e << QStringList{notExamined};
        }
        QTest::newRow("examined without address flag") << entries("2", " ") << QStringList{noAddressFlag};
        e = entries("2", "2");
        e.deathDate = QStringLiteral("  .  .2005");
        QTest::newRow("death year without cause") << e << QStringList{deathCode};
        e.deathCause = QStringLiteral("I21  ");
        QTest::newRow("death year with cause") << e << QStringList();
        e = entries("2", "2");
        // A day and month without a year do not require a cause of death.
        e.deathDate = QStringLiteral("09.12.    ");
        QTest::newRow("death day without year needs no cause") << e << QStringList();
        e = entries("2", "2");
        e.disabilityYear = QStringLiteral("2003");
        QTest::newRow("disability year without code") << e << QStringList{disabilityCode};
        e = entries("2", "2");
        e.councilDate = QStringLiteral("01.06.2004");
        QTest::newRow("council date without code") << e << QStringList{councilCode};
        e = entries("1", "1");
        e.gridRowsEntered = true;
        e.oblast = QStringLiteral("Б");
        e.place = QStringLiteral("Ё");
        e.deathDate = QStringLiteral("  .  .2005");
        e.disabilityYear = QStringLiteral("2003");
        e.councilDate = QStringLiteral("  .  .2004");
        // The failures come back in a fixed order, all five together.
        QTest::newRow("everything at once")
            << e << QStringList{notExamined, addressGiven, deathCode, disabilityCode, councilCode};
    }
    void checks()
    {
        QFETCH(entry::coupon::CouponEntries, entries);
        QFETCH(QStringList, failures);
        // couponFailures returns the failure texts in order; an empty list means the entries pass.
        QCOMPARE(entry::coupon::couponFailures(entries), failures);
    }

    void notExaminedWithSpecialistFailsInTheWindow()
    {
        OpenCoupon open(QStringLiteral("sqlite"));
        open.openNew();
        open.type(QStringLiteral("meRepYear"), QStringLiteral("2005"));
        open.type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        open.type(QStringLiteral("meCarried"), QStringLiteral("1"));
        open.type(QStringLiteral("meOutReasn"), QStringLiteral("1"));
        open.type(QStringLiteral("meZIP"), QStringLiteral("243020"));
        QVERIFY(saved(open));
        // An inspection row added to a saved coupon whose carried flag is 1.
        open.typeRow("dbgInspec", {"тер", "12032005"});
        open.prompter.messages.clear();
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("Форма не может быть сохранена по следующим причинам:\n\r  - обследование не "
                                            "проводилось, но введены данные разделов IV, V, VI, VII, IX или X, либо "
                                            "стр. 1 раздела VIII")});
        // The refused save writes no "Осмотр" row.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Осмотр\"")), 0);
    }

    void failedSaveChangesNothing_data() { addBackendData(); }
    void failedSaveChangesNothing()
    {
        QFETCH(QString, backend);
        OpenCoupon open(backend);
        open.openNew();
        open.fill();
        // Refused at the document row, after the coupon record was written.
        open.field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("30.02.2005"));
        QVERIFY(!open.card->SaveCard());
        // The personal-data question (a new additional code), then the refusal.
        QCOMPARE(open.prompter.messages.size(), 2);
        QVERIFY2(open.prompter.messages.at(1).contains(QStringLiteral("0, XI")), qPrintable(open.prompter.messages.at(1)));
        // No medical record id stays in the state, and only the "Обследование" row remains, so
        // nothing of the refused save is kept.
        QVERIFY(!open.database.data->state().MedicalRecordId);
        QCOMPARE(open.tableCounts(), (QList<int>{0, 1, 0, 0, 0, 0, 0}));
        // The card stays modified, so the corrected date below can be saved.
        QVERIFY(open.card->isModified());

        open.field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("03.04.2005"));
        QVERIFY(saved(open));
        const QList<int> stored = open.tableCounts();
        // A stored coupon refused late, at a treatment without its organisation type, keeps every row.
        open.openSaved(2005, 4, 3);
        open.type(QStringLiteral("meSurname"), QStringLiteral("Щукина"));
        open.removeRow("dbgInspec", 0);
        open.typeRow("dbgDiags11", {"j45", "", "1", "1"});
        open.prompter.messages.clear();
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 2);
        QVERIFY2(open.prompter.messages.at(1).contains(QStringLiteral("РАЗДЕЛЕ X")), qPrintable(open.prompter.messages.at(1)));
        // The refused save keeps every count, the old surname and the stored medical record.
        QCOMPARE(open.tableCounts(), stored);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")), QStringLiteral("Ёлкина-Щукина"));
        QVERIFY(open.database.data->state().MedicalRecordId);
    }

    void secondCouponOnTheSameDateIsRefused_data() { addBackendData(); }
    void secondCouponOnTheSameDateIsRefused()
    {
        QFETCH(QString, backend);
        OpenCoupon open(backend);
        open.openNew();
        open.fill();
        QVERIFY(saved(open));
        const QList<int> stored = open.tableCounts();
        // Identifier of the stored document, compared again after the refused second save.
        const QString record = open.value(QStringLiteral("SELECT \"Идентификатор МО\" FROM \"Обследование\" "
                                                         "WHERE \"Тип обследования\" = 2"));
        open.openNew();
        open.type(QStringLiteral("meRepYear"), QStringLiteral("2006"));
        // The same examination date as the stored coupon, under another year.
        open.type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        open.prompter.messages.clear();
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        QCOMPARE(open.tableCounts(), stored);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Идентификатор МО\" FROM \"Обследование\" "
                                           "WHERE \"Тип обследования\" = 2")),
                 record);
    }

    void personalDataAskFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no writes nothing") << false;
        QTest::newRow("yes corrects the person") << true;
    }
    void personalDataAskFirst()
    {
        QFETCH(bool, answer);
        OpenCoupon open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        open.type(QStringLiteral("meSurname"), QStringLiteral("Щукина-Ёлкина"));
        // The answer to the personal-data question decides what SaveCard() returns.
        open.prompter.answer = answer;
        QCOMPARE(open.card->SaveCard(), answer);
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("Внимание!\n\rИзменения персональных данных, внесённые в разделы 0 и I, "
                                            "отразятся на всех заполненных формах КВИЛ на данное лицо!\n\rСохранить "
                                            "внесённые изменения?")});
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Медицинское обследование\"")), answer ? 1 : 0);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")),
                 answer ? QStringLiteral("ЩУКИНА-ЁЛКИНА") : QStringLiteral("Ёлкина-Щукина"));
        // Refusing leaves the card modified; accepting saves it.
        QCOMPARE(open.card->isModified(), !answer);
    }

    void yearOrDateThatDoesNotConvertFailsInSectionZero_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("field");
        QTest::newRow("empty reporting year") << "" << "03042005" << "Отчётный год";
        // A date with its day left blank does not convert.
        QTest::newRow("filling date without its day") << "2005" << "  042005" << "Дата оформления";
    }
    void yearOrDateThatDoesNotConvertFailsInSectionZero()
    {
        QFETCH(QString, year);
        QFETCH(QString, date);
        QFETCH(QString, field);
        OpenCoupon open(QStringLiteral("sqlite"));
        open.openNew();
        open.type(QStringLiteral("meRepYear"), year);
        open.type(QStringLiteral("meExamDate"), date);
        open.type(QStringLiteral("meRespons"), QStringLiteral("Щукин Ё.Ё."));
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        const QString message = open.prompter.messages.at(0);
        QVERIFY2(message.startsWith(QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ 0.\n\r")),
                 qPrintable(message));
        // The message names the field that failed: "Отчётный год" or "Дата оформления".
        QVERIFY2(message.contains(field), qPrintable(message));
        QCOMPARE(open.tableCounts(), (QList<int>{0, 1, 0, 0, 0, 0, 0}));
        QVERIFY(!open.database.data->state().MedicalRecordId);
        QVERIFY(open.card->isModified());
    }

    // The code lookup of a diagnosis row: sections VI and VII search by its text too.
    void diagnosisLookupSearchesByTheRowsText_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<QString>("nameFilter");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("VI: code and text") << 6 << "dbgDiags7" << "Гипертония ёж" << QStringList{"I10"};
        QTest::newRow("VII: code and text") << 7 << "dbgDiags8" << "Гипертония ёж" << QStringList{"I10"};
        QTest::newRow("IX: code alone") << 9 << "dbgDiags10" << "" << QStringList{"I10", "I11"};
    }
    void diagnosisLookupSearchesByTheRowsText()
    {
        QFETCH(int, section);
        QFETCH(QString, gridName);
        QFETCH(QString, nameFilter);
        QFETCH(QStringList, found);
        OpenCoupon open(QStringLiteral("sqlite"));
        // Two codes in "Код МКБ" for the lookup to list.
        for (const auto& [code, name] : {std::pair{"I10", "ГИПЕРТОНИЯ ЁЖИСТАЯ эссенциальная"},
                                         std::pair{"I11", "Гипертензивная болезнь сердца"}})
            open.database.data->ExecMyQuery(
                QStringLiteral("INSERT INTO \"Код МКБ\" (\"Код\", \"Наименование\") VALUES (:code, :name)"),
                {{QStringLiteral("code"), QString::fromLatin1(code)}, {QStringLiteral("name"), QString::fromUtf8(name)}});
        // A stored coupon with one row "I1", "Гипертония ёж" in sections VI (subtype 2), VII (5) and IX (9).
        open.rows.document(PersonId, 2, QDate(2005, 4, 3), ownId(20));
        // One "Заболевание" row per section, each with code I1. The IX row also gets the "Лечение"
        // row inserted below.
        for (const auto& [id, subtype] : {std::pair{ownId(30), 2}, std::pair{ownId(31), 5}, std::pair{ownId(32), 9}})
            open.database.data->ExecMyQuery(
                QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                               "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                               "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\", \"Текст диагноза\") "
                               "VALUES (:id, :person, 2005, 4, 3, 2, :subtype, 'I1', 'Гипертония ёж')"),
                {{QStringLiteral("id"), id}, {QStringLiteral("person"), PersonId}, {QStringLiteral("subtype"), subtype}});
        open.database.data->ExecMyQuery(
            QStringLiteral("INSERT INTO \"Лечение\" (\"Идентификатор заболевания\", \"Идентификатор типа учреждения\", "
                           "\"Идентификатор типа лечения\", \"Проведение лечения\") VALUES (:id, 1, 1, 1)"),
            {{QStringLiteral("id"), ownId(32)}});
        open.openSaved(2005, 4, 3);

        // The section's key brings its grid into view; a click on the row's code, then the lookup.
        open.field(QStringLiteral("meRepYear"))->setFocus();
        // Ctrl+Alt plus the section's digit: Qt::Key_0 + 6 is Ctrl+Alt+6 for section VI.
        pressKey(open.card.get(), Qt::Key_0 + section, Qt::ControlModifier | Qt::AltModifier);
        entry::CardGrid* grid = open.card->grid(gridName);
        const QModelIndex code = grid->model()->index(0, 1);
        // Clicks the code cell of the first row, so the lookup works on that cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(code).center());
        QCOMPARE(grid->currentIndex(), code);
        QVERIFY(open.card->findChild<QToolButton*>(QStringLiteral("tbShowDict"))->isEnabled());
        QString title, nameShown;
        QStringList codes;
        // Runs inside the lookup dialog's own event loop, which the Ctrl+Alt+D press below starts.
        // It records the title, the name filter and the listed codes, then closes the dialog.
        QTimer::singleShot(0, [&] {
            auto* lookup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!lookup)
                return;
            title = lookup->windowTitle();
            nameShown = lookup->findChild<QLineEdit*>(QStringLiteral("leName"))->text();
            auto* list = lookup->findChild<QTableView*>(QStringLiteral("dbgDict"));
            for (int row = 0; row < list->model()->rowCount(); ++row)
                codes << list->model()->index(row, 0).data().toString();
            // An empty list is rejected so the dialog closes and the comparisons fail, instead of
            // the test waiting on an open dialog.
            if (codes.isEmpty()) {
                lookup->reject();
                return;
            }
            // Enter on the list takes its first row.
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Return);
        });
        // Ctrl+Alt+D opens the lookup. The call returns once the timer above has closed it.
        pressKey(open.card.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(title, QStringLiteral("Справочник МКБ"));
        QCOMPARE(nameShown, nameFilter);
        QCOMPARE(codes, found);
        // The first listed code, I10, replaced I1 in the row.
        QCOMPARE(code.data().toString(), QStringLiteral("I10"));
    }

    void cancelRestoresFieldsAndGrids()
    {
        OpenCoupon open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        QVERIFY(saved(open));
        open.openSaved(2005, 4, 3);
        const auto fields = open.shownAll();
        const auto grids = open.allWorkRows();
        open.type(QStringLiteral("meHeight"), QStringLiteral("180"));
        open.removeRow("dbgDiags7", 0);
        open.typeRow("dbgInspec", {"тер", "30062005"});
        // Cancel must restore the fields and grids as loaded and clear the modified flag.
        open.card->tbCancelClick();
        QCOMPARE(open.shownAll(), fields);
        QCOMPARE(open.allWorkRows(), grids);
        QVERIFY(!open.card->isModified());
    }
};

QTEST_MAIN(TestCoupon)
#include "tst_coupon.moc"
