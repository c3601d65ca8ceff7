// The windows of the person lists, typed and clicked as a registrar does on
// both engines: the basic criteria, the choice of the kind, the additional
// criteria, the list with its sort, columns and row, a person corrected from
// the list and the list rebuilt on the same row.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/DataListRows.h"
#include "cardfixture/FakeCards.h"
#include "cardfixture/ModalScript.h"
#include "cardfixture/RegistryRows.h"
#include "cardfixture/UserInput.h"

#include "lists/ListGrid.h"
#include "lists/ListPrintout.h"
#include "lists/PersonListFlow.h"
#include "lists/TfAddParams.h"
#include "lists/TfListFields.h"
#include "lists/TfPersList.h"
#include "lists/TfSearchParams.h"
#include "lists/TfSelectPersList.h"
#include "lists/core/BasePersonList.h"
#include "shell/DocumentListLauncher.h"
#include "shell/KeyboardLayouts.h"
#include "shell/TfDocList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace tolma;
using namespace tolma::entry::lists;
using test::ModalScript;
using test::ownId;
namespace input = test::input;

namespace {

class RecordingLayouts final : public entry::KeyboardLayouts {
public:
    void activate(entry::KeyboardLayout layout) override { activated << layout; }
    QList<entry::KeyboardLayout> activated;
};

// Collects the horizontal header titles in column order, so the helpers below find a column by its
// title and not by its position.
QStringList headers(const ListGrid& grid)
{
    QStringList titles;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        titles << grid.model()->headerData(column, Qt::Horizontal).toString();
    return titles;
}

// Gives -1 when no column has the title.
int column(const ListGrid& grid, const QString& title) { return int(headers(grid).indexOf(title)); }

// Reads the display text at a row under a column found by title.
QString cell(const ListGrid& grid, int row, const QString& title)
{
    return grid.model()->index(row, column(grid, title)).data().toString();
}

// Reads one column from top to bottom over every row the model reports.
QStringList columnTexts(const ListGrid& grid, const QString& title)
{
    QStringList texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts << cell(grid, row, title);
    return texts;
}

// QTest clicks the middle of the widget when no position is given.
void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

/// Clicks the box of a check box or a radio button, as a registrar aims at it.
void tick(QAbstractButton* button)
{
    // The option is initialised from the button so that the indicator rectangle matches the
    // button's current style, size and state.
    QStyleOptionButton option;
    option.initFrom(button);
    // qobject_cast gives null for a check box, so only a radio button takes the radio indicator
    // element.
    const bool radio = qobject_cast<QRadioButton*>(button);
    const QRect box = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                      &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, box.center());
}

// Finds a named descendant of the given type. qFatal stops the whole run when the name is missing,
// so a renamed control shows up as one clear message instead of a null pointer later.
template <class Widget>
Widget* child(const QWidget* window, const char* name)
{
    auto* found = window->findChild<Widget*>(QString::fromLatin1(name));
    if (!found)
        qFatal("No control %s.", name);
    return found;
}

/// The rows highlighted on screen.
QList<int> highlighted(const ListGrid& grid)
{
    // selectedRows() with its default column lists only rows whose every column is selected, so a
    // single selected cell does not count.
    QList<int> rows;
    for (const QModelIndex& index : grid.selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

// Clicks the middle of the header section. For example, a section starting at 120 in the viewport
// and 80 wide is clicked at x = 160. One click sorts ascending, and a second click on the same
// title sorts descending.
void clickTitle(ListGrid& grid, const QString& title)
{
    QHeaderView* header = grid.horizontalHeader();
    const int at = column(grid, title);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(at) + header->sectionSize(at) / 2, header->height() / 2));
}

/// Clicks into a field and replaces what it holds by typing.
void retype(QLineEdit* field, const QString& text)
{
    // The loop stops either when the field is empty or when the cursor reaches the start, so it
    // cannot spin on text that Backspace does not remove.
    click(field);
    input::press(Qt::Key_End);
    while (!field->text().isEmpty() && field->cursorPosition() > 0)
        input::press(Qt::Key_Backspace);
    input::type(text);
}

/// Opens a combo box with a click and goes down its list to item @p row.
void choose(QComboBox* box, int row)
{
    // QTRY_VERIFY waits until the popup list is shown, so the keys go to the list and not to the
    // closed box.
    click(box);
    QTRY_VERIFY(box->view()->isVisible());
    // Only moves down. A row above the current item presses no arrows, and Return keeps the
    // current item. For example, from item 0 to item 1 there is one Down.
    for (int at = box->currentIndex(); at < row; ++at)
        input::press(Qt::Key_Down);
    input::press(Qt::Key_Return);
}

const QString Registered = QStringLiteral("01.02.1999");

/// Registered persons at OKPO 12345678, four in Брянская обл. and one in
/// Калужская обл.; their document lists open through a fake card.
struct Registry {
    test::CardDatabase database;
    test::CardPrompter prompter;
    test::RegistryRows rows{*database.data};
    test::DataListRows lists{rows};
    test::FakeCards cards{*database.data};
    entry::DocumentListLauncher documentLists{*database.data, cards};
    RecordingLayouts layouts;
    // Date used for every document and residence this fixture writes.
    const QDate registered{1999, 2, 1};

