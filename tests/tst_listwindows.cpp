// The windows of the data lists: the column chooser kept in the user's
// file, and the flow from the document list typed as a registrar does.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/DataListRows.h"
#include "cardfixture/ModalScript.h"
#include "cardfixture/RegistryRows.h"
#include "cardfixture/UserInput.h"

#include "lists/DataListFlow.h"
#include "lists/ListGrid.h"
#include "lists/ListPrintout.h"
#include "lists/TfAddParamsOnePers.h"
#include "lists/TfDataList.h"
#include "lists/TfListFields.h"
#include "lists/TfSelectDataList.h"
#include "lists/core/DataListKinds.h"
#include "lists/core/ListColumnsFile.h"
#include "report/PageModel.h"
#include "shell/KeyboardLayouts.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tolma;
using namespace tolma::entry::lists;
using test::DataListRows;
using test::ModalScript;
using test::ownId;

namespace {

const QStringList DiseaseFields{"Заполн форма Год", "Заполн форма Мес", "Заполн форма День", "Форма КВИЛ",
                                "Раздел формы", "Год забол", "Код МКБ", "Текст диагноза"};

// Reads the header text of each model column from left to right, so a check sees the columns in
// the order the grid shows them.
QStringList headers(const ListGrid& grid)
{
    QStringList titles;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        titles << grid.model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// Collects the item texts of a list widget in row order, for comparing its contents with an
// expected list.
QStringList items(const QListWidget* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->item(i)->text();
    return texts;
}

// With no position given, QTest clicks the middle of the widget.
void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Clicks the middle of a column's header section. sectionViewportPosition gives the section's
// visual position, so the click still lands on it after columns move. For example, a section at x
// 200 with width 100 is clicked at x 250, half the header's height down.
void clickTitle(ListGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
}

// Records each layout the flow asks for instead of switching it, so a check can see which layouts
// were requested and which came last.
class RecordingLayouts final : public entry::KeyboardLayouts {
public:
    void activate(entry::KeyboardLayout layout) override { activated << layout; }
    QList<entry::KeyboardLayout> activated;
};

/// A person with a coupon of three diagnoses, and the data lists entered for
/// them as the document list enters them; the documents a row opens are recorded.
struct PersonWithCoupon {
    test::CardDatabase database{QStringLiteral("sqlite")};
    test::CardPrompter prompter;
    test::RegistryRows rows{*database.data};
    DataListRows lists{rows};
    RecordingLayouts layouts;
    // The person's id passes through ownId, as do the documents' and diagnoses' ids below.
    const qint64 person = ownId(1001);
    // The date shared by the type 2 document and all three diagnoses; errorTypesChosenByClicks
    // also enters its warnings on it.
    const QDate coupon{2004, 3, 9};
    // Filled by the card callback in runDataLists, one key for each document a row opens.
    QList<entry::DocumentKey> opened;
    /// What the card does once opened; it saved when it sets LastCardSavedFlag.
    std::function<void()> card = [] {};

    PersonWithCoupon()
    {
        // Dictionaries go in first, before any person, document or diagnosis row is entered.
        lists.dictionaries();
        rows.person(person, QStringLiteral("Ёлкина-Щукина"));
        // Two documents: type 1 on an earlier date and type 2 on the coupon date, so the three
        // diagnoses belong only to the second.
        rows.document(person, 1, QDate(1999, 2, 1), ownId(2001));
        rows.document(person, 2, coupon, ownId(2002));
        lists.disease(ownId(3001), person, coupon, 2, 1, QStringLiteral("C50.1"), 2003);
        lists.disease(ownId(3002), person, coupon, 2, 2, QStringLiteral("C91.0"), std::nullopt);
        lists.disease(ownId(3003), person, coupon, 2, 7, QStringLiteral("I10"), 2001);
        // The current person is set as the document list would leave it; the choice window's text
        // is checked to begin with this surname and name.
        entry::CurrentPersonRecord& current = database.data->state().CurrentPerson;
        current.personId = person;
        current.surname = QStringLiteral("Ёлкина-Щукина");
        current.name = QStringLiteral("Алёна");
    }
    entry::ProgramState& state() const { return database.data->state(); }
    /// Runs the flow to its end, as the document list's "Списки" does.
    void runDataLists()
    {
        // The card callback records the key, then clears LastCardSavedFlag before running card. A
        // card that does not set the flag again counts as not saved.
        DataListFlow flow(*database.data, layouts,
                          [this](const entry::DocumentKey& document) {
                              opened << document;
                              state().LastCardSavedFlag = false;
                              card();
                          },
                          nullptr);
        flow.run();
    }
};

/// A data list of kind б on four rows, not yet shown.
std::unique_ptr<TfDataList> diseaseList(entry::TdmData& data)
{
    // The document callback does nothing here, so opening a row from this list has no effect.
    auto list = std::make_unique<TfDataList>(data, dataListKind(2), [](const entry::DocumentKey&) {});
    ListTable table;
    table.fields = DiseaseFields;
    // Four rows: days 9 to 12, years 2000 to 2003 and codes C50 to C53. A descending sort by code
    // therefore puts C53 first, which printoutFollowsTheGrid checks.
    for (int row = 0; row < 4; ++row)
        table.rows << QVariantList{2004, 3, 9 + row, "СИСЗ", "Раздел 2.1", 2000 + row, "C5" + QString::number(row),
                                   "Диагноз Ёжика"};
    list->setRows(table);
    return list;
}

} // namespace

class TestListWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void chooserKeepsOrderAndWidthOverRestart();
    void lastShownFieldStays();
    void flowRebuildsListOnTheSameRow();
    void errorTypesChosenByClicks();
    void diagnosisRangeTyped();
    void printoutFollowsTheGrid();

private:
    // Replaced in init; destroying the previous directory removes the column file written by the
    // test before.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestListWindows::init()
{
    // Every test starts without a column file of its own.
    m_config = std::make_unique<QTemporaryDir>();
    // On Unix Qt takes the per-user configuration location from XDG_CONFIG_HOME. It must be set
    // before any window loads or stores its columns.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
}

void TestListWindows::chooserKeepsOrderAndWidthOverRestart()
{
    test::CardDatabase database(QStringLiteral("sqlite"));
    test::CardPrompter prompter;
    auto list = diseaseList(*database.data);
    // Stored columns are applied before the first showing; with no file yet, every field is shown.
    list->applyStoredColumns();
    list->show();
    // Makes the list the active window so the key presses below reach it.
    QApplication::setActiveWindow(list.get());
    QCOMPARE(headers(list->grid()), DiseaseFields);
    // After the first showing the file holds the list with every field shown.
    const ListColumnsFile file;
    QCOMPARE(file.load(dataListKind(2).title, DiseaseFields)->shown, DiseaseFields);

    // Steps run on the chooser that F opens below. Trace: removing row 4 hides "Раздел формы" and
    // leaves seven fields. "Текст диагноза" moves from row 6 to row 4 with two presses of Up.
    // Inserting the hidden field with row 0 selected puts it at row 1, which gives the order in
    // chosen.
    ModalScript script;
    script.then<TfListFields>([&](TfListFields* chooser) {
        auto* shown = chooser->findChild<QListWidget*>(QStringLiteral("lbSelectedFields"));
        auto* hidden = chooser->findChild<QListWidget*>(QStringLiteral("lbAvailableFields"));
        const auto button = [&](const char* name) { return chooser->findChild<QPushButton*>(QString::fromLatin1(name)); };
        test::input::clickCell(shown, 4, 0);  // "Раздел формы"
        click(button("bbRemoveFieldFromList"));
        QCOMPARE(items(hidden), QStringList{"Раздел формы"});
        test::input::clickCell(shown, 6, 0);  // "Текст диагноза"
        click(button("bbFieldUp"));
        click(button("bbFieldUp"));
        test::input::clickCell(shown, 0, 0);
        test::input::clickCell(hidden, 0, 0);
        click(button("bbInsertFieldToList"));
        QVERIFY(items(hidden).isEmpty());
        // With nothing left hidden, insertion is disabled.
        QVERIFY(!button("bbInsertFieldToList")->isEnabled());
        test::pressKey(chooser, Qt::Key_Return);
    });
    // F opens the chooser. The scripted step runs while it is open, and done() confirms that every
    // step ran.
    test::pressKey(list.get(), Qt::Key_F);
    QVERIFY(script.done());

    const QStringList chosen{"Заполн форма Год", "Раздел формы", "Заполн форма Мес", "Заполн форма День", "Форма КВИЛ",
                             "Текст диагноза", "Год забол", "Код МКБ"};
    QCOMPARE(headers(list->grid()), chosen);
    // The width is set before Escape, so the width stored on closing is 733 and the next window
    // can read it back.
    list->resize(733, list->height());
    test::pressKey(list.get(), Qt::Key_Escape);
    QVERIFY(!list->isVisible());

    // The next run of the program: a new window reads the file.
    auto again = diseaseList(*database.data);
    again->applyStoredColumns();
    QCOMPARE(headers(again->grid()), chosen);
    QCOMPARE(again->width(), 733);
    // Column widths are stored too: column 1 of the new window matches the old one.
    QCOMPARE(again->grid().columnWidth(1), list->grid().columnWidth(1));
}

void TestListWindows::lastShownFieldStays()
{
    test::CardDatabase database(QStringLiteral("sqlite"));
    test::CardPrompter prompter;
    auto list = diseaseList(*database.data);
    list->applyStoredColumns();
    TfListFields& chooser = list->chooser();
    // Fills both lists from what is stored, here every field shown, because the chooser is opened
    // directly rather than through F.
    chooser.LoadListFields();
    chooser.show();
    auto* remove = chooser.findChild<QPushButton*>(QStringLiteral("bbRemoveFieldFromList"));
    auto* shown = chooser.findChild<QListWidget*>(QStringLiteral("lbSelectedFields"));
    // Ten removals for eight fields. After seven removals only one field is left, the button is
    // disabled, and the remaining clicks change nothing.
    for (int i = 0; i < 10; ++i) {
        test::input::clickCell(shown, 0, 0);
        click(remove);
    }
    QCOMPARE(shown->count(), 1);
    QVERIFY(!remove->isEnabled());
    // The seven removed fields are now hidden: eight minus the one that stays.
    QCOMPARE(chooser.hiddenFields().size(), DiseaseFields.size() - 1);
    // "Отмена" goes back to what is stored.
    test::pressKey(&chooser, Qt::Key_Escape);
    QCOMPARE(chooser.shownFields(), DiseaseFields);
    // Shown without a modal loop, the chooser stays open after Escape.
    QVERIFY(chooser.isVisible());
}

void TestListWindows::flowRebuildsListOnTheSameRow()
{
    PersonWithCoupon registry;
    // The card corrects the second diagnosis and saves.
    registry.card = [&] {
        registry.rows.exec(QStringLiteral("UPDATE \"Заболевание\" SET \"Код заболевания\" = 'C92.0' "
                                          "WHERE \"Идентификатор\" = :id"),
                           {{QStringLiteral("id"), ownId(3002)}});
        registry.state().setSavedPerson(registry.state().CurrentPerson);
    };
    ModalScript script;
    script
        .then<TfSelectDataList>([&](TfSelectDataList* choice) {
            QVERIFY(choice->findChild<QPlainTextEdit*>(QStringLiteral("rePersData"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("Ёлкина-Щукина Алёна")));
            QApplication::setActiveWindow(choice);
            // One step down from the first kind reaches б), kind 2.
            test::pressKey(choice, Qt::Key_Down);  // б)
            test::pressKey(choice, Qt::Key_Return);
        })
        .then<TfDataList>([&](TfDataList* list) {
            ListGrid& grid = list->grid();
            // Three rows, one for each diagnosis of the person.
            QCOMPARE(grid.rowCount(), 3);
            const int code = int(DiseaseFields.indexOf("Код МКБ"));
            // The first click sorts ascending and the second descending. Descending by code gives
            // I10, C91.0, C50.1, so the cursor's row C50.1 becomes record 3 and Up lands on C91.0.
            clickTitle(grid, code);
            clickTitle(grid, code);  // descending
            // The sort text names the field in brackets, followed by DESC.
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Код МКБ] DESC"));
            // The sort keeps the row the cursor was on, the first diagnosis, now the last row.
            QCOMPARE(grid.recNo(), 3);
            test::pressKey(list, Qt::Key_Up);
            QCOMPARE(grid.model()->index(grid.currentIndex().row(), code).data().toString(), QStringLiteral("C91.0"));
            // Return opens the card for the current row, whose key is checked in the next step.
            test::pressKey(list, Qt::Key_Return);
        })
        .then<TfDataList>([&](TfDataList* list) {
            ListGrid& grid = list->grid();
            QCOMPARE(registry.opened.size(), 1);
            const entry::DocumentKey opened = registry.opened.first();
            // The key is the coupon document's: 2004-03-09, type 2.
            QCOMPARE(QList<int>({opened.year, opened.month, opened.day, opened.type}), QList<int>({2004, 3, 9, 2}));
            // Rebuilt: the corrected code, the same sort, the same row.
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Код МКБ] DESC"));
            // recNo counts from 1 while model rows count from 0, so record 2 is model row 1.
            // Sorted descending, that row now holds C92.0 between I10 and C50.1.
            QCOMPARE(grid.recNo(), 2);
            const int code = int(DiseaseFields.indexOf("Код МКБ"));
            QCOMPARE(grid.model()->index(1, code).data().toString(), QStringLiteral("C92.0"));
            QCOMPARE(list->findChild<QLabel*>(QStringLiteral("recNo"))->text(), QStringLiteral("Номер записи: 2"));
            test::pressKey(list, Qt::Key_Escape);
        })
        .then<TfSelectDataList>([&](TfSelectDataList* choice) { test::pressKey(choice, Qt::Key_Escape); });
    registry.runDataLists();
    QVERIFY(script.done());
    // The windows below the document list learn that a card was saved.
    QVERIFY(registry.state().CardSavedFlag);
    // The flow remembers kind 2 as the last kind chosen.
    QCOMPARE(registry.state().LastDataListKind, 2);
}

