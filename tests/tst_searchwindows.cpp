// The person search windows: the criteria fields, a search through the
// wait and results windows into the document list, the new search after
// changed data, the walk along linked persons and the direct search.
#include "cardfixture/ModalScript.h"
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/FakeCards.h"
#include "cardfixture/RegistryRows.h"
#include "cardfixture/UserInput.h"

#include "data/TdmData.h"
#include "search/TfSearch.h"
#include "search/TfSearchResults.h"
#include "shell/DocumentListLauncher.h"
#include "shell/KeyboardLayouts.h"
#include "shell/Launches.h"
#include "shell/TfDocList.h"
#include "shell/TfLinkedPersList.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tolma;
using entry::TfDocList;
using entry::TfLinkedPersList;
using entry::TfSearchResults;
using test::ModalScript;
using test::ownId;

namespace {

// The exact text the prompter must record when a search finds nobody.
const QString NoMatch = QStringLiteral("Лиц, удовлетворяющих критериям поиска, не найдено!");

// Records each layout the search window asks for instead of switching the keyboard. fieldRules
// uses it to check that opening the window asks for the Russian layout exactly once.
class RecordingLayouts final : public entry::KeyboardLayouts {
public:
    void activate(entry::KeyboardLayout layout) override { activated << layout; }
    QList<entry::KeyboardLayout> activated;
};

/// Registered persons with a registration card dated 01.02.1999 at OKPO
/// 12345678, a category and an address of section IV.
struct Registry {
    // Members are initialised in declaration order, so database is built before rows, cards and
    // documentLists, which all take its data.
    test::CardDatabase database;
    test::CardPrompter prompter;
    test::RegistryRows rows{*database.data};
    test::FakeCards cards{*database.data};
    entry::DocumentListLauncher documentLists{*database.data, cards};
    RecordingLayouts layouts;
    // Created only by open(), so field() and type() need open() to have run first.
    std::unique_ptr<entry::TfSearch> search;
    // Used as the date of every document and residence registerPerson() adds and of the warnings
    // in titleClicksSortBothWays.
    const QDate registered{1999, 2, 1};

    // The address sources are added once, before any person is registered.
    explicit Registry(const QString& backend = QStringLiteral("sqlite")) : database(backend)
    {
        rows.addressSources();
    }

    void registerPerson(qint64 sequence, const QString& surname, int number,
                        const QString& place = QStringLiteral("Новозыбков"))
    {
        // The person's id is ownId(sequence) and the registration's is ownId(sequence + 500). For
        // example, sequence 1 gives registration ownId(501), which searchOpensFoundPerson checks.
        const qint64 person = ownId(sequence);
        const qint64 record = ownId(sequence + 500);
        rows.person(person, surname);
        rows.document(person, 1, registered, record);
        rows.registration(record, 12345678, number);
        rows.category(record, 2);
        rows.residence(person, registered, QStringLiteral("Брянская обл."), place);
    }
    /// @p count persons of one name, registration numbers from 5000 and
    /// places of their own, found by the OKPO alone as many are.
    void registerMany(int count)
    {
        // Sequences start at 100, so person i has id ownId(100 + i) and number 5000 + i. For
        // example, i = 150 gives ownId(250) and 5150, which manyFoundWalkedToTheEnd expects after
        // clicking row 150.
        for (int i = 0; i < count; ++i)
            registerPerson(100 + i, QStringLiteral("Ёлкина-Щёголева"), 5000 + i, QStringLiteral("Посёлок №%1").arg(i));
        // Sets the search's many-rows setting to 50, below the 120 and 230 persons the tests
        // register with this helper.
        database.data->search().setManyRows(50);
    }
    entry::ProgramState& state() const { return database.data->state(); }