    explicit Registry(const QString& backend) : database(backend)
    {
        // The dictionaries are filled before any person rows are written.
        lists.dictionaries();
        // The first letters Ё, Щ, А, Ж and И let the sorts check where Ё falls among the others.
        const QStringList surnames{QStringLiteral("Ёлкина"), QStringLiteral("Щукина"), QStringLiteral("Абрамова"),
                                   QStringLiteral("Жёлудева"), QStringLiteral("Иванова-Ёжикова")};
        // Person i gets identifier ownId(1001+i), a document ownId(2001+i) and a registration
        // under OKPO 12345678 with the extra code 4240+i. Only i == 4, Иванова-Ёжикова, lives in
        // Калужская обл.
        for (int i = 0; i < surnames.size(); ++i) {
            const qint64 person = ownId(1001 + i);
            rows.person(person, surnames.at(i));
            rows.document(person, 1, registered, ownId(2001 + i));
            rows.registration(ownId(2001 + i), 12345678, 4240 + i);
            rows.residence(person, registered, i == 4 ? QStringLiteral("Калужская обл.") : QStringLiteral("Брянская обл."),
                           QStringLiteral("Новозыбков"));
        }
    }
    // The state shared with the flow. The cards' onOpen handlers read CurrentPerson from it and
    // mark the person saved there.
    entry::ProgramState& state() const { return database.data->state(); }
    /// Registers @p count more persons in Брянская обл. with the surnames
    /// of @p surname, identifiers from 1101; the list has more rows than a page.
    void addPersons(int count, const std::function<QString(int)>& surname)
    {
        // Documents take ownId(3101+i) and extra codes 5000+i, so they do not collide with the
        // five persons from the constructor.
        for (int i = 0; i < count; ++i) {
            const qint64 person = ownId(1101 + i);
            rows.person(person, surname(i));
            rows.document(person, 1, registered, ownId(3101 + i));
            rows.registration(ownId(3101 + i), 12345678, 5000 + i);
            rows.residence(person, registered, QStringLiteral("Брянская обл."), QStringLiteral("Новозыбков"));
        }
    }
    void run()
    {
        // The windows the flow opens are driven by the ModalScript steps. A test builds its script
        // before calling this, and run returns when the flow has ended.
        PersonListFlow flow(*database.data, layouts, documentLists, nullptr);
        flow.run();
    }
    /// The base list is there while the flow runs.
    bool baseListExists()
    {
        // tryExec succeeds only while the table exists. The tests expect it after the search
        // criteria are accepted and expect it gone once the flow ends.
        return database.data->database().tryExec(QStringLiteral("SELECT COUNT(*) FROM ")
                                                 + basePersonListTable(*database.data));
    }
};

/// Steps that leave the windows of the flow one after another.
void leaveChoice(ModalScript& script)
{
    // Appended after every script. When the last list window closes, the flow falls back to the
    // choice of kind and then to the search criteria, and Escape in both ends run().
    script.then<TfSelectPersList>([](TfSelectPersList* choice) { test::pressKey(choice, Qt::Key_Escape); })
        .then<TfSearchParams>([](TfSearchParams* params) { test::pressKey(params, Qt::Key_Escape); });
}

} // namespace

// Each slot with a _data companion runs once per backend row from addBackendData. Slots without
// one run once.
class TestPersonListWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void correctedPersonComesBackOnTheSameRow_data() { test::addBackendData(); }
    void correctedPersonComesBackOnTheSameRow();
    void largeListSortedAndCorrectedBeyondFirstPage_data() { test::addBackendData(); }
    void largeListSortedAndCorrectedBeyondFirstPage();
    void sortResetAndColumnsKept_data() { test::addBackendData(); }
    void sortResetAndColumnsKept();
    void sortedListNumbersTheHighlightedRow();
    void errorTypesChosenByClicks_data() { test::addBackendData(); }
    void errorTypesChosenByClicks();
    void additionalCriteriaTyped_data() { test::addBackendData(); }
    void additionalCriteriaTyped();
    void criteriaChosenInCombos();
    void federalDatabaseNamesRegions_data() { test::addBackendData(); }
    void federalDatabaseNamesRegions();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestPersonListWindows::init()
{
    // Every test starts without a column file of its own.
    m_config = std::make_unique<QTemporaryDir>();
    // Each test gets a fresh directory. Replacing the unique_ptr deletes the previous test's
    // directory, so the columns removed in sortResetAndColumnsKept cannot reach the other tests.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
}

