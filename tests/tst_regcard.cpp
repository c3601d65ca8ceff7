/*
 * Tests that drive the registration card the way a user does and check what it shows and what it
 * stores. OpenRegCard builds a database for a chosen backend, seeds the category dictionary with
 * six entries and opens a card window on it. Tests then type key by key into masked fields and
 * grids, call save, load or cancel, and compare the prompter's recorded messages, the widgets'
 * texts and the database rows. The prompter's answer must be set before any step that asks a
 * question. Reading a saved card back takes a fresh window from open() followed by LoadCard.
 * Data-driven tests that add a backend column repeat each case for every name backendNames()
 * gives.
 */
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/UserInput.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"
#include "cards/WorkTableModel.h"
#include "regcard/TfRegCard.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace tolma;
using namespace tolma::test;

namespace {

// Dictionary names seeded into the registry and expected back in grid cells and in refusal
// messages, compared as whole strings.
const QString Invalids = QStringLiteral("Инвалиды вследствие катастрофы на ЧАЭС");
const QString Evacuated = QStringLiteral("Эвакуированные из зоны отчуждения");
const QString Children = QStringLiteral("Дети первого и последующих поколений");
const QString Liquidators = QStringLiteral("Участники ликвидации последствий катастрофы");
const QString Resettled = QStringLiteral("Переселённые из зоны отселения");
const QString ResettledByChoice = QStringLiteral("Переселённые из зоны проживания с правом на отселение");
// The question a save by button or shortcut asks first: when it is the only message recorded, the
// save went through without complaint.
const QString SaveQuestion = QStringLiteral("Сохранить внесённые изменения?");

/// A shown registration card on a fresh registry with a few categories.
struct OpenRegCard {
    // Fresh database for the chosen backend; its data member is what the card reads and writes,
    // and what the tests query afterwards.
    CardDatabase database;
    // Records the messages the card shows and supplies the answer to its questions, so a test can
    // compare what the user would have seen.
    CardPrompter prompter;
    // Held by pointer so open() can throw the window away and build another on the same database.
    std::unique_ptr<entry::TfRegCard> card;

    // Tests without a backend column run on sqlite only.
    explicit OpenRegCard(const QString& backend = QStringLiteral("sqlite")) : database(backend)
    {
        // Ids 2, 3, 6, 9, 10, 12 in ascending order, which is also the order the pick list shows
        // them in; the last list gives one code per column of the insert.
        for (const auto& [id, name] : {std::pair{2, Invalids}, std::pair{3, Liquidators}, std::pair{6, Evacuated},
                                       std::pair{9, Resettled}, std::pair{10, ResettledByChoice}, std::pair{12, Children}})
            database.data->ExecTableStatement(entry::StatementKind::Insert, QStringLiteral("Категория учёта"),
                                              {QStringLiteral("Идентификатор"), QStringLiteral("Наименование")},
                                              {QString::number(id), name}, {QStringLiteral("n"), QStringLiteral("c")});
        // The first window is built only after the dictionary rows exist.
        open();
    }

    /// A new window on the same database, as the document list opens one.
    void open()
    {
        // The old window is destroyed before the new one is constructed, so two cards never share
        // the database at the same time.
        card.reset();
        card = std::make_unique<entry::TfRegCard>(*database.data);
    }
    // Fixed size and an active window: simulated keys go to the focus widget of the active window,
    // so without activation typed text would be lost.
    void show()
    {
        card->resize(1000, 700);
        card->show();
        card->activateWindow();
        QApplication::setActiveWindow(card.get());
    }

    // Fields are found by object name, the same names as SnapshotOrder; the name must be Latin-1.
    entry::MaskedEdit* field(const char* name) const { return card->field(QString::fromLatin1(name)); }
    QString text(const char* name) const { return field(name)->fieldText(); }
    // Focus first, so the simulated keys of typeText land in this field and not in whatever had
    // focus before.
    void type(const char* name, const QString& text) const
    {
        field(name)->setFocus();
        typeText(field(name), text);
    }
    entry::CardGrid* grid(const char* name) const { return card->grid(QString::fromLatin1(name)); }
    /// A row typed after a grid's last row, Enter after each cell.
    void typeRow(const char* gridName, const QStringList& cells) const { input::appendRows(grid(gridName), {cells}); }
    QList<QStringList> shownRows(const char* gridName) const { return test::shownRows(grid(gridName)); }
    /// What any registration needs but its categories, typed key by key.
    void fillFields() const
    {
        type("meExamDate", QStringLiteral("14022001"));
        type("meFirstTime", QStringLiteral("1"));
        type("meOrgCode1", QStringLiteral("12345678"));
        // Typed with leading zeros; saveAndLoad checks that 42 is stored and that a reloaded card
        // shows "42     ".
        type("meRegCard1", QStringLiteral("0000042"));
        type("meSurname1", QStringLiteral("Ёлкина-Щукина"));
        type("meFirstName1", QStringLiteral("Алёна"));
        type("mePatronymic1", QStringLiteral("Фёдоровна"));
        type("meSex1", QStringLiteral("2"));
        type("meBirthDate1", QStringLiteral("05031986"));
        type("meDocType1", QStringLiteral("1"));
        // Lower case on purpose: the series is upper-cased on entry, so "ЖЁ" and "AB" style values
        // come back.
        type("meDocSer1", QStringLiteral("ab"));
        type("meDocNum1", QStringLiteral("1234567890"));
        type("meIssueOrg", QStringLiteral("Овд Ёлкино"));
        type("meIssueDate", QStringLiteral("01022000"));
        type("meInsurNumber", QStringLiteral("12345678901"));
        type("meZIP3", QStringLiteral("243020"));
        type("meOblast3", QStringLiteral("Брянская"));
        type("mePlace3", QStringLiteral("Новозыбков"));
        type("meTERSON3", QStringLiteral("1234567890123"));
        type("meStreet", QStringLiteral("ул. Ёлочная"));
        type("meRespons", QStringLiteral("Щукин Ё.Ё."));
    }
    /// A whole card with two categories and a mother, typed key by key; categories by the start of their names.
    void fillPerson() const
    {
        // Adds section IX (ZIP and place) and a mother in XI, then two category rows, one VI dose
        // row and two diseases; saveAndLoad expects exactly these as rows.
        fillFields();
        type("meZIP8", QStringLiteral("255620"));
        type("mePlace8", QStringLiteral("Припять"));
        type("meSurname11", QStringLiteral("Ёлкина"));
        type("meFirstname11", QStringLiteral("Мария"));
        type("meBirthDate11", QStringLiteral("01011960"));
        type("meDocType11", QStringLiteral("1"));
        type("meDocNum11", QStringLiteral("555"));
        // "эва" is a prefix that resolves to Evacuated (6); the empty generation is stored as
        // NULL.
        typeRow("dbgCategor", {"эва", "жё", "123", ""});
        // "дети" resolves to Children (12); this row has no series, so its series is stored as
        // NULL.
        typeRow("dbgCategor", {"дети", "", "456", "1"});
        typeRow("dbgDoseMiscCat", {"6", "26041986", "01051986", "12,5", "мЗв", "Ёмкий институт"});
        // Disease codes typed in lower case come back upper-cased as E10 and I25.1.
        typeRow("dbgChronDis", {"e10"});
        typeRow("dbgChronDis", {"i25.1"});
    }
    // Single value of a query, as text; callers convert with toInt or toLongLong.
    QString value(const QString& sql) { return database.data->Select1Value(sql); }
};

// Object names of every masked edit in the order findChildren returns them, i.e. the order they
// are created in. saveAndLoad also uses the list to read back every field after a reload, father's
// section XII included.
const QStringList SnapshotOrder{
    "meExamDate",     "meFirstTime",    "meOrgCode1",    "meOrgExtCode",  "meRegCard1",     "meSurname1",
    "meMaidenName1",  "meFirstName1",   "mePatronymic1", "meSex1",        "meBirthDate1",   "meDocType1",
    "meDocSer1",      "meDocNum1",      "meIssueOrg",    "meIssueDate",   "meInsurNumber",  "meZIP3",
    "meOblast3",      "meArea3",        "meRural3",      "mePlace3",      "meTERSON3",      "meOKTMO",
    "meStreet",       "meHouse",        "meDateStart7",  "meDateFinish7", "meDose7",        "meDoseUnit7",
    "meZIP8",         "meOblast8",      "meArea8",       "meRural8",      "mePlace8",       "meTERSON8",
    "meOrgCode11",    "meRegCard11",    "meSurname11",   "meMaidenName11", "meFirstname11", "mePatronymic11",
    "meBirthDate11",  "meDocType11",    "meDocSer11",    "meDocNum11",    "meOrgCode12",    "meRegCard12",
    "meSurname12",    "meFirstname12",  "mePatronymic12", "meBirthDate12", "meDocType12",   "meDocSer12",
    "meDocNum12",     "meRespons"};

} // namespace