    void open()
    {
        search = std::make_unique<entry::TfSearch>(*database.data, documentLists, layouts);
        search->show();
        // The window is made active so the key presses sent to it reach its focused field.
        QApplication::setActiveWindow(search.get());
    }
    QLineEdit* field(const char* name) const { return search->findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Selecting everything first makes the typed text replace the field's contents, since every
    // field starts as "%". Typing key by key makes the field's input rules apply, as fieldRules
    // checks.
    void type(const char* name, const QString& text) const
    {
        field(name)->setFocus();
        field(name)->selectAll();
        test::typeText(field(name), text);
    }
};

QStringList surnames(const TfSearchResults* results)
{
    QStringList names;
    // Reads column 2 of every row the model holds. With paged reading these are only the rows
    // loaded so far.
    const QAbstractItemModel* model = results->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 2).data().toString();
    return names;
}

QString panel(const QWidget* window, const char* name)
{
    // Reads the text of the label with the given object name.
    return window->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

void press(QWidget* window, int key) { test::pressKey(window, key); }

} // namespace

class TestSearchWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fieldRules_data();
    void fieldRules();
    void upAndDownWalkTheFields();
    // Each _data slot that calls test::addBackendData() makes its test run once per backend.
    void searchOpensFoundPerson_data() { test::addBackendData(); }
    void searchOpensFoundPerson();
    void titleClicksSortBothWays();
    void noMatchIsReportedOnce();
    void deletedPersonSearchesAgain_data() { test::addBackendData(); }
    void deletedPersonSearchesAgain();
    void linkedPersonsChainWalksBack();
    void directSearchOpensRegistration();
    void manyFoundWalkedToTheEnd_data() { test::addBackendData(); }
    void manyFoundWalkedToTheEnd();
    void searchAfterSearchShowsItsOwnRows();
    void closedBeforeTheCountArrives_data() { test::addBackendData(); }
    void closedBeforeTheCountArrives();
};

void TestSearchWindows::fieldRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // What each field keeps of the typed text: OKPO keeps digits and the wildcards % and _ up to 8
    // characters, and the number drops blanks and dashes. The month keeps "04" from "0.4", and the
    // category keeps only its first two digits.
    QTest::newRow("okpo refuses letters") << "meOrgCode" << "12ab%_3Ж" << "12%_3";
    QTest::newRow("okpo length") << "meOrgCode" << "1234567890" << "12345678";
    QTest::newRow("number refuses blanks") << "meRegCard" << "42 4-2" << "4242";
    QTest::newRow("year") << "meBirthYear" << "19x6%" << "196%";
    QTest::newRow("month") << "meBirthMonth" << "0.4" << "04";
    QTest::newRow("day") << "meBirthDay" << "_7" << "_7";
    QTest::newRow("category") << "meKVILCategory" << "1ё23" << "12";
    // SNILS keeps dashes and blanks but drops letters, and the name fields are shown in capitals.
    QTest::newRow("snils separators") << "meSnils" << "123-456 789 01z" << "123-456 789 01";
    QTest::newRow("surname upper") << "meSurname" << "Семёнова-щукина%" << "СЕМЁНОВА-ЩУКИНА%";
    QTest::newRow("name upper") << "meFirstName" << "алёна" << "АЛЁНА";
    QTest::newRow("patronymic upper") << "mePatronymic" << "Фёдоровна" << "ФЁДОРОВНА";
    QTest::newRow("oblast upper") << "meOblast" << "брянская обл." << "БРЯНСКАЯ ОБЛ.";
    // The place is cut at 25 characters: the 10 of the first word, a blank, 7 more, a blank and
    // the first 6 letters of the last word.
    QTest::newRow("place length") << "mePlace" << "новозыбков ёлочный посёлок" << "НОВОЗЫБКОВ ЁЛОЧНЫЙ ПОСЁЛО";
}

void TestSearchWindows::fieldRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Registry registry;
    registry.open();
    const QList<QLineEdit*> fields = registry.search->findChildren<QLineEdit*>();
    // Twelve line edits, each starting with the "%" wildcard, and exactly one layout request are
    // checked before any typing.
    QCOMPARE(fields.size(), 12);
    for (const QLineEdit* edit : fields)
        QCOMPARE(edit->text(), QStringLiteral("%"));
    QCOMPARE(registry.layouts.activated, QList<entry::KeyboardLayout>{entry::KeyboardLayout::Russian});

    // Object names are ASCII, so the field name passes through Latin-1 to reach field().
    registry.type(field.toLatin1().constData(), typed);
    QCOMPARE(registry.field(field.toLatin1().constData())->text(), shown);
}