void TestListWindows::errorTypesChosenByClicks()
{
    PersonWithCoupon registry;
    // Two warnings are entered on the coupon document with error numbers 196 and 191. Only 196
    // gets chosen, so the list shows one row.
    registry.rows.warning(registry.person, 2, registry.coupon, 196, 2);
    registry.rows.warning(registry.person, 2, registry.coupon, 191, 1);

    ModalScript script;
    script
        .then<TfSelectDataList>([&](TfSelectDataList* choice) {
            QApplication::setActiveWindow(choice);
            // Eight Down presses from the first kind reach kind 9, which chosenKind confirms.
            for (int i = 1; i < 9; ++i)
                test::pressKey(choice, Qt::Key_Down);
            QCOMPARE(choice->chosenKind(), 9);
            test::pressKey(choice, Qt::Key_Return);
        })
        .then<TfAddParamsOnePers>([&](TfAddParamsOnePers* criteria) {
            auto* dictionary = criteria->findChild<QTableWidget*>(QStringLiteral("dbgWarningDict"));
            auto* chosen = criteria->findChild<QTableWidget*>(QStringLiteral("dbgWarningsForList"));
            auto* show = criteria->findChild<QToolButton*>(QStringLiteral("tbShowList"));
            QVERIFY(!show->isEnabled());
            // With nothing chosen, Return leaves the criteria window open and tbShowList stays
            // disabled.
            test::pressKey(criteria, Qt::Key_Return);  // nothing chosen: stays
            QVERIFY(criteria->isVisible());
            // The dictionary lists by form, then by text: 196 follows 195.
            int first = -1;
            // Scanning from the bottom up leaves first at the top-most row with 195's text.
            // Because the dictionary lists 196 next, first + 1 is 196's row.
            for (int row = dictionary->rowCount() - 1; row >= 0; --row) {
                if (dictionary->item(row, 1)->text() == DataListRows::errorText(195))
                    first = row;
            }
            QVERIFY(first >= 0);
            test::input::clickCell(dictionary, first, 1);
            // Shift-click on the next row extends the selection, so both 195 and 196 are inserted.
            QTest::mouseClick(dictionary->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                              dictionary->visualRect(dictionary->model()->index(first + 1, 1)).center());
            click(criteria->findChild<QPushButton*>(QStringLiteral("bbInsertRecordToWarningsForList")));
            QCOMPARE(chosen->rowCount(), 2);
            QVERIFY(show->isEnabled());
            test::input::clickCell(chosen, 0, 1);  // 195 goes back
            click(criteria->findChild<QPushButton*>(QStringLiteral("bbRemoveRecordFromWarningsForList")));
            QCOMPARE(chosen->rowCount(), 1);
            QCOMPARE(chosen->item(0, 1)->text(), DataListRows::errorText(196));
            test::pressKey(criteria, Qt::Key_Return);
        })
        .then<TfDataList>([&](TfDataList* list) {
            // One row: only the 196 warning entered for the person matches the chosen type; 191
            // was never chosen.
            QCOMPARE(list->grid().rowCount(), 1);
            QCOMPARE(list->findChild<QPlainTextEdit*>(QStringLiteral("reAddParams"))->toPlainText(),
                     QStringLiteral("Список типов ошибок."));
            test::pressKey(list, Qt::Key_Escape);
        })
        .then<TfAddParamsOnePers>([&](TfAddParamsOnePers* criteria) { test::pressKey(criteria, Qt::Key_Escape); })
        .then<TfSelectDataList>([&](TfSelectDataList* choice) { test::pressKey(choice, Qt::Key_Escape); });
    registry.runDataLists();
    QVERIFY(script.done());
    // The work tables are gone with the flow.
    QVERIFY(!registry.database.data->database().tryExec(
        registry.database.data->withSuffix(QStringLiteral("SELECT ErrId FROM _Temp_WarningsForList_OnePers"))));
}