// Each private slot is one QTest case; those with a matching _data slot run once per data row.
class TestRegCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the field order, that sections 0 through 13 exist and 14 does not, and that all four
    // grids are found by name.
    void fieldsInSnapshotOrder()
    {
        OpenRegCard open;
        QStringList names;
        for (const entry::MaskedEdit* edit : open.card->findChildren<entry::MaskedEdit*>())
            names << edit->objectName();
        QCOMPARE(names, SnapshotOrder);
        // Sections are numbered 0 to 13, fourteen in all; the failing number is printed when one
        // is missing.
        for (int section = 0; section <= 13; ++section)
            QVERIFY2(open.card->hasSection(section), qPrintable(QString::number(section)));
        QVERIFY(!open.card->hasSection(14));
        for (const char* grid : {"dbgCategor", "dbgDoseMiscCat", "dbgDoseLiq", "dbgChronDis"})
            QVERIFY2(open.card->grid(QString::fromLatin1(grid)), grid);
    }

    // Layout check without showing the card: four pages named Panel1 to Panel4 in creation order,
    // each child of a page lying inside it.
    void everythingFitsItsPage()
    {
        OpenRegCard open;
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        QCOMPARE(pages.size(), 4);
        for (const entry::CardPage* page : pages) {
            // indexOf is zero-based, hence +1: the first page must be Panel1.
            QCOMPARE(page->objectName(), QStringLiteral("Panel%1").arg(pages.indexOf(page) + 1));
            // Only direct children: their geometry is relative to the page, so the page rect can
            // contain it; grandchildren would be relative to their own parents.
            for (const QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(page->rect().contains(child->geometry()),
                         qPrintable(page->objectName() + QLatin1Char(' ') + child->objectName()
                                    + QLatin1Char(' ') + QString::number(child->geometry().bottom())));
            // No label is cut: each has the lines its text wraps to.
            for (const QLabel* label : page->findChildren<QLabel*>())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
        }
    }

    // Each field's number label reads section numeral and row, e.g. "IV.9" for the house; fields
    // with no such label expect an empty string.
    void rowNumbersReadAsTheForm_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("number");
        QTest::newRow("date and organisation: none") << "meExamDate" << "";
        QTest::newRow("first of I") << "meRegCard1" << "I.1";
        QTest::newRow("document type") << "meDocType1" << "II.1";
        QTest::newRow("insurance number") << "meInsurNumber" << "III.1";
        QTest::newRow("numbering restarts on a page") << "meHouse" << "IV.9";
        QTest::newRow("below the dose grids") << "meDoseUnit7" << "VIII.4";
        QTest::newRow("tenth of XI") << "meDocNum11" << "XI.10";
        QTest::newRow("father has no former surname") << "meFirstname12" << "XII.4";
        QTest::newRow("last") << "meRespons" << "XIII.1";
    }

    void rowNumbersReadAsTheForm()
    {
        QFETCH(QString, field);
        QFETCH(QString, number);
        OpenRegCard open;
        const entry::MaskedEdit* edit = open.card->field(field);
        QStringList numbers;
        // A number label sits on the same y as its field and to its left; the pattern keeps only
        // "Roman.number" texts, so captions on the same line are ignored.
        for (const QLabel* label : edit->parentWidget()->findChildren<QLabel*>()) {
            if (label->y() == edit->y() && label->x() < edit->x()
                && label->text().contains(QRegularExpression(QStringLiteral("^[IVX]+\\.\\d+$"))))
                numbers << label->text();
        }
        // Joined with spaces: no match compares as "", and two matches would show both in the
        // failure.
        QCOMPARE(numbers.join(QLatin1Char(' ')), number);
    }

    // Column indices count the number column as 0, so column 1 of dbgCategor is Category. Titles
    // include their own line breaks.
    void gridTitlesAndAlignment_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("alignment");
        // Expected horizontal alignment of the cells, stored as int to fit a data column.
        const int left = Qt::AlignLeft, right = Qt::AlignRight, centre = Qt::AlignHCenter;
        QTest::newRow("V category") << "dbgCategor" << 1 << "Категория" << left;
        QTest::newRow("V certificate number") << "dbgCategor" << 3 << "Номер удо-\nстоверения" << right;
        QTest::newRow("V generation") << "dbgCategor" << 4 << "Поко-\nление" << centre;
        QTest::newRow("VI dose") << "dbgDoseMiscCat" << 4 << "Доза\nоблучения" << right;
        QTest::newRow("VI organisation") << "dbgDoseMiscCat" << 6
                                         << "Организация, оценившая\nдозу облучения (текст)" << left;
        QTest::newRow("VII dose") << "dbgDoseLiq" << 3 << "Доза\nвнешнего\nоблучения" << right;
        QTest::newRow("VII method") << "dbgDoseLiq" << 5
                                    << "Тип метода оценки\nдозы (по инд. дози-\nметру - 1; по дози-\n"
                                       "метру для группы -\n2; др. способы - 3)"
                                    << centre;
    }

    void gridTitlesAndAlignment()
    {
        QFETCH(QString, grid);
        QFETCH(int, column);
        QFETCH(QString, title);
        QFETCH(int, alignment);
        OpenRegCard open;
        open.show();
        // One row in each grid so that index(0, column) exists for the alignment check below.
        open.typeRow("dbgCategor", {"инв", "жё", "123", "1"});
        open.typeRow("dbgDoseMiscCat", {"2", "26041986", "01051986", "12,5", "мЗв", "Ёмкий институт"});
        open.typeRow("dbgDoseLiq", {"26041986", "30061986", "3,25", "бэр", "2", "Ёмкий институт"});
        entry::CardGrid* view = open.card->grid(grid);
        const QHeaderView* header = view->horizontalHeader();
        // The header must be visible, otherwise its height and font say nothing about what the
        // user sees.
        QVERIFY(header->isVisible());
        QCOMPARE(view->model()->headerData(column, Qt::Horizontal).toString(), title);
        // The whole title shows: every line fits the column, every line has its height.
        const QFontMetrics metrics(header->font());
        // size with flags 0 measures multi-line text, one line per "\n"; the widest line must be
        // strictly narrower than the column.
        QVERIFY2(metrics.size(0, title).width() < view->columnWidth(column), qPrintable(title));
        QVERIFY(metrics.size(0, title).height() <= header->height());
        const auto cellAlignment = view->model()->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Only the horizontal bits are compared, so a vertical flag such as AlignVCenter in the
        // cell data does not matter.
        QCOMPARE(int(cellAlignment & Qt::AlignHorizontal_Mask), alignment);
    }

    // At this width the four pages form two rows of two: 0 and 1 side by side, 2 and 3 below them.
    void twoPagesPerRowAtTheDefaultWidth()
    {
        OpenRegCard open;
        // The width the card takes on a screen wider than 1023 pixels, set before it is first shown.
        open.card->resize(entry::CardPage::OuterWidth * 2 + entry::scrollBarRoom(entry::CardKind::Registration) + 1,
                          700);
        open.card->show();
        // Lets the pending layout run before positions are read.
        QApplication::processEvents();
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        QCOMPARE(pages.size(), 4);
        QCOMPARE(pages[1]->y(), pages[0]->y());
        QVERIFY(pages[1]->x() > pages[0]->x());
        QCOMPARE(pages[2]->x(), pages[0]->x());
        QVERIFY(pages[2]->y() > pages[0]->y());
        QCOMPARE(pages[3]->y(), pages[2]->y());
    }

    // "shown" is the whole field text after typing, mask separators and padding spaces included.
    void typing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("surname upper, ё kept") << "meSurname1" << "ёлкина" << "ЁЛКИНА";
        // 45 letters are typed and only 40 are kept, upper-cased.
        QTest::newRow("surname cut at 40") << "meSurname1" << QString(45, QChar(0x0436)) << QString(40, QChar(0x0416));
        QTest::newRow("document series cut at 8") << "meDocSer1" << "abcdefghij" << "ABCDEFGH";
        // Exactly 20 characters survive: "Д. 1, КОРП. 2, КВ. 3" is 20 long and the rest of the
        // number is dropped.
        QTest::newRow("house cut at 20") << "meHouse" << "д. 1, корп. 2, кв. 345" << "Д. 1, КОРП. 2, КВ. 3";
        QTest::newRow("date mask") << "meExamDate" << "14022001" << "14.02.2001";
        // Only the first digit fits; the second key is ignored.
        QTest::newRow("sex takes one digit") << "meSex1" << "12" << "1";
        // A letter is not accepted, so the blank placeholder remains.
        QTest::newRow("sex refuses letters") << "meSex1" << "ж" << " ";
        // Eleven digits are laid into the mask as 3-3-3 and 2.
        QTest::newRow("insurance number") << "meInsurNumber" << "12345678901" << "123-456-789 01";
        // The dose mask has 7 places before the comma and 4 after: "12" plus 5 spaces, then ",5"
        // plus 3 spaces.
        QTest::newRow("total dose") << "meDose7" << "12,5" << "12     ,5   ";
        // Nine digits typed, eight kept.
        QTest::newRow("okpo eight digits") << "meOrgCode1" << "123456789" << "12345678";
    }

    void typing()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        OpenRegCard open;
        open.show();
        // Data names are ASCII, so the Latin-1 conversion keeps them as they are.
        open.type(name.toLatin1().constData(), typed);
        QCOMPARE(open.text(name.toLatin1().constData()), shown);
    }

    // A section number focuses that section's first field through goToSection; -1 focuses the
    // named field directly. "dictionary" is whether the dictionary button is enabled then.
    void sectionsAndDictionaryButton_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("dictionary");
        QTest::newRow("s0") << 0 << "meExamDate" << false;
        QTest::newRow("s2") << 2 << "meDocType1" << false;
        QTest::newRow("s3") << 3 << "meInsurNumber" << false;
        QTest::newRow("s4") << 4 << "meZIP3" << false;
        QTest::newRow("s8") << 8 << "meDateStart7" << false;
        QTest::newRow("s11") << 11 << "meOrgCode11" << false;
        QTest::newRow("s12") << 12 << "meOrgCode12" << false;
        QTest::newRow("s13") << 13 << "meRespons" << false;
        QTest::newRow("TERSON of IV") << -1 << "meTERSON3" << true;
        QTest::newRow("OKTMO") << -1 << "meOKTMO" << true;
        QTest::newRow("TERSON of IX") << -1 << "meTERSON8" << true;
        // The ZIP of IX sits in the same section as its TERSON but keeps the button disabled.
        QTest::newRow("ZIP of IX") << -1 << "meZIP8" << false;
    }

    void sectionsAndDictionaryButton()
    {
        QFETCH(int, section);
        QFETCH(QString, focused);
        QFETCH(bool, dictionary);
        OpenRegCard open;
        open.show();
        if (section >= 0)
            open.card->goToSection(section);
        else
            open.card->field(focused)->setFocus();
        // Focus changes are delivered through events, so they are processed before focusWidget is
        // read.
        QApplication::processEvents();
        QCOMPARE(open.card->focusWidget()->objectName(), focused);
        QCOMPARE(open.card->findChild<QWidget*>(QStringLiteral("tbShowDict"))->isEnabled(), dictionary);
    }

    // The window title carries the surname in capitals, initials of first name and patronymic, the
    // OKPO code and the registration number as typed; "юлия" gives the initial Ю.
    void captionFollowsFields()
    {
        OpenRegCard open;
        open.show();
        open.type("meSurname1", QStringLiteral("Ёжикова"));
        open.type("meFirstName1", QStringLiteral("юлия"));
        open.type("mePatronymic1", QStringLiteral("Ёсифовна"));
        open.type("meOrgCode1", QStringLiteral("93"));
        open.type("meRegCard1", QStringLiteral("7"));
        // contains rather than equals: the title has text before and after this part.
        QVERIFY2(open.card->windowTitle().contains(QStringLiteral(" - ЁЖИКОВА Ю.Ё. ОКПО 93 Рег. номер 7 - ")),
                 qPrintable(open.card->windowTitle()));
    }

    // Only one field typed: the button save asks first (answered yes) and then lists every empty
    // section, so exactly two messages are recorded.
    void emptyCardFailsChecks()
    {
        OpenRegCard open;
        open.show();
        open.type("meSurname1", QStringLiteral("Ё"));
        open.prompter.answer = true;
        open.card->tbSaveClick();
        QCOMPARE(open.prompter.messages.size(), 2);
        // Reasons are separated by "\n\r" and each names its section by numeral and title.
        QCOMPARE(open.prompter.messages.at(1),
                 QStringLiteral("Форма не может быть сохранена по следующим причинам:"
                                "\n\r  - не заполнен раздел IV \"Адрес места жительства или места пребывания\""
                                "\n\r  - не заполнен раздел V \"Сведения о документах, подтверждающих отнесение "
                                "гражданина к категории учета\""));
        // A refused save writes no person.
        QCOMPARE(open.database.count("Человек"), 0);
    }

    // Rows come from addBackendData, one case per backend.
    void saveAndLoad_data() { addBackendData(); }

    // Saves a full card, checks the state it leaves and every table's rows, saves again, then
    // reads the card back into a new window.
    void saveAndLoad()
    {
        QFETCH(QString, backend);
        OpenRegCard open(backend);
        entry::ProgramState& state = open.database.data->state();
        open.show();
        open.fillPerson();
        // SaveCard is the save without the question: no message is expected at all.
        QVERIFY(open.card->SaveCard());
        QCOMPARE(open.prompter.messages, QStringList());
        // value_or(0) turns a missing id into 0, which fails the check below.
        const qint64 person = state.CurrentPerson.personId.value_or(0);
        // 2^53 is 9007199254740992, the point past which a double no longer holds every integer;
        // ids must lie beyond it for both person and mother.
        QVERIFY(person > (qint64(1) << 53));
        QVERIFY(state.MotherId.value_or(0) > (qint64(1) << 53));
        // No father was typed, so no father id is set.
        QVERIFY(!state.FatherId);
        QCOMPARE(state.CurrentPerson.birthDate, QDate(1986, 3, 5));
        // "0000042" is stored as the number 42.
        QCOMPARE(state.CurrentPerson.registrationNumber, std::optional<int>(42));

        const QStringList tables{"Человек", "Учёт", "Обследование", "Категоризация", "Удостоверение личности",
                                 "Место жительства", "Доза", "Заболевание"};
        QMap<QString, int> counts;
        for (const QString& table : tables)
            counts[table] = open.database.count(table);
        // Two of most tables, one per person for the child and the mother; two categorisations and
        // two diseases from the grids; one dose, the VI row. The two addresses are told apart by
        // subtype in editSavedCard.
        const QMap<QString, int> expected{{"Человек", 2}, {"Учёт", 2}, {"Обследование", 2}, {"Категоризация", 2},
                                          {"Удостоверение личности", 2}, {"Место жительства", 2}, {"Доза", 1},
                                          {"Заболевание", 2}};
        QCOMPARE(counts, expected);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Регистрационный номер\" FROM \"Учёт\" WHERE \"Код ОКПО\" = 12345678")),
                 QStringLiteral("42"));
        // The mother is found by sex 2 and the child's id; her surname is upper-cased on entry.
        QCOMPARE(open.value(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\" WHERE \"Пол\" = 2 AND "
                                           "\"Идентификатор ребёнка\" = ")
                            + QString::number(person)),
                 QStringLiteral("ЁЛКИНА"));
        // Disease ids are generated in the same range above 2^53.
        QVERIFY(open.value(QStringLiteral("SELECT MIN(\"Идентификатор\") FROM \"Заболевание\"")).toLongLong()
                > (qint64(1) << 53));
        // Exactly what was typed is stored.
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Идентификатор категории\", \"Серия удостоверения\", "
                                                   "\"Номер удостоверения\", \"Идентификатор поколения\" "
                                                   "FROM \"Категоризация\" ORDER BY 1"),
                                    4),
                 (QList<QStringList>{{"6", "ЖЁ", "123", "NULL"}, {"12", "NULL", "456", "1"}}));
        // Dates are stored split into parts: "26041986" gives day 26, "01051986" month 5. The
        // decimal comma is stored as a point, 12,5 as 12.5.
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Идентификатор категории\", \"Дата начала временного интервала День\", "
                                                   "\"Дата окончания временного интервала Месяц\", \"Значение дозы\", "
                                                   "\"Единица измерения текстом\", \"Оценившая организация\" FROM \"Доза\""),
                                    6),
                 (QList<QStringList>{{"6", "26", "5", "12.5", "МЗВ", "ЁМКИЙ ИНСТИТУТ"}}));
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Код заболевания\" FROM \"Заболевание\" ORDER BY 1"), 1),
                 (QList<QStringList>{{"E10"}, {"I25.1"}}));
        // Only the mother has a child id, so one row is expected.
        const QList<QStringList> mother = open.database.rows(
            QStringLiteral("SELECT \"Фамилия\", \"Имя\", \"Дата рождения\" FROM \"Человек\" "
                           "WHERE \"Пол\" = 2 AND \"Идентификатор ребёнка\" IS NOT NULL"),
            3);
        QCOMPARE(mother.size(), 1);
        QCOMPARE(mother[0].mid(0, 2), (QStringList{"ЁЛКИНА", "МАРИЯ"}));
        // Only the first ten characters, the ISO date, are compared.
        QCOMPARE(mother[0][2].left(10), QStringLiteral("1960-01-01"));

        // Saving again without changes writes the same rows.
        open.type("meFirstName1", QStringLiteral("ё"));
        // The row counts stay as before, so a second save replaces rows rather than adding them.
        QVERIFY(open.card->SaveCard());
        for (const QString& table : tables)
            QCOMPARE(open.database.count(table), expected.value(table));

        // Another window reads back what the first one typed.
        QMap<QString, QString> typed = [&] {
            QMap<QString, QString> texts;
            for (const QString& name : SnapshotOrder)
                texts[name] = open.text(name.toLatin1().constData());
            return texts;
        }();
        // The registration number is a number: its leading zeros are gone.
        QCOMPARE(typed.value("meRegCard1"), QStringLiteral("0000042"));
        // Loaded back, 42 is shown left-aligned in the seven places of the field.
        typed["meRegCard1"] = QStringLiteral("42     ");
        // A new window, then LoadCard with the examination date typed in meExamDate (14.02.2001)
        // and the saved person id.
        open.open();
        open.card->LoadCard(2001, 2, 14, person);
        for (const QString& name : SnapshotOrder)
            QCOMPARE(open.text(name.toLatin1().constData()), typed.value(name));
        // The card remembers the date it was loaded with.
        QCOMPARE(open.card->loadedDate(), (entry::ExaminationDate{2001, 2, 14}));
        // The grids show again what was typed.
        QCOMPARE(open.shownRows("dbgCategor"), (QList<QStringList>{{"6", Evacuated, "ЖЁ", "123", ""},
                                                                   {"12", Children, "", "456", "1"}}));
        // Grid dates come back with dots, and the dose with its comma but no mask padding.
        QCOMPARE(open.shownRows("dbgDoseMiscCat"),
                 (QList<QStringList>{{"1", "6", "26.04.1986", "01.05.1986", "12,5", "МЗВ", "ЁМКИЙ ИНСТИТУТ"}}));
        QCOMPARE(open.shownRows("dbgChronDis"), (QList<QStringList>{{"1", "E10"}, {"2", "I25.1"}}));
    }

    // Each way of choosing a category must store the same id. way is how the cell is left or the
    // list opened: key, click, altDown, f2 or arrow.
    void categoryTypedIntoThePickList_data()
    {
        addBackendColumn();
        QTest::addColumn<int>("separator");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("listRow");
        QTest::addColumn<QString>("category");
        const int enter = Qt::Key_Return, tab = Qt::Key_Tab;
        // Entries in the list: 2, 3, 6, 9, 10, 12; listRow is the entry clicked in the open list, -1 for none.
        const auto add = [](const char* name, int separator, const char* way, const char* typed, int listRow,
                            int category) {
            // Each case is added once per backend, with the backend in the row name so the rows
            // stay unique.
            for (const QString& backend : backendNames())
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(name)))
                    << backend << separator << QString::fromLatin1(way) << QString::fromUtf8(typed) << listRow
                    << QString::number(category);
        };
        add("whole name, Enter between cells", enter, "key", "эвакуированные из зоны отчуждения", -1, 6);
        add("prefix, Tab between cells", tab, "key", "инв", -1, 2);
        add("prefix, Enter", enter, "key", "участ", -1, 3);
        // "от" matches "отселения" of 9 but not "проживания" of 10, so the plain е stands for ё
        // and one entry remains.
        add("е typed for ё", enter, "key", "переселенные из зоны от", -1, 9);
        add("prefix, then a click on the next cell", enter, "click", "дет", -1, 12);
        add("list by Alt+Down opens on the prefix, Enter takes it", tab, "altDown", "эва", -1, 6);
        // Row 2 of the list 2, 3, 6, 9, 10, 12 is category 6.
        add("list by F2, an entry clicked", enter, "f2", "", 2, 6);
        // The list opens with no Down on it; one Down and Enter gives 10, the second of the two
        // names starting with "п".
        add("list by its arrow, Down and Enter", enter, "arrow", "п", -1, 10);
    }

    void categoryTypedIntoThePickList()
    {
        QFETCH(QString, backend);
        QFETCH(int, separator);
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(int, listRow);
        QFETCH(QString, category);
        OpenRegCard open(backend);
        open.show();
        open.fillFields();
        entry::CardGrid* grid = open.grid("dbgCategor");
        // The new row opens with the category cell being edited, so the typed text goes into the
        // pick list editor.
        input::startNewRow(grid);
        input::type(typed);
        if (way == QLatin1String("key")) {
            input::press(separator);
        } else if (way == QLatin1String("click")) {
            // Leaving by a click on the series cell of row 0 must commit the category just as a
            // key does.
            input::clickCell(grid, 0, 2);
        } else {
            if (way == QLatin1String("arrow")) {
                auto* pickList = grid->findChild<QComboBox*>(QStringLiteral("pickList"));
                // The arrow's rectangle is asked of the style for an editable combo box, so the
                // click lands on the button that opens the list and not on the text.
                QStyleOptionComboBox look;
                look.initFrom(pickList);
                look.editable = true;
                const QRect arrow =
                    pickList->style()->subControlRect(QStyle::CC_ComboBox, &look, QStyle::SC_ComboBoxArrow, pickList);
                QTest::mouseClick(pickList, Qt::LeftButton, Qt::NoModifier, arrow.center());
            } else {
                input::press(way == QLatin1String("f2") ? Qt::Key_F2 : Qt::Key_Down,
                             way == QLatin1String("f2") ? Qt::NoModifier : Qt::AltModifier);
            }
            // The open list is no leaving of the grid: the new row stays.
            auto* list = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
            // Focus must be in the popup's list, so the keys and click below go to the list.
            QVERIFY(list && QApplication::activePopupWidget());
            if (listRow >= 0) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualRect(list->model()->index(listRow, 0)).center());
            } else {
                if (way == QLatin1String("arrow"))
                    input::press(Qt::Key_Down);
                input::press(Qt::Key_Return);
            }
            // Picking an entry closes the popup and leaves exactly one row.
            QVERIFY(!QApplication::activePopupWidget());
            QCOMPARE(grid->workModel()->rowCount(), 1);
            // The separator then moves on from the category cell to the series cell.
            input::press(separator);
        }
        // The rest of the row: series, number and an empty generation, each followed by the same
        // separator.
        input::typeRows({{"жё", "123", ""}}, separator);
        QCOMPARE(open.prompter.messages, QStringList());
        open.prompter.answer = true;
        // Ctrl+Alt+S saves from the keyboard; the save question, answered yes, must be the only
        // message.
        input::press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(open.prompter.messages, QStringList{SaveQuestion});
        // One categorisation with the chosen id, the series upper-cased and the generation NULL.
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Идентификатор категории\", \"Серия удостоверения\", "
                                                   "\"Номер удостоверения\", \"Идентификатор поколения\" "
                                                   "FROM \"Категоризация\""),
                                    4),
                 (QList<QStringList>{{category, "ЖЁ", "123", "NULL"}}));
    }

    // refusal is what the cell says when it is left, empty when leaving is allowed; saveError is
    // the debug line the save shows.
    void categoryNotInTheDictionaryIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("separator");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("saveError");
        const QString hint = QStringLiteral(" Выберите значение из списка (Alt+↓ или F2).");
        QTest::newRow("no such name, Enter")
            << "яя" << int(Qt::Key_Return) << QStringLiteral("Значения «ЯЯ» нет в списке.") + hint
            << "Строка 1: значения «ЯЯ» столбца «Категория» нет в справочнике «Категория учёта».";
        // A prefix of two names is refused with both names listed in dictionary order.
        QTest::newRow("a prefix of two names, Tab")
            << "переселен" << int(Qt::Key_Tab)
            << QStringLiteral("С «ПЕРЕСЕЛЕН» начинаются несколько значений списка: ") + Resettled + "; "
                   + ResettledByChoice + QStringLiteral(". Введите больше букв.") + hint
            << "Строка 1: значения «ПЕРЕСЕЛЕН» столбца «Категория» нет в справочнике «Категория учёта».";
        // An empty category passes the cell but the row fails the save.
        QTest::newRow("a series without a category") << "" << int(Qt::Key_Return) << QString()
                                                      << "Строка 1: не заполнен столбец «Категория».";
    }

    void categoryNotInTheDictionaryIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(int, separator);
        QFETCH(QString, refusal);
        QFETCH(QString, saveError);
        OpenRegCard open;
        open.show();
        open.fillFields();
        entry::CardGrid* grid = open.grid("dbgCategor");
        input::startNewRow(grid);
        input::type(typed);
        input::press(separator);
        // Cases with a refusal check the cell's behaviour before going on to the save.
        if (!refusal.isEmpty()) {
            // Refused in the cell: the editor stays with the text, the cursor stays in the column.
            QCOMPARE(open.prompter.messages, QStringList{refusal});
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("pickList"));
            QCOMPARE(grid->currentIndex().column(), 1);
            // Left by a click instead, the text stays as typed and is refused again.
            input::clickCell(grid, 0, 2);
            // The click's refusal is delivered through events, so they are processed before the
            // messages are counted.
            QCoreApplication::processEvents();
            // The same refusal a second time, one per attempt to leave.
            QCOMPARE(open.prompter.messages, (QStringList{refusal, refusal}));
            // The model keeps the refused text, upper-cased as typed.
            QCOMPARE(grid->workModel()->index(0, 1).data().toString(), typed.toUpper());
        }
        input::type(QStringLiteral("аб"));
        input::press(Qt::Key_Tab, Qt::ControlModifier);
        // Only the messages of the save are compared below.
        open.prompter.messages.clear();
        open.prompter.answer = true;
        input::press(Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        // The save stops with section V and the row's debug line after "\n\r\n\r".
        QCOMPARE(open.prompter.messages,
                 (QStringList{SaveQuestion, QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ V."
                                                           "\n\r\n\rОтладочная информация:\n\r")
                                                + saveError}));
        // Nothing is written and the card stays modified, so the typed data is not lost.
        QCOMPARE(open.database.count("Человек"), 0);
        QVERIFY(open.card->isModified());
    }

    // Visible columns of each grid, by name; the number column is first in all four.
    void gridColumns_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("V") << "dbgCategor" << QStringList{"StrNum", "Category", "DocSer", "DocNum", "Generation"};
        QTest::newRow("VI") << "dbgDoseMiscCat"
                            << QStringList{"StrNum", "Category", "DateStart", "DateFinish", "Dose", "DoseUnit",
                                           "DoseOrganiz"};
        QTest::newRow("VII") << "dbgDoseLiq"
                             << QStringList{"StrNum", "DateStart", "DateFinish", "Dose", "DoseUnit", "DoseMethod",
                                            "DoseOrganiz"};
        // The disease identifier stays with the row for the save, unseen and out of the way of Enter and Tab.
        QTest::newRow("X") << "dbgChronDis" << QStringList{"StrNum", "DisCode"};
    }

    void gridColumns()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, columns);
        OpenRegCard open;
        open.show();
        QCOMPARE(test::shownColumns(open.card->grid(grid)), columns);
    }

    // Each case saves a full card, reloads it, changes one part and saves again; countSql must
    // then give count.
    void editSavedCard_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("countSql");
        QTest::addColumn<int>("count");
        const QStringList backends = backendNames();
        // Captures the list read once above; each case is added once per backend.
        const auto add = [&](const char* name, const char* edit, const char* sql, int count) {
            for (const QString& backend : backends)
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(name)))
                    << backend << QString::fromUtf8(edit) << QString::fromUtf8(sql) << count;
        };
        // With XI cleared only the child is left.
        add("clearing XI drops the mother", "mother", "SELECT COUNT(*) FROM \"Человек\"", 1);
        add("clearing XI drops her record", "mother", "SELECT COUNT(*) FROM \"Учёт\"", 1);
        // Subtype 2 is the IX address and subtype 1 the one of section IV; clearing IX removes
        // only the first of these.
        add("clearing IX drops the 1986 address", "ix",
            "SELECT COUNT(*) FROM \"Место жительства\" WHERE \"Подтип обследования\" = 2", 0);
        add("clearing IX keeps the address", "ix",
            "SELECT COUNT(*) FROM \"Место жительства\" WHERE \"Подтип обследования\" = 1", 1);
        // The VIII total is stored as a subtype 2 dose.
        add("clearing VIII drops the total dose", "viii",
            "SELECT COUNT(*) FROM \"Доза\" WHERE \"Подтип обследования\" = 2", 0);
        // Moving the date from 2001 to 2002 must move the examination, its doses and diseases, and
        // leave nothing behind.
        add("a new date keeps one document", "date",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 1 AND \"Дата обследования Год\" = 2002", 1);
        add("a new date moves the doses", "date",
            "SELECT COUNT(*) FROM \"Доза\" WHERE \"Подтип обследования\" = 3 AND \"Дата обследования Год\" = 2002", 1);
        add("a new date moves the diseases", "date",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата обследования Год\" = 2002", 2);
        add("a new date leaves nothing under the old one", "date",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Дата обследования Год\" = 2001 AND \"Тип обследования\" = 1", 0);
    }

    void editSavedCard()
    {
        QFETCH(QString, backend);
        QFETCH(QString, edit);
        QFETCH(QString, countSql);
        QFETCH(int, count);
        OpenRegCard open(backend);
        open.show();
        open.fillPerson();
        // Section VIII filled so the "viii" case has a total dose to clear.
        open.type("meDateStart7", QStringLiteral("01051986"));
        open.type("meDateFinish7", QStringLiteral("01061986"));
        open.type("meDose7", QStringLiteral("3,25"));
        open.typeRow("dbgCategor", {"участ"});
        // On failure the recorded messages are printed, joined by "|".
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        const qint64 person = open.database.data->state().CurrentPerson.personId.value_or(0);

        open.open();
        open.card->LoadCard(2001, 2, 14, person);
        open.show();
        // Loaded back, 3,25 shows in the dose mask as 7 and 4 places: "3" plus 6 spaces, ",25"
        // plus 2 spaces.
        QCOMPARE(open.text("meDose7"), QStringLiteral("3      ,25  "));
        // Loading a card does not count as a change.
        QVERIFY(!open.card->isModified());
        const auto clear = [&](const QStringList& names) {
            for (const QString& name : names)
                open.card->field(name)->setFieldText(QString());
        };
        if (edit == QLatin1String("mother"))
            clear({"meSurname11", "meFirstname11", "meBirthDate11", "meDocType11", "meDocNum11"});
        else if (edit == QLatin1String("ix"))
            clear({"meZIP8", "mePlace8"});
        else if (edit == QLatin1String("viii"))
            clear({"meDateStart7", "meDateFinish7", "meDose7"});
        else
            open.card->field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("14.02.2002"));
        // Each of these edits marks the card modified.
        QVERIFY(open.card->isModified());
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.value(countSql).toInt(), count);
    }

    void doseRowsOfSectionSeven_data() { addBackendData(); }

    // Three rows in the VII grid: one with no dose, one with only a comma, one with the largest
    // dose the mask takes.
    void doseRowsOfSectionSeven()
    {
        QFETCH(QString, backend);
        OpenRegCard open(backend);
        open.show();
        open.fillPerson();
        open.typeRow("dbgCategor", {"участ"});
        open.typeRow("dbgDoseLiq", {"26041986", "30061986", "", "бэр", "2", "Ёмкий институт"});
        // A comma alone is no dose.
        open.typeRow("dbgDoseLiq", {"01071986", "30091986", ",", "", "", ""});
        open.typeRow("dbgDoseLiq", {"01101986", "31121986", "1234567,1234", "", "1", ""});
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        // Subtype 1 is where the VII rows are stored.
        const QString rows = QStringLiteral("SELECT COUNT(*) FROM \"Доза\" WHERE \"Подтип обследования\" = 1 AND ");
        // The empty dose and the lone comma are both stored as NULL.
        QCOMPARE(open.value(rows + QStringLiteral("\"Значение дозы\" IS NULL")).toInt(), 2);
        QCOMPARE(open.value(rows + QStringLiteral("\"Идентификатор типа метода оценки\" = 2 AND "
                                                  "\"Оценившая организация\" = 'ЁМКИЙ ИНСТИТУТ' AND "
                                                  "\"Дата окончания временного интервала Месяц\" = 6")).toInt(),
                 1);
        // 1234567,1234 fills all 7 and 4 places and is stored exactly.
        QCOMPARE(open.value(rows + QStringLiteral("\"Значение дозы\" = 1234567.1234")).toInt(), 1);
    }

    // Each case sets one field wrong, expects a save that names the section and writes nothing,
    // then saves with the right value.
    void failedSaveNamesSectionAndLeavesDatabase_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("debugPart");
        QTest::addColumn<QString>("right");
        const QString issue = QStringLiteral("Дата выдачи: неверная дата");
        const auto add = [](const char* name, const char* field, const char* wrong, const char* where,
                            const QString& debugPart, const char* right) {
            for (const QString& backend : backendNames())
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(name)))
                    << backend << QString::fromLatin1(field) << QString::fromUtf8(wrong) << QString::fromUtf8(where)
                    << debugPart << QString::fromUtf8(right);
        };
        // Section II is written after I, III, 0 and XI: none of them may stay behind.
        add("thirteenth month", "meIssueDate", "01.13.2000", "В РАЗДЕЛЕ II.", issue, "28.02.2000");
        add("31 February", "meIssueDate", "31.02.2000", "В РАЗДЕЛЕ II.", issue, "29.02.2000");
        add("31 April", "meIssueDate", "31.04.2000", "В РАЗДЕЛЕ II.", issue, "30.04.2000");
        // 2001 is a common year, so 28 February is the last day.
        add("29 February of a common year", "meIssueDate", "29.02.2001", "В РАЗДЕЛЕ II.", issue, "28.02.2001");
        // 1900 is a century not divisible by 400 and has no 29 February; 2000 has one.
        add("29 February of a century", "meIssueDate", "29.02.1900", "В РАЗДЕЛЕ II.", issue, "29.02.2000");
        add("sex outside 1 and 2", "meSex1", "3", "В ОДНОМ ИЗ РАЗДЕЛОВ: I, III.", QStringLiteral("Пол: 1 или 2"), "2");
        add("mother born on 30 February", "meBirthDate11", "30.02.1960", "В РАЗДЕЛЕ XI.",
            QStringLiteral("Дата рождения"), "29.02.1960");
        // The blank mask of a date field; the message names no single section.
        add("no birth date for the summary", "meBirthDate1", "  .  .    ", "В ОДНОМ ИЗ РАЗДЕЛОВ.",
            QStringLiteral("не является датой"), "05.03.1986");
    }

    void failedSaveNamesSectionAndLeavesDatabase()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        QFETCH(QString, wrong);
        QFETCH(QString, where);
        QFETCH(QString, debugPart);
        QFETCH(QString, right);
        OpenRegCard open(backend);
        entry::ProgramState& state = open.database.data->state();
        open.show();
        open.fillPerson();
        open.card->field(name)->setFieldText(wrong);
        // The wrong value gives one message and a failed save.
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        const QString message = open.prompter.messages.at(0);
        QVERIFY2(message.startsWith(QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ ") + where
                                    + QStringLiteral("\n\r\n\rОтладочная информация:\n\r")),
                 qPrintable(message));
        QVERIFY2(message.contains(debugPart), qPrintable(message));
        // None of the four tables keeps a row, whichever section was written before the error.
        for (const char* table : {"Человек", "Учёт", "Обследование", "Удостоверение личности"})
            QCOMPARE(open.database.count(QString::fromUtf8(table)), 0);
        // The ids the failed save would have set are cleared.
        QVERIFY(!state.CurrentPerson.personId && !state.CurrentPerson.registrationId && !state.MotherId);

        // The same window, with the value set right, saves the child and the mother.
        open.card->field(name)->setFieldText(right);
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.database.count("Человек"), 2);
    }

    void cancelRestoresGridsAsLoaded_data() { addBackendData(); }

    // Changes in all four grids, posted or still being typed, are undone by cancel together with
    // the rows behind the grids.
    void cancelRestoresGridsAsLoaded()
    {
        QFETCH(QString, backend);
        OpenRegCard open(backend);
        open.show();
        open.fillPerson();
        open.typeRow("dbgDoseLiq", {"26041986", "30061986", "1,5", "бэр", "2", "Ёмкий институт"});
        open.typeRow("dbgCategor", {"участ"});
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        const qint64 person = open.database.data->state().CurrentPerson.personId.value_or(0);
        open.open();
        open.card->LoadCard(2001, 2, 14, person);
        open.show();
        const QStringList grids{"dbgCategor", "dbgDoseMiscCat", "dbgDoseLiq", "dbgChronDis"};
        // Every column of every row, hidden ones included, with the grid's name first so that
        // equal rows of different grids stay apart.
        const auto shown = [&] {
            QList<QVariantList> rows;
            for (const QString& name : grids) {
                const entry::WorkTableModel* model = open.card->grid(name)->workModel();
                for (int r = 0; r < model->rowCount(); ++r) {
                    QVariantList row{name};
                    for (int c = 0; c < model->columnCount(); ++c)
                        row << model->index(r, c).data();
                    rows << row;
                }
            }
            return rows;
        };
        const QList<QVariantList> loaded = shown();
        // Three categories (two from fillPerson and "участ"), one VI dose, one VII dose, two
        // diseases.
        QCOMPARE(loaded.size(), 3 + 1 + 1 + 2);

        // Posted edits in two grids, and typing left open in the two that cancel posts first.
        open.prompter.answer = true;
        open.grid("dbgCategor")->setFocus(Qt::TabFocusReason);
        input::press(Qt::Key_Tab);
        input::type(QStringLiteral("яя"));
        input::press(Qt::Key_Return);
        open.grid("dbgDoseMiscCat")->setFocus(Qt::TabFocusReason);
        // Ctrl+Delete deletes the current row after the "Удалить запись?" question.
        input::press(Qt::Key_Delete, Qt::ControlModifier);
        open.grid("dbgChronDis")->setFocus(Qt::TabFocusReason);
        input::press(Qt::Key_Down);
        input::type(QStringLiteral("j45"));
        // Typing opened an editor, so focus is no longer on the grid itself.
        QVERIFY(QApplication::focusWidget() != open.grid("dbgChronDis"));
        input::startNewRow(open.grid("dbgDoseLiq"));
        input::type(QStringLiteral("01071986"));
        QVERIFY(open.card->isModified());
        QVERIFY(shown() != loaded);

        // Cancel asks once more, and with yes restores every grid to its loaded rows.
        open.card->tbCancelClick();
        QCOMPARE(open.prompter.messages,
                 (QStringList{QStringLiteral("Удалить запись?"), QStringLiteral("Отменить внесённые изменения?")}));
        QCOMPARE(shown(), loaded);
        QVERIFY(!open.card->isModified());
        // The work tables behind the grids are back as well: two disease rows and one dose row.
        QCOMPARE(open.database.data->workRows(entry::workTable(entry::work::Dis)).size(), 2);
        QCOMPARE(open.database.data->workRows(entry::workTable(entry::work::Dose)).size(), 1);
    }
};

// Builds the application object and runs every slot of TestRegCard.
QTEST_MAIN(TestRegCard)
#include "tst_regcard.moc"