void TestSearchWindows::upAndDownWalkTheFields()
{
    Registry registry;
    registry.open();
    registry.field("meSurname")->setFocus();
    press(registry.search.get(), Qt::Key_Down);
    // Down goes from the surname to the first name. Two Up presses from there reach meRegCard,
    // which is therefore two fields before meFirstName in this order.
    QCOMPARE(registry.search->focusWidget(), registry.field("meFirstName"));
    press(registry.search.get(), Qt::Key_Up);
    press(registry.search.get(), Qt::Key_Up);
    QCOMPARE(registry.search->focusWidget(), registry.field("meRegCard"));
}

void TestSearchWindows::searchOpensFoundPerson()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    registry.registerPerson(2, QStringLiteral("Ёлкин"), 4243);
    registry.open();
    // The pattern is typed in lower case without ё and must still match the first person only.
    registry.type("meSurname", QStringLiteral("семе%"));
    registry.type("meBirthMonth", QStringLiteral("5"));

    // The steps list the windows expected in turn, each handed the window of its type.
    // script.done() afterwards checks that every step was reached.
    ModalScript script;
    script
        .then<TfSearchResults>([&](TfSearchResults* results) {
            // The criteria window is hidden while the results window is shown.
            QVERIFY(!registry.search->isVisible());
            QCOMPARE(surnames(results), QStringList{QStringLiteral("Семёнова")});
            QCOMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: 1"));
            QCOMPARE(panel(results, "panelCategories"), QStringLiteral("Категорий выбранного лица: 1"));
            QCOMPARE(panel(results, "panelAddresses"), QStringLiteral("Адресов выбранного лица: 1"));
            // Column 8 stays hidden in a normal search. With only erroneous persons checked,
            // titleClicksSortBothWays expects it shown.
            QVERIFY(results->grid()->isColumnHidden(8));
            const auto* addresses = results->findChild<QTableWidget*>(QStringLiteral("DBGrid3"));
            QCOMPARE(addresses->item(0, 1)->text(), QStringLiteral("Новозыбков"));
            QCOMPARE(addresses->item(0, 2)->text(), QStringLiteral("1999"));
            press(results, Qt::Key_Return);
        })
        .then<TfDocList>([&](TfDocList* list) {
            const entry::CurrentPersonRecord& person = registry.state().CurrentPerson;
            // The state holds ownId(1) for the person and ownId(501) for the registration. It also
            // holds the OKPO and category registerPerson() stored, and the history holds the
            // person id as text.
            QCOMPARE(person.personId.value_or(0), ownId(1));
            QCOMPARE(person.registrationId.value_or(0), ownId(501));
            QCOMPARE(person.okpo.value_or(0), 12345678);
            QCOMPARE(person.minCategory.value_or(0), 2);
            QCOMPARE(registry.state().PersonHistory, QStringList{QString::number(ownId(1))});
            QVERIFY(list->findChild<QPlainTextEdit*>(QStringLiteral("rePersData"))
                        ->toPlainText()
                        .startsWith(QStringLiteral("Семёнова Алёна")));
            press(list, Qt::Key_Escape);
        })
        .then<TfSearchResults>([&](TfSearchResults* results) {
            // After the document list closes, the results record the row as 1 and set the history
            // reset flag.
            QCOMPARE(registry.state().SearchResultsRecNo, 1);
            QVERIFY(registry.state().HistoryResetFlag);
            press(results, Qt::Key_Escape);
        });
    // Return in the criteria window starts the whole chain, and control comes back here once the
    // last step has closed the results.
    press(registry.search.get(), Qt::Key_Return);

    QVERIFY(script.done());
    QVERIFY(registry.prompter.messages.isEmpty());
    QVERIFY(registry.search->isVisible());
}