void TestListWindows::diagnosisRangeTyped()
{
    PersonWithCoupon registry;
    ModalScript script;
    script
        .then<TfSelectDataList>([&](TfSelectDataList* choice) {
            QApplication::setActiveWindow(choice);
            // Five Down presses from the first kind pick the sixth kind.
            for (int i = 1; i < 6; ++i)
                test::pressKey(choice, Qt::Key_Down);
            test::pressKey(choice, Qt::Key_Return);
        })
        .then<TfAddParamsOnePers>([&](TfAddParamsOnePers* criteria) {
            QApplication::setActiveWindow(criteria);
            auto* low = criteria->findChild<QWidget*>(QStringLiteral("meCeDiagCodeLow"));
            auto* high = criteria->findChild<QWidget*>(QStringLiteral("meCeDiagCodeHigh"));
            QTest::mouseClick(low, Qt::LeftButton);
            // The codes are typed in lower case; the criteria text below shows them as C50 and
            // C91.9.
            test::typeText(low, QStringLiteral("c50"));
            QTest::mouseClick(high, Qt::LeftButton);
            test::typeText(high, QStringLiteral("c91.9"));
            test::pressKey(criteria, Qt::Key_Return);
        })
        .then<TfDataList>([&](TfDataList* list) {
            // The range C50 to C91.9 keeps C50.1 and C91.0 and leaves out I10.
            QCOMPARE(list->grid().rowCount(), 2);  // C50.1 and C91.0, not I10
            QCOMPARE(list->findChild<QPlainTextEdit*>(QStringLiteral("reAddParams"))->toPlainText(),
                     QStringLiteral("Код диагноза по МКБ: c C50 по C91.9."));
            test::pressKey(list, Qt::Key_Escape);
        })
        .then<TfAddParamsOnePers>([&](TfAddParamsOnePers* criteria) { test::pressKey(criteria, Qt::Key_Escape); })
        .then<TfSelectDataList>([&](TfSelectDataList* choice) { test::pressKey(choice, Qt::Key_Escape); });
    registry.runDataLists();
    QVERIFY(script.done());
    // Codes are typed in the English layout, and the Russian one comes back.
    QVERIFY(registry.layouts.activated.contains(entry::KeyboardLayout::English));
    QCOMPARE(registry.layouts.activated.last(), entry::KeyboardLayout::Russian);
    // Nothing was corrected: the change flags stay clear.
    QVERIFY(!registry.state().CardSavedFlag);
}

