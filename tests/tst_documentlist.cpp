// The document list of a person: edit rights, dates, deletion, links and
// warnings in the data module, and the window's buttons, keys and flows.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/FakeCards.h"
#include "cardfixture/ModalScript.h"
#include "cardfixture/RegistryRows.h"
#include "TestDatabases.h"

#include "data/TdmData.h"
#include "lists/TfSelectDataList.h"
#include "shell/TfDocList.h"
#include "shell/TfWarningList.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tolma;
using entry::DocumentKey;
using test::FakeCards;
using test::ownId;
using test::subordinateId;
using test::RegistryRows;

namespace {

/// A person of the own organisation with a registration card, two coupons,
/// a death-cause form, a mother, a link and an address on the first coupon.
struct Family {
    qint64 person = ownId(1001);
    qint64 mother = ownId(1002);
    qint64 other = ownId(1003);
    QDate registered{1999, 2, 1};
    QDate firstCoupon{2004, 3, 9};
    // secondCoupon is dated before firstCoupon, so a date-ordered list shows 31.12.2001 before
    // 09.03.2004.
    QDate secondCoupon{2001, 12, 31};
    QDate death{2010, 7, 4};

    // Adds six documents in all: five of the person and the mother and one of other. It also adds
    // two coupon rows and two identity links, other to person and mother to other. The failure
    // test expects exactly these counts to survive.
    explicit Family(RegistryRows& rows)
    {
        rows.person(person, QStringLiteral("Ёлкина-Щукина"));
        rows.document(person, 1, registered, ownId(2001));
        rows.person(mother, QStringLiteral("Ёлкина"), person);
        rows.document(mother, 0, registered, ownId(2002));
        rows.document(person, 2, firstCoupon, ownId(2003));
        rows.address(person, 2, firstCoupon);
        rows.document(person, 2, secondCoupon, ownId(2004));
        rows.document(person, 5, death, ownId(2005));
        rows.person(other, QStringLiteral("Семёнов"));
        rows.document(other, 1, registered, ownId(2006));
        rows.link(other, person);
        rows.link(mother, other);
    }
};

} // namespace

class TestDocumentList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editRights_data();
    void editRights();
    // Each _data function that calls test::addBackendData supplies the backend column that its
    // test then fetches.
    void datesAreOrderedAndPadded_data() { test::addBackendData(); }
    void datesAreOrderedAndPadded();
    void deletingCouponKeepsTheRest_data() { test::addBackendData(); }
    void deletingCouponKeepsTheRest();
    void deletingPersonRemovesEverythingOfIt_data() { test::addBackendData(); }
    void deletingPersonRemovesEverythingOfIt();
    void failedDeletionChangesNothing();
    void linkedPersonsIncludeChildrenOfLinkedParents_data() { test::addBackendData(); }
    void linkedPersonsIncludeChildrenOfLinkedParents();
    void warningsAreReadInOrder_data() { test::addBackendData(); }
    void warningsAreReadInOrder();

    // The window tests from here on use OpenList, so they run on SQLite only.
    void buttonsFollowRightsAndDocuments();
    void rememberedDateSurvivesTypeSwitch();
    void keysOpenAndAdd();
    void deletingCouponRefreshesList();
    void deletingPersonAsksTwiceAndCloses();
    void warningListTotalsCountsAndOpensDocument();
    void deletionBringsWarningsUpToDate();
    void dataListsKeyOpensTheChoice();
};

void TestDocumentList::editRights_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("ownCentre");
    QTest::addColumn<qint64>("person");
    QTest::addColumn<QList<bool>>("expected");
    for (const QString& backend : test::backendNames()) {
        // Names each row after its backend and case. The rights list is ordered registration card,
        // coupon, oncology, death cause, as it is assembled from EditRightsFlags below.
        const auto row = [&](const char* name, int centre, qint64 person, QList<bool> rights) {
            QTest::addRow("%s %s", qPrintable(backend), name) << backend << centre << person << rights;
        };
        // Own flags: oncology 1, death cause 0. Organisation 8 enters oncology forms
        // itself, organisation 9 enters neither; organisation 11 is unknown.
        row("own person", test::FixtureCentre, ownId(5), {true, true, true, false});
        row("enters oncology itself", test::FixtureCentre, subordinateId(8, 5), {false, false, false, true});
        row("enters neither", test::FixtureCentre, subordinateId(9, 5), {false, false, true, true});
        row("unknown organisation", test::FixtureCentre, subordinateId(11, 5), {false, false, false, false});
        // With own centre 0 every right is granted, even for the unknown organisation 11 that gets
        // none under the fixture centre.
        row("federal database", 0, subordinateId(11, 5), {true, true, true, true});
    }
}