void TestSearchWindows::titleClicksSortBothWays()
{
    Registry registry;
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    registry.registerPerson(2, QStringLiteral("Ёлкин"), 4243);
    registry.registerPerson(3, QStringLiteral("Андреев"), 4244);
    // The third person gets 4 errors and the first gets 1. The second has none and is left out
    // once only erroneous persons are searched.
    registry.rows.warning(ownId(3), 1, registry.registered, 196, 4);
    registry.rows.warning(ownId(1), 1, registry.registered, 196, 1);
    registry.open();
    registry.search->findChild<QCheckBox*>(QStringLiteral("chbOnlyErroneous"))->setChecked(true);

    ModalScript script;
    script.then<TfSearchResults>([&](TfSearchResults* results) {
        QHeaderView* titles = results->grid()->horizontalHeader();
        QVERIFY(!results->grid()->isColumnHidden(8));
        QCOMPARE(titles->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("Число ошибок"));
        // The first click on the error count orders the rows 1 then 4, and the second click
        // reverses that order. The current row goes back to the top after each sort.
        Q_EMIT titles->sectionClicked(8);
        QCOMPARE(surnames(results), (QStringList{QStringLiteral("Семёнова"), QStringLiteral("Андреев")}));
        Q_EMIT titles->sectionClicked(8);
        QCOMPARE(surnames(results), (QStringList{QStringLiteral("Андреев"), QStringLiteral("Семёнова")}));
        QCOMPARE(results->grid()->currentIndex().row(), 0);
        // A click on the surname title leaves the two rows as they were.
        Q_EMIT titles->sectionClicked(2);
        QCOMPARE(surnames(results), (QStringList{QStringLiteral("Андреев"), QStringLiteral("Семёнова")}));
        press(results, Qt::Key_Escape);
    });
    // Starts the search directly rather than by a key, so focus does not matter here.
    registry.search->tbSearchClick();
    QVERIFY(script.done());
}

void TestSearchWindows::noMatchIsReportedOnce()
{
    Registry registry;
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    registry.open();
    registry.type("meSurname", QStringLiteral("Щукин"));
    // A deletion reported earlier must not start a second search.
    registry.state().PersonDeletedFlag = true;
    // With no match, the only effect is one information message. The criteria window stays visible
    // and keeps the surname in capitals.
    registry.search->tbSearchClick();

    QCOMPARE(registry.prompter.messages, QStringList{NoMatch});
    QCOMPARE(registry.prompter.icons, QList<ui::Prompter::Icon>{ui::Prompter::Icon::Information});
    QVERIFY(registry.search->isVisible());
    QCOMPARE(registry.field("meSurname")->text(), QStringLiteral("ЩУКИН"));
}

void TestSearchWindows::deletedPersonSearchesAgain()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    registry.registerPerson(1, QStringLiteral("Семёнов"), 4242);
    registry.registerPerson(2, QStringLiteral("Семёнова"), 4243);
    registry.registerPerson(3, QStringLiteral("Семёнцев"), 4244);
    registry.open();
    registry.type("meSurname", QStringLiteral("СЕМЁ%"));

    ModalScript script;
    script
        .then<TfSearchResults>([&](TfSearchResults* results) {
            QCOMPARE(surnames(results).size(), 3);
            // Selects the second of the three found persons, whose surname the document list then
            // shows.
            results->grid()->selectRow(1);
            press(results, Qt::Key_Return);
        })
        .then<TfDocList>([&](TfDocList* list) {
            QCOMPARE(registry.state().CurrentPerson.surname, QStringLiteral("Семёнова"));
            // The deletion asks two questions, counted at the end. It then returns to results that
            // were searched again.
            list->findChild<QToolButton*>(QStringLiteral("tbDelete"))->click();
        })
        .then<TfSearchResults>([&](TfSearchResults* results) {
            QCOMPARE(surnames(results), (QStringList{QStringLiteral("Семёнов"), QStringLiteral("Семёнцев")}));
            // Two persons remain, and the current row stays at index 1, which now holds the third
            // person.
            QCOMPARE(results->grid()->currentIndex().row(), 1);
            QCOMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: 2"));
            press(results, Qt::Key_Escape);
        });
    registry.search->tbSearchClick();

    QVERIFY(script.done());
    QCOMPARE(registry.prompter.messages.size(), 2);  // the two questions of the deletion
    const entry::ProgramState& state = registry.state();
    // Every flag the deletion set is cleared once the chain has finished.
    QVERIFY(!state.PersonDeletedFlag && !state.SearchRefreshFlag && !state.DocumentDeletedFlag);
    QCOMPARE(state.SearchResultsRecNo, 1);
}