void TestPersonListWindows::correctedPersonComesBackOnTheSameRow()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    qint64 opened = 0;
    // The card corrects the first name and saves.
    registry.cards.onOpen = [&] {
        // Keeps the identifier of the person whose card opened. The end of the test checks it is
        // ownId(1001), Ёлкина, the person highlighted on row 3.
        opened = registry.state().CurrentPerson.personId.value_or(0);
        registry.rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Имя\" = 'Алевтина' WHERE \"Идентификатор\" = :id"),
                           {{QStringLiteral("id"), opened}});
        // Marking the person saved makes the flow rebuild the list after the document list closes.
        registry.state().setSavedPerson(registry.state().CurrentPerson);
    };
    QString surnameOnRow3;

    ModalScript script;
    script
        .then<TfSearchParams>([&](TfSearchParams* params) {
            QApplication::setActiveWindow(params);
            auto* getList = child<QToolButton>(params, "tbGetList");
            auto* place = child<QCheckBox>(params, "chbPlaceName");
            // The place criterion starts ticked and the list button starts enabled. Unticking the
            // only ticked criterion disables the button, and Return then leaves the window open.
            QVERIFY(place->isChecked() && getList->isEnabled());
            tick(place);
            QVERIFY(!getList->isEnabled());
            input::press(Qt::Key_Return);  // nothing ticked: nothing built
            QVERIFY(params->isVisible());
            tick(place);
            QVERIFY(getList->isEnabled());
            auto* okpo = child<QLineEdit>(params, "meOKPO");
            // The OKPO field stays disabled until its check box is ticked.
            QVERIFY(!okpo->isEnabled());
            tick(child<QCheckBox>(params, "chbOKPO"));
            click(okpo);
            input::type(QStringLiteral("12345678"));
            auto* oblast = child<QLineEdit>(params, "meLastOblast");
            retype(oblast, QStringLiteral("брянская%"));
            // The field turns the lower-case letters into capitals as they are typed.
            QCOMPARE(oblast->text(), QStringLiteral("БРЯНСКАЯ%"));
            input::press(Qt::Key_Return);
        })
        .then<TfSelectPersList>([&](TfSelectPersList* choice) {
            // The summary lists every ticked criterion. The extra OKPO code stays empty because
            // only the main code was typed.
            QCOMPARE(child<QPlainTextEdit>(choice, "reBasicParams")->toPlainText(),
                     QStringLiteral("ОКПО. Код ОКПО: 12345678. Доп. код: .\n"
                                    "Населённый пункт. Область: БРЯНСКАЯ%. Район: %. Населён. пункт: %."));
            // The base list table is built as soon as the criteria are accepted, before any kind
            // is chosen.
            QVERIFY(registry.baseListExists());
            QApplication::setActiveWindow(choice);
            input::press(Qt::Key_Return);  // the first kind
        })
        .then<TfPersList>([&](TfPersList* list) {
            ListGrid& grid = list->grid();
            QCOMPARE(child<QGroupBox>(list, "gbPersList")->title(), QStringLiteral("1. Список зарегистрированных"));
            QVERIFY(child<QPlainTextEdit>(list, "reListParams")->toPlainText().startsWith(QStringLiteral("ОКПО. Код ОКПО")));
            // Only the Брянская обл. persons match, so there are four rows out of five.
            QCOMPARE(grid.rowCount(), 4);  // not the person in Калужская обл.
            QCOMPARE(child<QLabel>(list, "recCount")->text(), QStringLiteral("Число записей: 4"));
            clickTitle(grid, QStringLiteral("Фамилия"));
            clickTitle(grid, QStringLiteral("Фамилия"));
            // After the second click the order is Щукина, Жёлудева, Ёлкина, Абрамова. Ё sorts as
            // Е, after Ж in descending order.
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия] DESC"));
            QCOMPARE(columnTexts(grid, QStringLiteral("Фамилия")),
                     QStringList({"Щукина", "Жёлудева", "Ёлкина", "Абрамова"}));
            input::clickCell(&grid, 2, column(grid, QStringLiteral("Фамилия")));
            // The status numbers rows from 1, so the row with index 2 reads 3.
            QCOMPARE(child<QLabel>(list, "recNo")->text(), QStringLiteral("Номер записи: 3"));
            surnameOnRow3 = cell(grid, 2, QStringLiteral("Фамилия"));
            test::pressKey(list, Qt::Key_Return);
        })
        .then<entry::TfDocList>([&](entry::TfDocList* documents) {
            // The person data in the document list starts with the surname of the row that was
            // opened.
            QVERIFY(child<QPlainTextEdit>(documents, "rePersData")->toPlainText().startsWith(surnameOnRow3));
            // The fake card saves at once and the document list is back.
            test::pressKey(documents, Qt::Key_Return);
            // Return opens the card once. The fake card saves at once, and the document list stays
            // open until Escape.
            QCOMPARE(registry.cards.opened.size(), 1);
            QVERIFY(documents->isVisible());
            test::pressKey(documents, Qt::Key_Escape);
        })
        .then<TfPersList>([&](TfPersList* list) {
            // Rebuilt: the corrected name, the same sort, the same row.
            ListGrid& grid = list->grid();
            // The rebuilt list keeps the descending sort and the highlighted record number.
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия] DESC"));
            QCOMPARE(grid.recNo(), 3);
            QCOMPARE(cell(grid, 2, QStringLiteral("Фамилия")), surnameOnRow3);
            QCOMPARE(cell(grid, 2, QStringLiteral("Имя")), QStringLiteral("Алевтина"));
            // The neighbouring row keeps the first name the fixture rows gave it, so only the
            // opened person was changed.
            QCOMPARE(cell(grid, 1, QStringLiteral("Имя")), QStringLiteral("Алёна"));
            QCOMPARE(child<QLabel>(list, "recNo")->text(), QStringLiteral("Номер записи: 3"));
            test::pressKey(list, Qt::Key_Escape);
        });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
    QCOMPARE(registry.cards.opened.size(), 1);
    QCOMPARE(opened, ownId(1001));
    QVERIFY(registry.prompter.messages.isEmpty());
    // After the rebuild the saved flag is cleared again. The base table is dropped with the flow,
    // and the Russian layout is the last one activated.
    QVERIFY(!registry.state().CardSavedFlag);
    QVERIFY(!registry.baseListExists());
    QCOMPARE(registry.layouts.activated.last(), entry::KeyboardLayout::Russian);
}