void TestDocumentList::editRights()
{
    QFETCH(QString, backend);
    QFETCH(int, ownCentre);
    QFETCH(qint64, person);
    QFETCH(QList<bool>, expected);
    test::CardDatabase database(backend);
    RegistryRows rows{*database.data};
    rows.rights(QStringLiteral("Собственные данные"), 0, 1, 0);
    rows.subordinate(8, 1, 0);
    rows.subordinate(9, 0, 0);
    // Only the centre differs between rows, so the same organisation flags yield both the local
    // and the federal outcome.
    rows.exec(QStringLiteral("UPDATE \"Собственные данные\" SET \"Идентификатор РЦ\" = :centre"),
              {{QStringLiteral("centre"), ownCentre}});
    const entry::EditRightsFlags rights = database.data->documents().EditRights(person);
    QCOMPARE((QList<bool>{rights.registrationCard, rights.coupon, rights.oncology, rights.deathCause}), expected);
}

void TestDocumentList::datesAreOrderedAndPadded()
{
    QFETCH(QString, backend);
    test::CardDatabase database(backend);
    RegistryRows rows{*database.data};
    const Family family(rows);
    entry::PersonDocuments& documents = database.data->documents();
    // Coupon dates come out in ascending date order as zero-padded dd.MM.yyyy. A type with no
    // documents, such as 4, gives an empty list.
    QCOMPARE(documents.ListDocumentDates(family.person, 2),
             (QStringList{QStringLiteral("31.12.2001"), QStringLiteral("09.03.2004")}));
    QCOMPARE(documents.ListDocumentDates(family.person, 1), QStringList{QStringLiteral("01.02.1999")});
    QVERIFY(documents.ListDocumentDates(family.person, 4).isEmpty());
}

void TestDocumentList::deletingCouponKeepsTheRest()
{
    QFETCH(QString, backend);
    test::CardDatabase database(backend);
    RegistryRows rows{*database.data};
    const Family family(rows);
    // DocumentKey takes person, year, month, day and type, so this key is the 09.03.2004 coupon.
    database.data->documents().DeleteDocument({family.person, 2004, 3, 9, 2});

    QCOMPARE(database.data->documents().ListDocumentDates(family.person, 2), QStringList{QStringLiteral("31.12.2001")});
    // One coupon row remains, the address tied to the deleted coupon goes with it, and five of the
    // six documents stay.
    QCOMPARE(database.count(QStringLiteral("Медицинское обследование")), 1);
    QCOMPARE(database.count(QStringLiteral("Место жительства")), 0);
    QCOMPARE(database.count(QStringLiteral("Обследование")), 5);
    // Deleting any document drops the person's identity links.
    QCOMPARE(database.count(QStringLiteral("Идентификационная связь")), 0);
}

void TestDocumentList::deletingPersonRemovesEverythingOfIt()
{
    QFETCH(QString, backend);
    test::CardDatabase database(backend);
    RegistryRows rows{*database.data};
    const Family family(rows);
    // A warning on the first coupon, so the test can check that warnings are removed with the
    // person.
    rows.warning(family.person, 2, family.firstCoupon, 196, 1);
    // Deleting the registration card, type 1, deletes the whole person. The mother and all their
    // documents, warnings and links go with it, leaving only other's single document and Учёт row.
    database.data->documents().DeleteDocument({family.person, 1999, 2, 1, 1});

    const QString remaining = QStringLiteral("SELECT COUNT(*) FROM \"Человек\" WHERE \"Идентификатор\" <> :other");
    QCOMPARE(rows.count(remaining, {{QStringLiteral("other"), family.other}}), 0);
    QCOMPARE(database.count(QStringLiteral("Обследование")), 1);
    QCOMPARE(database.count(QStringLiteral("Учёт")), 1);
    QCOMPARE(database.count(QStringLiteral("Медицинское обследование")), 0);
    QCOMPARE(database.count(QStringLiteral("Исследование причин смерти")), 0);
    QCOMPARE(database.count(QStringLiteral("Идентификационная связь")), 0);
    QCOMPARE(database.count(QStringLiteral("Предупреждение")), 0);
}