void TestSearchWindows::linkedPersonsChainWalksBack()
{
    Registry registry;
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    registry.registerPerson(2, QStringLiteral("Ёлкин"), 4243);
    // Links the second person to the first. Searching by the first person's number 4242 finds only
    // the first person, and the link leads on to the second.
    registry.rows.link(ownId(2), ownId(1));
    registry.open();
    registry.type("meRegCard", QStringLiteral("4242"));
    const QString first = QString::number(ownId(1));
    const QString second = QString::number(ownId(2));
    const auto shown = [&] { return registry.state().CurrentPerson.personId.value_or(0); };

    ModalScript script;
    script.then<TfSearchResults>([&](TfSearchResults* results) { press(results, Qt::Key_Return); })
        .then<TfDocList>([&](TfDocList* list) {
            QCOMPARE(shown(), ownId(1));
            // tbShowPersonMatch opens the linked persons list of the person now shown.
            list->findChild<QToolButton*>(QStringLiteral("tbShowPersonMatch"))->click();
        })
        .then<TfLinkedPersList>([&](TfLinkedPersList* linked) {
            QTableWidget* grid = linked->grid();
            QCOMPARE(grid->rowCount(), 1);
            QStringList titles;
            for (int column = 0; column < grid->columnCount(); ++column)
                titles << grid->horizontalHeaderItem(column)->text();
            QCOMPARE(titles, (QStringList{"ОКПО", "Рег. номер", "Фамилия", "Преж. фамилия", "Имя", "Отчество",
                                          "Дата рожд.", "Мин. категория", "Макс. категория", "Орг.", "Комментарий"}));
            QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("4243"));
            QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("Ёлкин"));
            press(linked, Qt::Key_Return);
        })
        .then<TfDocList>([&](TfDocList* list) {
            QCOMPARE(shown(), ownId(2));
            QCOMPARE(registry.state().CurrentPerson.surname, QStringLiteral("Ёлкин"));
            // Opening the linked person loads its registration, ownId(502), and adds its id to the
            // history after the first.
            QCOMPARE(registry.state().CurrentPerson.registrationId.value_or(0), ownId(502));
            QCOMPARE(registry.state().PersonHistory, (QStringList{first, second}));
            press(list, Qt::Key_Escape);
        })
        .then<TfLinkedPersList>([&](TfLinkedPersList* linked) {
            // Back at the first person, with its linked persons shown at once.
            QCOMPARE(shown(), ownId(1));
            QCOMPARE(registry.state().CurrentPerson.surname, QStringLiteral("Семёнова"));
            // Escape from the second person's documents goes back to the linked list. The first
            // person is current again and the history is cut back to one id.
            QCOMPARE(registry.state().PersonHistory, QStringList{first});
            press(linked, Qt::Key_Escape);
        })
        .then<TfDocList>([&](TfDocList* list) {
            QCOMPARE(shown(), ownId(1));
            press(list, Qt::Key_Escape);
        })
        .then<TfSearchResults>([&](TfSearchResults* results) {
            // On the way back to the results the linked-person flag has been cleared.
            QVERIFY(!registry.state().FromLinkedPersonFlag);
            press(results, Qt::Key_Escape);
        });
    registry.search->tbSearchClick();

    QVERIFY(script.done());
    QVERIFY(registry.prompter.messages.isEmpty());
}