void TestPersonListWindows::largeListSortedAndCorrectedBeyondFirstPage()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    // Surnames out of the identifiers' order, in both cases, many alike.
    const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщэюя");
    const auto surname = [&](int i) {
        const QString first = letters.at(int((i * 11) % letters.size()));
        return (i % 2 ? first.toUpper() : first) + QStringLiteral("ёлкина");
    };
    // 445 added persons plus the five from the constructor make 450 rows.
    registry.addPersons(445, surname);
    // The order the list must show: Russian alphabet, case and ё aside, then the identifier.
    QList<std::pair<QString, qint64>> expected{{QStringLiteral("Ёлкина"), ownId(1001)}, {QStringLiteral("Щукина"), ownId(1002)},
                                               {QStringLiteral("Абрамова"), ownId(1003)}, {QStringLiteral("Жёлудева"), ownId(1004)},
                                               {QStringLiteral("Иванова-Ёжикова"), ownId(1005)}};
    for (int i = 0; i < 445; ++i)
        expected.append({surname(i), ownId(1101 + i)});
    // QString compares UTF-16 code units. The capitals А to Я are contiguous there, but Ё is not,
    // so it is mapped to Е to get the alphabetical order. The identifier breaks ties between equal
    // surnames.
    const auto key = [](const std::pair<QString, qint64>& row) {
        return std::pair(row.first.toUpper().replace(QStringLiteral("Ё"), QStringLiteral("Е")), row.second);
    };
    // Keys are unique because the identifiers are, so the expected order is fully determined.
    std::sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    qint64 opened = 0;
    registry.cards.onOpen = [&] {
        opened = registry.state().CurrentPerson.personId.value_or(0);
        registry.rows.exec(QStringLiteral("UPDATE \"Человек\" SET \"Имя\" = 'Алевтина' WHERE \"Идентификатор\" = :id"),
                           {{QStringLiteral("id"), opened}});
        registry.state().setSavedPerson(registry.state().CurrentPerson);
    };
    const QString id = QStringLiteral("Ид лица");
    const QString surnames = QStringLiteral("Фамилия");

    ModalScript script;
    script.then<TfSearchParams>([](TfSearchParams* params) { test::pressKey(params, Qt::Key_Return); })
        .then<TfSelectPersList>([](TfSelectPersList* choice) { test::pressKey(choice, Qt::Key_Return); })
        .then<TfPersList>([&](TfPersList* list) {
            ListGrid& grid = list->grid();
            QCOMPARE(grid.rowCount(), 450);
            QCOMPARE(child<QLabel>(list, "recCount")->text(), QStringLiteral("Число записей: 450"));
            clickTitle(grid, surnames);
            // A single click sorts ascending, with no DESC.
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия]"));
            QCOMPARE(cell(grid, 0, surnames), expected.first().first);
            QCOMPARE(cell(grid, 0, id).toLongLong(), expected.first().second);
            // To the end as a registrar goes there: the last of all rows, not of the first page.
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(grid.recNo(), 450);
            QCOMPARE(child<QLabel>(list, "recNo")->text(), QStringLiteral("Номер записи: 450"));
            QCOMPARE(cell(grid, 449, surnames), expected.last().first);
            QCOMPARE(cell(grid, 449, id).toLongLong(), expected.last().second);
            // Printing takes every row in the grid's order.
            const ListPrintout printout = ListPrintout::fromGrid(grid, QString(), QString());
            QCOMPARE(printout.rows.size(), 450);
            QCOMPARE(printout.rows.at(300).at(column(grid, id)).toLongLong(), expected.at(300).second);
            QCOMPARE(printout.rows.last().at(column(grid, surnames)), expected.last().first);
            // Ten presses of Up from record 450 end on record 440, which is row index 439.
            for (int i = 0; i < 10; ++i)
                QTest::keyClick(&grid, Qt::Key_Up);
            QCOMPARE(grid.recNo(), 440);
            QCOMPARE(cell(grid, 439, id).toLongLong(), expected.at(439).second);
            test::pressKey(list, Qt::Key_Return);
        })
        .then<entry::TfDocList>([&](entry::TfDocList* documents) {
            test::pressKey(documents, Qt::Key_Return);
            test::pressKey(documents, Qt::Key_Escape);
        })
        .then<TfPersList>([&](TfPersList* list) {
            // Rebuilt on the same row, beyond the first page.
            ListGrid& grid = list->grid();
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия]"));
            // The list is rebuilt on record 440, well past the first page.
            QCOMPARE(grid.recNo(), 440);
            QCOMPARE(child<QLabel>(list, "recNo")->text(), QStringLiteral("Номер записи: 440"));
            QCOMPARE(cell(grid, 439, id).toLongLong(), expected.at(439).second);
            QCOMPARE(cell(grid, 439, QStringLiteral("Имя")), QStringLiteral("Алевтина"));
            // The row above still has the fixture's first name, so only the opened person changed.
            QCOMPARE(cell(grid, 438, QStringLiteral("Имя")), QStringLiteral("Алёна"));
            // Descending: the last is first; equal surnames keep the identifiers' order.
            clickTitle(grid, surnames);
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия] DESC"));
            auto descending = expected;
            // Sorting on the surname key alone with stable_sort keeps ascending identifiers among
            // equal surnames, matching the order the grid must show.
            std::stable_sort(descending.begin(), descending.end(),
                             [&](const auto& a, const auto& b) { return key(a).first > key(b).first; });
            QCOMPARE(cell(grid, 0, id).toLongLong(), descending.first().second);
            // The corrected person stays highlighted where the sort put it.
            const int row = int(std::find(descending.begin(), descending.end(), expected.at(439)) - descending.begin());
            QCOMPARE(grid.recNo(), row + 1);
            QCOMPARE(cell(grid, row, id).toLongLong(), expected.at(439).second);
            QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
            // Ctrl+End in descending order reaches the first person of the ascending order, now
            // last.
            QCOMPARE(cell(grid, 449, id).toLongLong(), descending.last().second);
            test::pressKey(list, Qt::Key_Escape);
        });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
    // The card opened for the person highlighted on record 440.
    QCOMPARE(opened, expected.at(439).second);
    QVERIFY(registry.prompter.messages.isEmpty());
}