void TestDocumentList::failedDeletionChangesNothing()
{
    // A trigger refuses the last statement of the deletion.
    test::CardDatabase database(QStringLiteral("sqlite"));
    // The trigger on Учёт aborts the deletion after its earlier statements have run.
    RegistryRows rows{*database.data};
    const Family family(rows);
    database.data->database().exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE DELETE ON \"Учёт\" BEGIN SELECT RAISE(ABORT, 'Отказано'); END"));
    // The database error reaches the caller as db::DbError.
    QVERIFY_THROWS_EXCEPTION(db::DbError, database.data->documents().DeleteDocument({family.person, 1999, 2, 1, 1}));

    // All counts equal Family's starting state, and no transaction is left open. So the statements
    // that did run were rolled back together.
    QCOMPARE(database.count(QStringLiteral("Человек")), 3);
    QCOMPARE(database.count(QStringLiteral("Обследование")), 6);
    QCOMPARE(database.count(QStringLiteral("Медицинское обследование")), 2);
    QCOMPARE(database.count(QStringLiteral("Идентификационная связь")), 2);
    QVERIFY(!database.data->database().inTransaction());
}

void TestDocumentList::linkedPersonsIncludeChildrenOfLinkedParents()
{
    QFETCH(QString, backend);
    test::CardDatabase database(backend);
    RegistryRows rows{*database.data};
    const Family family(rows);
    entry::PersonDocuments& documents = database.data->documents();

    // FillLinkedPersons returns true when it finds someone and keeps the result for
    // ShowLinkedPersons.
    QVERIFY(documents.FillLinkedPersons(family.other));
    const QList<entry::LinkedPerson> linked = documents.ShowLinkedPersons();
    QCOMPARE(linked.size(), 2);
    // The person itself, and the same person again through the mother's row.
    QCOMPARE(linked.at(0).id, family.person);
    QCOMPARE(linked.at(1).id, family.person);
    QCOMPARE(linked.at(0).surname, QStringLiteral("Ёлкина-Щукина"));
    QCOMPARE(linked.at(0).birthDate, QDate(1960, 5, 17));
    const QStringList comments{linked.at(0).comment, linked.at(1).comment};
    QVERIFY(comments.contains(QString()));
    QVERIFY(comments.contains(QStringLiteral("Связано с данными о родителе указанного лица из формы СЗЛ")));

    // An id with no links returns false and leaves ShowLinkedPersons empty, dropping the earlier
    // result.
    QVERIFY(!documents.FillLinkedPersons(ownId(4242)));
    QVERIFY(documents.ShowLinkedPersons().isEmpty());
}

void TestDocumentList::warningsAreReadInOrder()
{
    QFETCH(QString, backend);
    test::CardDatabase database(backend);
    RegistryRows rows{*database.data};
    const Family family(rows);
    // Names for types 2 and 5 and texts for the three error ids. The warning list joins these onto
    // each warning row.
    rows.exec(QStringLiteral("INSERT INTO \"Тип обследования\" VALUES (2, 'СИСЗ'), (5, 'СПС')"), {});
    rows.exec(QStringLiteral("INSERT INTO \"Ошибка\" VALUES (196, 'Код МКБ-10 отсутствует', 2), "
                             "(439, 'Причина смерти не рекомендуется', 5), (191, 'Диагноз раздела X', 2)"),
              {});
    // The last argument is the count that each warning line reports.
    rows.warning(family.person, 5, family.death, 439, 1);
    rows.warning(family.person, 2, family.firstCoupon, 196, 2);
    rows.warning(family.person, 2, family.secondCoupon, 196, 3);
    rows.warning(family.person, 2, family.secondCoupon, 191, 1);
    rows.warning(family.other, 2, family.secondCoupon, 191, 1);

    entry::PersonDocuments& documents = database.data->documents();
    // Only family.person's warnings are read: other's row with error 191 is left out. Months are
    // not zero-padded, as in 3.2004.
    QVERIFY(documents.BuildPersonWarnings(family.person));
    QStringList seen;
    for (const entry::PersonWarning& w : documents.warnings())
        seen << QStringLiteral("%1 %2.%3 %4 %5").arg(w.documentName).arg(w.month).arg(w.year).arg(w.text).arg(w.count);
    // Documents follow in date order. Within the 12.2001 coupon, error 191's text comes before
    // error 196's.
    QCOMPARE(seen, (QStringList{QStringLiteral("СИСЗ 12.2001 Диагноз раздела X 1"),
                                QStringLiteral("СИСЗ 12.2001 Код МКБ-10 отсутствует 3"),
                                QStringLiteral("СИСЗ 3.2004 Код МКБ-10 отсутствует 2"),
                                QStringLiteral("СПС 7.2010 Причина смерти не рекомендуется 1")}));
    // The mother has no warnings, so the build reports false.
    QVERIFY(!documents.BuildPersonWarnings(family.mother));
}