void TestSearchWindows::directSearchOpensRegistration()
{
    Registry registry;
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    // 42421 begins with 4242, so the direct search must match the whole number, and only the first
    // person is found.
    registry.registerPerson(2, QStringLiteral("Ёлкин"), 42421);

    ModalScript script;
    script
        .then<TfSearchResults>([&](TfSearchResults* results) {
            QCOMPARE(surnames(results), QStringList{QStringLiteral("Семёнова")});
            // The results window's parent is a search window that carries the given OKPO and
            // number as its criteria, although no criteria window was opened by this test.
            const auto* search = qobject_cast<entry::TfSearch*>(results->parentWidget());
            QVERIFY(search);
            QCOMPARE(search->criteria().okpo, QStringLiteral("12345678"));
            QCOMPARE(search->criteria().regNumber, QStringLiteral("4242"));
            press(results, Qt::Key_Return);
        })
        .then<TfDocList>([&](TfDocList* list) {
            QCOMPARE(registry.state().CurrentPerson.personId.value_or(0), ownId(1));
            press(list, Qt::Key_Escape);
        })
        .then<TfSearchResults>([&](TfSearchResults* results) { press(results, Qt::Key_Escape); });
    // The direct search takes the OKPO and the registration number as text and opens the results
    // window.
    entry::runDirectSearch(*registry.database.data, {QStringLiteral("12345678"), QStringLiteral("4242")},
                           registry.database.folder->dir.path(), nullptr);

    QVERIFY(script.done());
    QVERIFY(registry.prompter.messages.isEmpty());
}

// The grid reads a page at a time: walking to its end shows every person
// once, the status bar counts them all from the start, the details follow the
// row clicked on a later page, and a deletion comes back to the same row.
void TestSearchWindows::manyFoundWalkedToTheEnd()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    constexpr int Many = 230;
    registry.registerMany(Many);
    registry.open();
    registry.type("meOrgCode", QStringLiteral("12345678"));
    const auto numberAt = [](const TfSearchResults* results, int row) {
        return results->grid()->model()->index(row, 1).data().toInt();
    };

    ModalScript script;
    script
        .then<TfSearchResults>([&](TfSearchResults* results) {
            QTableView* grid = results->grid();
            // At first the grid holds only one page of rows. The count of all persons arrives
            // later, hence QTRY for the status panel.
            QCOMPARE(grid->model()->rowCount(), entry::FoundRows::PageRows);
            QTRY_COMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: %1").arg(Many));
            grid->setFocus();
            // Ctrl+End goes to the last row read; the grid reads on as it gets there.
            const QAbstractItemModel* model = grid->model();
            // The loop stops once nothing is left to fetch and the last row is current, or after
            // 10 presses. The short wait lets each fetch and key event be handled before the next
            // check.
            for (int presses = 0; presses < 10 && (model->canFetchMore({}) || grid->currentIndex().row() != model->rowCount() - 1);
                 ++presses) {
                test::input::press(Qt::Key_End, Qt::ControlModifier);
                QTest::qWait(1);
            }
            QCOMPARE(grid->model()->rowCount(), Many);
            QCOMPARE(grid->currentIndex().row(), Many - 1);
            // Rows come in registration-number order, so row n shows 5000 + n.
            for (int row = 0; row < Many; ++row)
                QCOMPARE(numberAt(results, row), 5000 + row);
            QCOMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: %1").arg(Many));

            // Clicking a cell on a page read later must move the current row there, and the
            // address grid must follow it.
            test::input::clickCell(grid, 150, 2);
            QCOMPARE(grid->currentIndex().row(), 150);
            const auto* addresses = results->findChild<QTableWidget*>(QStringLiteral("DBGrid3"));
            QCOMPARE(addresses->item(0, 1)->text(), QStringLiteral("Посёлок №150"));
            press(results, Qt::Key_Return);
        })
        .then<TfDocList>([&](TfDocList* list) {
            // Row 150 is the person registered with sequence 250, numbered 5150.
            QCOMPARE(registry.state().CurrentPerson.personId.value_or(0), ownId(250));
            QCOMPARE(registry.state().CurrentPerson.registrationNumber.value_or(0), 5150);
            list->findChild<QToolButton*>(QStringLiteral("tbDelete"))->click();
        })
        .then<TfSearchResults>([&](TfSearchResults* results) {
            // Searched again: the same row number, now the next person's.
            QCOMPARE(results->grid()->currentIndex().row(), 150);
            // After the search runs again, row 150 holds the person numbered 5151. The count,
            // arriving late once more, drops to 229.
            QCOMPARE(numberAt(results, 150), 5151);
            QCOMPARE(results->findChild<QTableWidget*>(QStringLiteral("DBGrid3"))->item(0, 1)->text(),
                     QStringLiteral("Посёлок №151"));
            QTRY_COMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: %1").arg(Many - 1));
            press(results, Qt::Key_Escape);
        });
    registry.search->tbSearchClick();

    QVERIFY(script.done());
    // Apart from the deletion's two questions, no message was shown.
    QCOMPARE(registry.prompter.messages.size(), 2);  // the two questions of the deletion
}