void TestPersonListWindows::sortResetAndColumnsKept()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const QString organisation = QStringLiteral("Название орг-и");
    // Builds a step that presses Down kind-1 times, starting from the first kind. The choice must
    // therefore start on kind 1 each time, and chosenKind confirms where the arrows landed.
    const auto chooseKind = [](int kind) {
        return [kind](TfSelectPersList* choice) {
            QApplication::setActiveWindow(choice);
            for (int i = 1; i < kind; ++i)
                input::press(Qt::Key_Down);
            QCOMPARE(choice->chosenKind(), kind);
            input::press(Qt::Key_Return);
        };
    };
    // Holds the first list window so a later step can check that the same object is shown again.
    TfPersList* first = nullptr;

    ModalScript script;
    script.then<TfSearchParams>([](TfSearchParams* params) { test::pressKey(params, Qt::Key_Return); })
        .then<TfSelectPersList>(chooseKind(1))
        .then<TfPersList>([&](TfPersList* list) {
            first = list;
            ListGrid& grid = list->grid();
            QVERIFY(headers(grid).contains(organisation));
            clickTitle(grid, QStringLiteral("Фамилия"));
            clickTitle(grid, QStringLiteral("Фамилия"));
            input::clickCell(&grid, 2, column(grid, QStringLiteral("Фамилия")));
            // Sorts descending and highlights row 3 before F opens the field chooser, so the
            // checks after saving can see both reset.
            test::pressKey(list, Qt::Key_F);
        })
        .then<TfListFields>([&](TfListFields* chooser) {
            QCOMPARE(chooser->findChild<QGroupBox*>()->title(), QStringLiteral("1. Список зарегистрированных"));
            auto* shown = child<QListWidget>(chooser, "lbSelectedFields");
            // The second shown field must be the organisation name before it is removed.
            input::clickCell(shown, 1, 0);
            QCOMPARE(shown->currentItem()->text(), organisation);
            click(child<QPushButton>(chooser, "bbRemoveFieldFromList"));
            test::pressKey(chooser, Qt::Key_Return);
        })
        .then<TfPersList>([&](TfPersList* list) {
            ListGrid& grid = list->grid();
            QVERIFY(!headers(grid).contains(organisation));
            // "Сохранить" puts back the default sort and the first row.
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Ид лица],[Код орг-и],[Год рег],[ОКПО],[Доп ОКПО]"));
            QCOMPARE(cell(grid, 0, QStringLiteral("Фамилия")), QStringLiteral("Ёлкина"));
            QCOMPARE(grid.recNo(), 1);
            clickTitle(grid, QStringLiteral("Фамилия"));
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия]"));
            // Ascending, Ё sorts as Е between Абрамова and Жёлудева.
            QCOMPARE(columnTexts(grid, QStringLiteral("Фамилия")),
                     QStringList({"Абрамова", "Ёлкина", "Жёлудева", "Иванова-Ёжикова", "Щукина"}));
            // S resets the sort to the same default key list that saving the columns put back.
            test::pressKey(list, Qt::Key_S);
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Ид лица],[Код орг-и],[Год рег],[ОКПО],[Доп ОКПО]"));
            QCOMPARE(cell(grid, 0, QStringLiteral("Фамилия")), QStringLiteral("Ёлкина"));
            test::pressKey(list, Qt::Key_Escape);
        })
        // The same kind again: the same window with its columns.
        .then<TfSelectPersList>(chooseKind(1))
        .then<TfPersList>([&](TfPersList* list) {
            // Choosing kind 1 again reuses the window, so the removed column stays removed.
            QCOMPARE(list, first);
            QVERIFY(!headers(list->grid()).contains(organisation));
            test::pressKey(list, Qt::Key_Escape);
        })
        // Another kind has every column.
        .then<TfSelectPersList>(chooseKind(7))
        .then<TfPersList>([&](TfPersList* list) {
            QCOMPARE(child<QGroupBox>(list, "gbPersList")->title(), QStringLiteral("7. Список выбывших"));
            QVERIFY(headers(list->grid()).contains(organisation));
            // Nobody matches kind 7, so the open button is disabled. Return opens no document
            // list, because the script's next step expects the choice window.
            QCOMPARE(list->grid().rowCount(), 0);
            QVERIFY(!child<QToolButton>(list, "tbOpen")->isEnabled());
            test::pressKey(list, Qt::Key_Return);  // nothing to open
            test::pressKey(list, Qt::Key_Escape);
        })
        // Back to the first kind: a new window, the stored choice.
        .then<TfSelectPersList>([&](TfSelectPersList* choice) {
            // An empty list is forgotten as the kind shown last.
            QCOMPARE(registry.state().LastPersonListKind, 0);
            chooseKind(1)(choice);
        })
        .then<TfPersList>([&](TfPersList* list) {
            QVERIFY(!headers(list->grid()).contains(organisation));
            // No criterion limits the place, so all five persons are listed, including the one in
            // Калужская обл.
            QCOMPARE(list->grid().rowCount(), 5);
            test::pressKey(list, Qt::Key_Escape);
        });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
    // No step opened a card.
    QVERIFY(registry.cards.opened.isEmpty());
}