void TestListWindows::printoutFollowsTheGrid()
{
    test::CardDatabase database(QStringLiteral("sqlite"));
    auto list = diseaseList(*database.data);
    list->applyStoredColumns();
    // Descending by code, the rows run C53, C52, C51, C50; C53 is at field index 6 of the first
    // printed row.
    list->grid().sortBy(QStringLiteral("[Код МКБ] DESC"));
    const ListPrintout printout = ListPrintout::fromGrid(list->grid(), dataListKind(2).title, QStringLiteral("Лицо."));
    QCOMPARE(printout.columns, DiseaseFields);
    QCOMPARE(printout.rows.size(), 4);
    QCOMPARE(printout.rows.first().at(6), QStringLiteral("C53"));
    const report::Document document = printout.document();
    // Four rows of eight fields fit on one page.
    QCOMPARE(document.pages.size(), 1);
    const report::Page& page = document.pages.first();
    // Page sizes are in millimetres: 297 is the long side of A4, so the page is landscape.
    QCOMPARE(page.size.width(), 297.0);
    QCOMPARE(page.cell(QStringLiteral("mPersListTitle"))->text, dataListKind(2).title);
    QVERIFY(page.cell(QStringLiteral("frxmvListParams"))->text.startsWith(QStringLiteral("Лицо.")));
    QStringList printed;
    double right = 0;
    for (const report::PlacedCell& cell : page.cells) {
        printed << cell.text;
        // Tracks the right edge of every placed cell, so the check below covers the widest column.
        right = std::max(right, cell.rect.right());
    }
    QVERIFY(printed.contains(QStringLiteral("Код МКБ")));
    QVERIFY(printed.indexOf(QStringLiteral("C53")) < printed.indexOf(QStringLiteral("C50")));
    // A 10 mm margin leaves 287 usable; the extra 0.001 allows for floating-point rounding in the
    // cell layout.
    QVERIFY(right <= 287.001);  // inside the right margin
}

QTEST_MAIN(TestListWindows)
#include "tst_listwindows.moc"