void TestSearchWindows::searchAfterSearchShowsItsOwnRows()
{
    Registry registry;
    registry.registerMany(120);
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    registry.open();
    registry.type("meOrgCode", QStringLiteral("12345678"));
    ModalScript first;
    first.then<TfSearchResults>([&](TfSearchResults* results) {
        // The OKPO alone finds 121 persons: the 120 registered in bulk and the one added singly.
        QCOMPARE(results->grid()->model()->rowCount(), entry::FoundRows::PageRows);
        QTRY_COMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: 121"));
        press(results, Qt::Key_Escape);
    });
    press(registry.search.get(), Qt::Key_Return);
    QVERIFY(first.done());

    // The surname is added while the OKPO stays in its field, so the second search finds one
    // person.
    registry.type("meSurname", QStringLiteral("семенова"));
    ModalScript second;
    second.then<TfSearchResults>([&](TfSearchResults* results) {
        QCOMPARE(surnames(results), QStringList{QStringLiteral("Семёнова")});
        // Nothing more to fetch, a count of one and that person's own address show that no rows of
        // the first search are left over.
        QVERIFY(!results->grid()->model()->canFetchMore({}));
        QCOMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: 1"));
        QCOMPARE(results->findChild<QTableWidget*>(QStringLiteral("DBGrid3"))->item(0, 1)->text(),
                 QStringLiteral("Новозыбков"));
        press(results, Qt::Key_Escape);
    });
    press(registry.search.get(), Qt::Key_Return);
    QVERIFY(second.done());
}

// The count of many rows runs beside the window: closing the window at once
// abandons it, and the next search shows its own rows and count.
void TestSearchWindows::closedBeforeTheCountArrives()
{
    QFETCH(QString, backend);
    Registry registry(backend);
    registry.registerMany(230);
    registry.registerPerson(1, QStringLiteral("Семёнова"), 4242);
    registry.open();
    registry.type("meOrgCode", QStringLiteral("12345678"));
    ModalScript first;
    first.then<TfSearchResults>([&](TfSearchResults* results) {
        // Escape comes while only the first page is loaded, before the count of 231 persons can
        // arrive.
        QCOMPARE(results->grid()->model()->rowCount(), entry::FoundRows::PageRows);
        press(results, Qt::Key_Escape);
    });
    press(registry.search.get(), Qt::Key_Return);
    QVERIFY(first.done());
    // Delivers whatever events the abandoned first search still has queued, before the second
    // search starts.
    QCoreApplication::processEvents();

    registry.type("meSurname", QStringLiteral("семенова"));
    ModalScript second;
    second.then<TfSearchResults>([&](TfSearchResults* results) {
        QCOMPARE(surnames(results), QStringList{QStringLiteral("Семёнова")});
        // The count is compared at once, without QTRY. A late count from the first search would
        // show there instead of 1.
        QCOMPARE(panel(results, "panelPersons"), QStringLiteral("Лиц: 1"));
        press(results, Qt::Key_Escape);
    });
    press(registry.search.get(), Qt::Key_Return);
    QVERIFY(second.done());
}

// QTEST_MAIN creates a QApplication, which the widget windows need.
QTEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