namespace {

/// A shown document list of the family's person.
struct OpenList {
    // Members are initialised in declaration order. rows needs database, family needs rows, and
    // cards needs database, so this order must be kept.
    test::CardDatabase database{QStringLiteral("sqlite")};
    test::CardPrompter prompter;
    RegistryRows rows{*database.data};
    Family family{rows};
    FakeCards cards{*database.data};
    // The window is created only in show(), so a test can change rights or rows before the window
    // first reads them.
    std::unique_ptr<entry::TfDocList> list;

    OpenList()
    {
        // TfDocList takes the person from the data module's state, so CurrentPerson is set before
        // any show().
        database.data->state().CurrentPerson.personId = family.person;
        database.data->state().CurrentPerson.surname = QStringLiteral("Ёлкина-Щукина");
    }
    void show()
    {
        list = std::make_unique<entry::TfDocList>(*database.data, cards);
        list->show();
        // Makes the list the active window so that key clicks and focus reach it.
        QApplication::setActiveWindow(list.get());
    }
    QToolButton* button(const char* name) const { return list->findChild<QToolButton*>(QString::fromLatin1(name)); }
    QListWidget* dates() const { return list->findChild<QListWidget*>(QStringLiteral("lbExamDates")); }
    void chooseType(int item) const
    {
        // The radio buttons are named rgDocType0 and up. Index 1 lists coupon dates, and the keys
        // test below shows 1 adds type 2 and 2 adds type 4.
        list->findChild<QRadioButton*>(QStringLiteral("rgDocType%1").arg(item))->click();
    }
    QStringList dateTexts() const
    {
        QStringList texts;
        for (int i = 0; i < dates()->count(); ++i)
            texts << dates()->item(i)->text();
        return texts;
    }
};

} // namespace

void TestDocumentList::buttonsFollowRightsAndDocuments()
{
    OpenList open;
    // Sets the own organisation's flags before the window reads them, granting oncology and
    // refusing death cause.
    open.rows.rights(QStringLiteral("Собственные данные"), 0, 1, 0);
    open.show();
    // Registration card: present, so nothing to add.
    QVERIFY(!open.button("tbAdd")->isEnabled());
    QCOMPARE(open.button("tbEdit")->text(), QStringLiteral("Редактировать"));
    QVERIFY(open.button("tbDelete")->isEnabled());
    QVERIFY(open.button("tbShowPersonMatch")->isEnabled());
    // Family has no warnings, so the warnings button stays disabled.
    QVERIFY(!open.button("tbShowWarnings")->isEnabled());

    open.chooseType(2);  // oncology: none yet, right granted
    QVERIFY(open.button("tbAdd")->isEnabled());
    QVERIFY(!open.button("tbEdit")->isEnabled());
    QVERIFY(!open.button("tbDelete")->isEnabled());

    open.chooseType(3);  // death cause: one exists, no right
    QVERIFY(!open.button("tbAdd")->isEnabled());
    QCOMPARE(open.button("tbEdit")->text(), QStringLiteral("Просмотреть"));
    QVERIFY(!open.button("tbDelete")->isEnabled());
    // reDocCount shows how many documents of the chosen type exist, here the single death-cause
    // form.
    QCOMPARE(open.list->findChild<QLineEdit*>(QStringLiteral("reDocCount"))->text(), QStringLiteral("1"));
}

void TestDocumentList::rememberedDateSurvivesTypeSwitch()
{
    OpenList open;
    open.show();
    open.chooseType(1);
    QCOMPARE(open.dateTexts(), (QStringList{QStringLiteral("31.12.2001"), QStringLiteral("09.03.2004")}));
    // The first date, 31.12.2001, is selected at first.
    QCOMPARE(open.dates()->currentRow(), 0);
    open.dates()->setCurrentRow(1);
    // Switching to another type and back restores the remembered row 1.
    open.chooseType(0);
    open.chooseType(1);
    QCOMPARE(open.dates()->currentRow(), 1);

    // A remembered row beyond the end selects the last date.
    open.database.data->documents().DeleteDocument({open.family.person, 2004, 3, 9, 2});
    // After the 09.03.2004 coupon is deleted only one date remains. The remembered row 1 is past
    // the end, so row 0, the last date, is selected.
    open.chooseType(0);
    open.chooseType(1);
    QCOMPARE(open.dates()->currentRow(), 0);
}