void TestPersonListWindows::sortedListNumbersTheHighlightedRow()
{
    // Runs once, on the first backend only.
    Registry registry(test::backendNames().first());
    ModalScript script;
    script.then<TfSearchParams>([](TfSearchParams* params) { test::pressKey(params, Qt::Key_Return); })
        .then<TfSelectPersList>([](TfSelectPersList* choice) { test::pressKey(choice, Qt::Key_Return); })
        .then<TfPersList>([&](TfPersList* list) {
            ListGrid& grid = list->grid();
            auto* recNo = child<QLabel>(list, "recNo");
            QCOMPARE(recNo->text(), QStringLiteral("Номер записи: 1"));
            QCOMPARE(highlighted(grid), QList<int>{0});
            // The record stays highlighted where the sort puts it, and the status numbers that row.
            const QString surname = cell(grid, 0, QStringLiteral("Фамилия"));
            clickTitle(grid, QStringLiteral("Фамилия"));
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия]"));
            const int row = int(columnTexts(grid, QStringLiteral("Фамилия")).indexOf(surname));
            QCOMPARE(highlighted(grid), QList<int>{row});
            QCOMPARE(recNo->text(), QStringLiteral("Номер записи: %1").arg(row + 1));
            // Ascending, index 3 is Иванова-Ёжикова. Descending moves her to index 1, so the
            // status must read 2.
            input::clickCell(&grid, 3, column(grid, QStringLiteral("Имя")));
            clickTitle(grid, QStringLiteral("Фамилия"));
            QCOMPARE(grid.rows().sort(), QStringLiteral("[Фамилия] DESC"));
            QCOMPARE(highlighted(grid), QList<int>{1});
            QCOMPARE(recNo->text(), QStringLiteral("Номер записи: 2"));
            // "Сброс сортировки" too: Иванова-Ёжикова (the fifth by identifier) stays highlighted and numbered.
            test::pressKey(list, Qt::Key_S);
            QCOMPARE(cell(grid, 4, QStringLiteral("Фамилия")), QStringLiteral("Иванова-Ёжикова"));
            QCOMPARE(highlighted(grid), QList<int>{4});
            QCOMPARE(recNo->text(), QStringLiteral("Номер записи: 5"));
            test::pressKey(list, Qt::Key_Escape);
        });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
}