void TestDocumentList::keysOpenAndAdd()
{
    OpenList open;
    // The fake card is set to save; checks then counts one check after the card closes.
    open.cards.saves = true;
    open.show();
    open.chooseType(1);
    open.dates()->setCurrentRow(1);
    open.dates()->setFocus();
    // O opens the selected coupon, row 1, as a key of document type 2 dated 09.03.2004. The list
    // stays visible afterwards.
    QTest::keyClick(open.dates(), Qt::Key_O);
    QCOMPARE(open.cards.opened.size(), 1);
    const DocumentKey opened = open.cards.opened.first();
    QCOMPARE((QList<int>{opened.year, opened.month, opened.day, opened.type}), (QList<int>{2004, 3, 9, 2}));
    QCOMPARE(opened.person, open.family.person);
    QCOMPARE(open.cards.checks, 1);  // the card was saved
    QVERIFY(open.list->isVisible());

    // The Russian layout's letter on the N key adds a coupon.
    QKeyEvent russianN(QEvent::KeyPress, 0x0422, Qt::NoModifier, QStringLiteral("т"));
    // The event carries only the Cyrillic text, yet the window treats it as N and adds a coupon of
    // type 2.
    QApplication::sendEvent(open.dates(), &russianN);
    QCOMPARE(open.cards.added, QList<int>{2});

    open.chooseType(2);  // no oncology dates: Enter adds
    // With no oncology dates, Enter adds a form of type 4 instead of opening one.
    QTest::keyClick(open.dates(), Qt::Key_Return);
    QCOMPARE(open.cards.added, (QList<int>{2, 4}));
}

void TestDocumentList::deletingCouponRefreshesList()
{
    OpenList open;
    open.show();
    open.chooseType(1);
    open.dates()->setCurrentRow(0);
    // A refused question leaves both dates in place.
    open.prompter.answer = false;
    QTest::keyClick(open.dates(), Qt::Key_Delete);
    QCOMPARE(open.dateTexts().size(), 2);

    open.prompter.answer = true;
    QTest::keyClick(open.dates(), Qt::Key_Delete);
    QCOMPARE(open.prompter.messages.last(), QStringLiteral("Удалить выбранную форму КВИЛ?"));
    // Row 0 was 31.12.2001, so only 09.03.2004 remains. checks and DocumentDeletedFlag record the
    // deletion, and the list stays open.
    QCOMPARE(open.dateTexts(), QStringList{QStringLiteral("09.03.2004")});
    QCOMPARE(open.cards.checks, 1);
    QVERIFY(open.database.data->state().DocumentDeletedFlag);
    QVERIFY(open.list->isVisible());
}

void TestDocumentList::deletingPersonAsksTwiceAndCloses()
{
    OpenList open;
    open.show();
    // The registration card is shown by default, so Delete removes the whole person. That path
    // asks two questions and then closes the list, leaving only other in Человек.
    QTest::keyClick(open.dates(), Qt::Key_Delete);
    QCOMPARE(open.prompter.messages.size(), 2);
    QVERIFY(open.prompter.messages.last().startsWith(QStringLiteral("Удаление сведений о зарегистрированном лице")));
    QVERIFY(open.prompter.messages.last().contains(QStringLiteral("\n\nВНИМАНИЕ!\nДопускается только удаление")));
    QVERIFY(open.database.data->state().PersonDeletedFlag);
    QVERIFY(!open.list->isVisible());
    QCOMPARE(open.database.count(QStringLiteral("Человек")), 1);
}

void TestDocumentList::warningListTotalsCountsAndOpensDocument()
{
    OpenList open;
    open.rows.exec(QStringLiteral("INSERT INTO \"Тип обследования\" VALUES (2, 'СИСЗ')"), {});
    open.rows.exec(QStringLiteral("INSERT INTO \"Ошибка\" VALUES (196, 'Код МКБ-10 отсутствует', 2), "
                                  "(191, 'Диагноз раздела X', 2)"),
                   {});
    // The counts 2 and 3 add up to the total of 5 that the label shows.
    open.rows.warning(open.family.person, 2, open.family.firstCoupon, 196, 2);
    open.rows.warning(open.family.person, 2, open.family.secondCoupon, 191, 3);
    open.show();
    QVERIFY(open.button("tbShowWarnings")->isEnabled());

    // The callback passes the chosen warning's key to FakeCards, so opened records what the grid
    // opens.
    entry::TfWarningList warnings(*open.database.data, [&](const DocumentKey& key) { open.cards.open(key, nullptr); });
    QCOMPARE(warnings.findChild<QLabel*>(QStringLiteral("total"))->text(), QStringLiteral("Всего ошибок: 5"));
    warnings.show();
    QVERIFY(QTest::qWaitForWindowActive(&warnings));
    QCOMPARE(QApplication::focusWidget(), warnings.grid());
    QList<int> widths;
    for (int column = 0; column < warnings.grid()->columnCount(); ++column)
        widths << warnings.grid()->columnWidth(column);
    // Each grid column has a fixed width.
    QCOMPARE(widths, (QList<int>{135, 50, 50, 55, 425, 50}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Down moves to the second row, the 2004 coupon, since rows follow date order. Return opens it
    // and sets the 1-based WarningListRecNo to 2, while the warning list stays shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(open.cards.opened.size(), 1);
    QCOMPARE(open.cards.opened.first().year, 2004);
    QCOMPARE(open.database.data->state().WarningListRecNo, 2);
    QVERIFY(warnings.isVisible());  // a mere look: back to the list
}

void TestDocumentList::deletionBringsWarningsUpToDate()
{
    // The program's own cards and error check, ErrorScan.so beside the programs.
    test::CardDatabase database(QStringLiteral("sqlite"));
    test::CardPrompter prompter;
    RegistryRows rows{*database.data};
    const Family family(rows);
    // A disease row with code Я99 on the 09.03.2004 coupon. The real error check turns it into
    // exactly one 196 warning for that coupon.
    rows.exec(QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                             "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                             "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\") "
                             "VALUES (:id, :person, 2004, 3, 9, 2, 2, 'Я99')"),
              {{QStringLiteral("id"), ownId(3001)}, {QStringLiteral("person"), family.person}});
    database.data->state().CurrentPerson.personId = family.person;
    // Real cards that load their error check from the program binary folder, unlike the FakeCards
    // used elsewhere.
    entry::RegistryCards cards(*database.data, QStringLiteral(TOLMA_BIN_DIR));
    cards.checkErrors(nullptr);
    const QString couponWarnings = QStringLiteral(
        "SELECT COUNT(*) FROM \"Предупреждение\" WHERE \"Идентификатор человека\" = :person "
        "AND \"Дата обследования Год\" = 2004 AND \"Идентификатор ошибки\" = 196");
    const db::Binds person{{QStringLiteral("person"), family.person}};
    QCOMPARE(rows.count(couponWarnings, person), 1);

    entry::TfDocList list(*database.data, cards);
    list.show();
    list.findChild<QRadioButton*>(QStringLiteral("rgDocType1"))->click();
    auto* dates = list.findChild<QListWidget*>(QStringLiteral("lbExamDates"));
    // Row 1 is the 09.03.2004 coupon that carries the warning.
    dates->setCurrentRow(1);
    QTest::keyClick(dates, Qt::Key_Delete);
    // Deleting the coupon also removes its warnings.
    QCOMPARE(rows.count(couponWarnings, person), 0);
    // The question only: no library failure was reported.
    QCOMPARE(prompter.messages, QStringList{QStringLiteral("Удалить выбранную форму КВИЛ?")});
}

void TestDocumentList::dataListsKeyOpensTheChoice()
{
    OpenList open;
    open.show();
    test::ModalScript script;
    // The script runs when the TfSelectDataList dialog opens. The list is hidden meanwhile, the
    // dialog shows the current person's data, and Escape closes it.
    script.then<entry::lists::TfSelectDataList>([&](entry::lists::TfSelectDataList* choice) {
        QVERIFY(!open.list->isVisible());
        QVERIFY(choice->findChild<QPlainTextEdit*>(QStringLiteral("rePersData"))
                    ->toPlainText()
                    .startsWith(QStringLiteral("Ёлкина-Щукина")));
        test::pressKey(choice, Qt::Key_Escape);
    });
    // "К" is the same key as "R" in the Russian layout.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("к"));
    // Only the Cyrillic text is sent. The list must reappear afterwards with no question asked.
    QApplication::sendEvent(open.dates(), &key);
    QVERIFY(script.done());
    QVERIFY(open.list->isVisible());
    QVERIFY(open.prompter.messages.isEmpty());
}

// Needs a full QApplication because the tests show windows and send key events.
QTEST_MAIN(TestDocumentList)
#include "tst_documentlist.moc"