void TestPersonListWindows::errorTypesChosenByClicks()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    // Щукина gets a warning of type 196 and Абрамова one of type 191. A list built for type 196
    // alone must contain only Щукина.
    registry.rows.warning(ownId(1002), 1, registry.registered, 196, 2);
    registry.rows.warning(ownId(1003), 1, registry.registered, 191, 1);

    ModalScript script;
    script.then<TfSearchParams>([](TfSearchParams* params) { test::pressKey(params, Qt::Key_Return); })
        .then<TfSelectPersList>([](TfSelectPersList* choice) {
            // Kind 13 goes through the additional criteria window before the list.
            tick(child<QRadioButton>(choice, "rgPersList13"));
            test::pressKey(choice, Qt::Key_Return);
        })
        .then<TfAddParams>([&](TfAddParams* criteria) {
            QApplication::setActiveWindow(criteria);
            QVERIFY(criteria->minimumWidth() >= 738);
            auto* dictionary = child<QTableWidget>(criteria, "dbgWarningDict");
            auto* chosen = child<QTableWidget>(criteria, "dbgWarningsForList");
            auto* show = child<QToolButton>(criteria, "tbShowList");
            // With no error type chosen the show button is disabled, and Return leaves the window
            // open.
            QVERIFY(!show->isEnabled());
            test::pressKey(criteria, Qt::Key_Return);  // nothing chosen: stays
            QVERIFY(criteria->isVisible());
            int row = -1;
            // Looks the type up by its text and does not assume its row. If the text appeared
            // twice, the last match would be used.
            for (int r = 0; r < dictionary->rowCount(); ++r) {
                if (dictionary->item(r, 1)->text() == test::DataListRows::errorText(196))
                    row = r;
            }
            QVERIFY(row >= 0);
            input::clickCell(dictionary, row, 1);
            click(child<QPushButton>(criteria, "bbInsertRecordToWarningsForList"));
            QCOMPARE(chosen->rowCount(), 1);
            QVERIFY(show->isEnabled());
            test::pressKey(criteria, Qt::Key_Return);
        })
        .then<TfPersList>([&](TfPersList* list) {
            QCOMPARE(columnTexts(list->grid(), QStringLiteral("Фамилия")), QStringList{QStringLiteral("Щукина")});
            QCOMPARE(cell(list->grid(), 0, QStringLiteral("Ошибок")), QStringLiteral("2"));
            // The list shows the basic criteria first and the additional ones after a blank line.
            QCOMPARE(child<QPlainTextEdit>(list, "reListParams")->toPlainText(),
                     QStringLiteral("Базовые критерии.\nНаселённый пункт. Область: %. Район: %. Населён. пункт: %.\n\n"
                                    "Дополнительные критерии.\nСписок типов ошибок."));
            test::pressKey(list, Qt::Key_Escape);
        })
        // Back in the criteria, the types chosen stay.
        .then<TfAddParams>([&](TfAddParams* criteria) {
            // The chosen type is still there when the list closes, so the list could be built
            // again without choosing it anew.
            QCOMPARE(child<QTableWidget>(criteria, "dbgWarningsForList")->rowCount(), 1);
            test::pressKey(criteria, Qt::Key_Escape);
        });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
    QVERIFY(registry.prompter.messages.isEmpty());
    // The work tables are gone with the flow.
    QVERIFY(!registry.database.data->database().tryExec(
        registry.database.data->withSuffix(QStringLiteral("SELECT ErrId FROM _Temp_WarningsForList"))));
}

void TestPersonListWindows::additionalCriteriaTyped()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    const QDate coupon(2005, 6, 1);
    // Ёлкина (ownId(1001)) and Абрамова (ownId(1003)) get a document of type 2 dated 2005 with the
    // codes C50.9 and C51.0. Only C50.9 falls in the range typed later.
    for (const auto& [sequence, code] : {std::pair{1, "C50.9"}, std::pair{3, "C51.0"}}) {
        registry.rows.document(ownId(1000 + sequence), 2, coupon, ownId(3000 + sequence));
        registry.lists.disease(ownId(4000 + sequence), ownId(1000 + sequence), coupon, 2, 1, QString::fromLatin1(code), 2001);
    }
    const QString sections = QStringLiteral("Заполнен раздел VI формы СЗЛ: %1. Заполнен раздел VII формы СЗЛ: Нет. "
                                            "Заполнен раздел VIII формы СЗЛ: Нет.");
    // The additional criteria are the last line of the summary.
    const auto additional = [](const TfPersList* list) {
        return child<QPlainTextEdit>(list, "reListParams")->toPlainText().section(u'\n', -1);
    };

    ModalScript script;
    script.then<TfSearchParams>([](TfSearchParams* params) { test::pressKey(params, Qt::Key_Return); })
        .then<TfSelectPersList>([](TfSelectPersList* choice) {
            tick(child<QRadioButton>(choice, "rgPersList3"));
            test::pressKey(choice, Qt::Key_Return);
        })
        .then<TfAddParams>([](TfAddParams* criteria) {
            // Kind 3 shows its own group. The group for kind 12 does not exist on this window, and
            // the window is narrower than the error type one.
            QVERIFY(child<QGroupBox>(criteria, "gbC3")->isVisible());
            QVERIFY(!criteria->findChild<QGroupBox*>(QStringLiteral("gbC12")));
            QCOMPARE(criteria->width(), 380);
            test::pressKey(criteria, Qt::Key_Return);
        })
        .then<TfPersList>([&](TfPersList* list) {
            // Every section clear: the persons whose sections are all empty, here everybody.
            QCOMPARE(list->grid().rowCount(), 5);
            QCOMPARE(additional(list), sections.arg(QStringLiteral("Нет")));
            test::pressKey(list, Qt::Key_Escape);
        })
        .then<TfAddParams>([](TfAddParams* criteria) {
            // Ticking the first section box turns section VI to Да, and no person then matches.
            tick(child<QCheckBox>(criteria, "chbIsFrag5Filled"));
            test::pressKey(criteria, Qt::Key_Return);
        })
        .then<TfPersList>([&](TfPersList* list) {
            QCOMPARE(list->grid().rowCount(), 0);
            QCOMPARE(additional(list), sections.arg(QStringLiteral("Да")));
            test::pressKey(list, Qt::Key_Escape);
        })
        .then<TfAddParams>([](TfAddParams* criteria) { test::pressKey(criteria, Qt::Key_Escape); })
        .then<TfSelectPersList>([](TfSelectPersList* choice) {
            tick(child<QRadioButton>(choice, "rgPersList12"));
            test::pressKey(choice, Qt::Key_Return);
        })
        .then<TfAddParams>([](TfAddParams* criteria) {
            QApplication::setActiveWindow(criteria);
            click(child<QLineEdit>(criteria, "meC12DiagCodeLow"));
            // The codes are typed in lower case. The summary shows them as C50 and C50.9, so the
            // field stores capitals.
            input::type(QStringLiteral("c50"));
            click(child<QLineEdit>(criteria, "meC12DiagCodeHigh"));
            input::type(QStringLiteral("c50.9"));
            input::press(Qt::Key_Return);
        })
        .then<TfPersList>([&](TfPersList* list) {
            QCOMPARE(columnTexts(list->grid(), QStringLiteral("Фамилия")), QStringList{QStringLiteral("Ёлкина")});
            // C51.0 is above the upper code, so Абрамова is left out and only Ёлкина remains.
            QCOMPARE(additional(list), QStringLiteral("Код диагноза по МКБ: c C50 по C50.9."));
            test::pressKey(list, Qt::Key_Escape);
        })
        .then<TfAddParams>([](TfAddParams* criteria) { test::pressKey(criteria, Qt::Key_Escape); });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
    QCOMPARE(registry.prompter.messages, QStringList());
    // Codes are typed in the English layout, and the Russian one comes back.
    QVERIFY(registry.layouts.activated.contains(entry::KeyboardLayout::English));
    QCOMPARE(registry.layouts.activated.last(), entry::KeyboardLayout::Russian);
}

void TestPersonListWindows::criteriaChosenInCombos()
{
    // Runs on the sqlite engine only.
    Registry registry(QStringLiteral("sqlite"));
    registry.rows.exec(QStringLiteral("INSERT INTO \"Категория учёта\" (\"Идентификатор\", \"Наименование\") "
                                      "VALUES (1, 'Ликвидаторы'), (2, 'Эвакуированные')"), {});
    // Only Щукина's document, ownId(2002), is put in category 2, Эвакуированные.
    registry.rows.category(ownId(2002), 2);
    ModalScript script;
    script.then<TfSearchParams>([&](TfSearchParams* params) {
        QApplication::setActiveWindow(params);
        tick(child<QCheckBox>(params, "chbKVILCategory"));
        // Item 1 of the categories is Эвакуированные and item 0 of the statuses is the first
        // status. Only Щукина matches both.
        choose(child<QComboBox>(params, "cbKVILCategory"), 1);
        tick(child<QCheckBox>(params, "chbStatus"));
        choose(child<QComboBox>(params, "cbStatus"), 0);
        // Each ticked criterion takes its own line, together with the default place criterion.
        QCOMPARE(params->criteriaText(),
                 QStringLiteral("Категория КВИЛ: Эвакуированные.\n"
                                "Населённый пункт. Область: %. Район: %. Населён. пункт: %.\n"
                                "Статус: Состоит на учёте."));
        test::pressKey(params, Qt::Key_Return);
    })
        .then<TfSelectPersList>([](TfSelectPersList* choice) { test::pressKey(choice, Qt::Key_Return); })
        .then<TfPersList>([](TfPersList* list) {
            QCOMPARE(columnTexts(list->grid(), QStringLiteral("Фамилия")), QStringList{QStringLiteral("Щукина")});
            test::pressKey(list, Qt::Key_Escape);
        });
    leaveChoice(script);
    registry.run();
    QVERIFY(script.done());
}

void TestPersonListWindows::federalDatabaseNamesRegions()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    // Identifier 0 with a name makes the database the federal one, and its own name joins the list
    // of organisations.
    registry.rows.exec(QStringLiteral("UPDATE \"Собственные данные\" SET \"Идентификатор РЦ\" = 0, "
                                      "\"Название организации\" = 'Федеральный регистр'"),
                       {});
    // Organisation 12 belongs to region 5, which has a segment name. Organisation 3 belongs to
    // region 7, which has none.
    registry.rows.exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" (\"Идентификатор РЦ\", "
                                      "\"Идентификатор организации\", \"Название организации\") "
                                      "VALUES (5, 12, 'Больница «Ёлочка»'), (7, 3, 'Архив')"),
                       {});
    registry.rows.exec(QStringLiteral("INSERT INTO \"Региональный сегмент\" VALUES (5, 'Брянский сегмент')"), {});
    // The search window is built on its own, outside the flow, and shown so that clicks reach it.
    TfSearchParams params(*registry.database.data, registry.layouts);
    params.show();
    QApplication::setActiveWindow(&params);
    auto* organisations = child<QComboBox>(&params, "cbOrg");
    QStringList names;
    for (int i = 0; i < organisations->count(); ++i)
        names << organisations->itemText(i);
    // Names are listed alphabetically. An organisation whose region has a segment is prefixed with
    // the segment's name, while Архив and the federal register appear bare.
    QCOMPARE(names, QStringList({"Архив", "Брянский сегмент: Больница «Ёлочка»", "Федеральный регистр"}));
    // The combo box stays disabled until its check box is ticked.
    QVERIFY(!organisations->isEnabled());
    tick(child<QCheckBox>(&params, "chbOrg"));
    choose(organisations, 1);
    // Item 1 yields the pair of region 5 and organisation 12, and the summary names it with its
    // segment.
    QVERIFY(params.criteria().organisation == std::pair(5, 12));
    QVERIFY(params.criteriaText().startsWith(QStringLiteral("Организация: Брянский сегмент: Больница «Ёлочка».\n")));
}

// QTEST_MAIN makes the application object and runs every slot. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPersonListWindows)
#include "tst_personlistwindows.moc"
