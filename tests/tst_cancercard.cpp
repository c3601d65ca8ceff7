/*
 * Qt Test suite for the oncology card form, TfCancerCard, opened for one registered person on each
 * test backend. Each slot builds its own OpenCancerCard fixture and opens a card with openNew or
 * openSaved before doing anything else. It then drives the card with simulated keys, clicks and
 * direct field sets, and calls SaveCard. Afterwards it checks database rows, the text the controls
 * show, the caption, which controls are enabled and the messages collected by the prompter. The
 * checks slot is the exception: it calls cancerCardFailures directly, with no widget at all.
 */
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/UserInput.h"
#include "cardfixture/RegisteredPersonCard.h"

#include "cancercard/CancerCardChecks.h"
#include "cancercard/CardRadioGroup.h"
#include "cancercard/TfCancerCard.h"
#include "cards/CardGrid.h"
#include "cards/CardMemo.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"
#include "cards/WorkTableModel.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

// Registers CancerCardEntries as a metatype so QTest::addColumn and QFETCH in checks_data and
// checks can carry it as a row value.
Q_DECLARE_METATYPE(tolma::entry::cancercard::CancerCardEntries)

using namespace tolma;
using namespace tolma::test;

namespace {

// The person and the registration card that every fixture opens; both come from ownId applied to
// small numbers.
const qint64 PersonId = ownId(7);
const qint64 RegistrationId = ownId(8);

/// Every control of the card in snapshot order.
const QStringList SnapshotOrder{
    "rgFirstFill",   "meExamDate",    "meOrgCode",      "meRegCard",   "meSurname",        "meMaidenName",
    "meFirstName",   "mePatronymic",  "rgSex",          "meBirthDate", "meOblast",         "meArea",
    "mePlace",       "meOrderNum",    "mClinDiagText",  "meClinDiagCode", "meDiagDate",    "meDisStage",
    "meT",           "meN",           "meM",            "meM1",        "chbInSitu",        "chbMorph",
    "chbCit",        "chbXRay",       "chbSurg",        "chbEndos",    "chbIsot",          "chbOnlyClin",
    "chbUSnd",       "mMorphType",    "meMorphCode",    "meMorphNum",  "meMorphDate",      "meRevealCondt",
    "meAutop",       "meDeathDate",   "mDeathReasonText", "meDeathReasonCode", "meDeathOutReason"};

// Counts every disease row. After a full fill and save, three rows are expected; after a refused
// first save, none.
const QString DiseaseRows = QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\"");
// Selects seven columns: start year, month and day, treatment kind, then end year, month and day.
// Rows are ordered by start year, then start month, so database.rows(TreatmentRows, 7) compares in
// a fixed order whatever the insert order. In treatmentsTypedAsDates the rows starting in 03.2004,
// 05.2004 and 06.2004 come back in that order.
const QString TreatmentRows = QStringLiteral(
    "SELECT \"Дата начала Год\", \"Дата начала Месяц\", \"Дата начала День\", \"Идентификатор вида лечения\", "
    "\"Дата окончания Год\", \"Дата окончания Месяц\", \"Дата окончания День\" FROM \"Лечение опухоли\" ORDER BY 1, 2");
// Selects year, state code, clinical group and disability group of the physical-state rows with
// examination type 4, ordered by year. treatmentResultsTypedAsNumbers types 2004, 2005 and 1999,
// and expects 1999 to come back first.
const QString ResultRows = QStringLiteral(
    "SELECT \"Отчётный год\", \"Идентификатор шифра состояния\", \"Клиническая группа\", "
    "\"Идентификатор группы инвалидности\" FROM \"Физ состояние\" WHERE \"Тип обследования\" = 4 ORDER BY 1");

// Data rows for the grid-typing tests: two rows per backend, one passing Return and one passing
// Tab as the key typed between cells. Grid entry is therefore checked with both keys on every
// backend.
void addSeparatorRows()
{
    addBackendColumn();
    QTest::addColumn<int>("separator");
    for (const QString& backend : backendNames()) {
        QTest::newRow(qPrintable(backend + QStringLiteral(": Enter between cells"))) << backend << int(Qt::Key_Return);
        QTest::newRow(qPrintable(backend + QStringLiteral(": Tab between cells"))) << backend << int(Qt::Key_Tab);
    }
}

/// A registered person with a registration card, and an oncology card on the backend.
struct OpenCancerCard : RegisteredPersonCard<entry::TfCancerCard> {
    // Passes the fixed person and registration identifiers and the snapshot order to the base
    // fixture.
    explicit OpenCancerCard(const QString& backend) : RegisteredPersonCard(backend, PersonId, RegistrationId, SnapshotOrder) {}

    /// A radio group shows its chosen item's number.
    QString shown(const QString& name) const override
    {
        // qobject_cast gives null for anything that is not a CardRadioGroup, so other controls
        // fall through to the base's text. On a new card, rgFirstFill shows "-1" (nothing chosen)
        // and rgSex shows "1".
        if (const auto* group = qobject_cast<entry::CardRadioGroup*>(control(name)))
            return group->indexText();
        return RegisteredPersonCard::shown(name);
    }

    // Focuses the field and sets the cursor to position 0, so the new keys start at the field's
    // first position and not where the cursor was left. This is how a reopened card's C34.1
    // becomes c34.3, or its exam date becomes 03042006.
    void retype(const QString& name, const QString& text) const
    {
        field(name)->setFocus();
        field(name)->setCursorPosition(0);
        typeText(field(name), text);
    }
    /// Space on a check box or on a radio group's item.
    void press(const QString& name) const
    {
        // A single radio item is addressed by the group's name plus its item number, as with
        // rgFirstFill1 or rgSex0. Focus is set before Space is sent.
        control(name)->setFocus();
        QTest::keyClick(control(name), Qt::Key_Space);
    }
    /// Deletes a grid's first row as a registrar does: a click on it, Ctrl+Del, yes.
    void removeFirstRow(const char* gridName) const
    {
        // Ctrl+Del goes to whatever has focus, so the click on cell (0, 0) must come first to put
        // the grid and its first row under it.
        input::clickCell(grid(gridName), 0, 0);
        input::press(Qt::Key_Delete, Qt::ControlModifier);
    }
    // Reads the named work table from the backend data and turns each cell into its string.
    // saveAndLoad can then compare the rows held before saving with those held after reopening, as
    // plain text.
    QList<QVariantList> workRows(const QString& table) const
    {
        QList<QVariantList> result;
        for (const QVariantList& row : database.data->workRows(entry::workTable(table))) {
            QVariantList texts;
            for (const QVariant& cell : row)
                texts << cell.toString();
            result << texts;
        }
        return result;
    }
    /// Everything a complete form holds but its grids, typed key by key.
    void fillFields() const
    {
        // Picks item 1 of the first-fill group; the rest of the form is typed key by key through
        // each control's mask.
        press(QStringLiteral("rgFirstFill1"));
        // Dates are typed as bare digits into the mask, so 03042005 becomes 03.04.2005.
        // saveAndLoad later reopens the card with openSaved(2005, 4, 3).
        type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        type(QStringLiteral("meOblast"), QStringLiteral("Брянская"));
        type(QStringLiteral("meArea"), QStringLiteral("Новозыбковский"));
        type(QStringLiteral("mePlace"), QStringLiteral("Ёлкино"));
        type(QStringLiteral("meOrderNum"), QStringLiteral("2"));
        type(QStringLiteral("mClinDiagText"), QStringLiteral("Рак верхней доли лёгкого"));
        // Codes are typed in lower case; saveAndLoad expects them shown upper-cased, for example
        // C34.1 and T2.
        type(QStringLiteral("meClinDiagCode"), QStringLiteral("c34.1"));
        // The two leading spaces leave the day of the diagnosis date blank, so only month 02 and
        // year 2004 are given.
        type(QStringLiteral("meDiagDate"), QStringLiteral("  022004"));
        type(QStringLiteral("meDisStage"), QStringLiteral("3"));
        type(QStringLiteral("meT"), QStringLiteral("t2"));
        type(QStringLiteral("meN"), QStringLiteral("1"));
        type(QStringLiteral("meM"), QStringLiteral("x"));
        type(QStringLiteral("meM1"), QStringLiteral("ab1"));
        // Only these four check boxes are toggled; the others stay unchecked, so the snapshot
        // holds both states.
        for (const char* box : {"chbInSitu", "chbMorph", "chbXRay", "chbUSnd"})
            press(QString::fromLatin1(box));
        // Lower case with Ё and a comma; after saving, the memo is expected to show
        // ПЛОСКОКЛЕТОЧНЫЙ ОРОГОВЕВАЮЩИЙ, ЁМКИЙ.
        type(QStringLiteral("mMorphType"), QStringLiteral("Плоскоклеточный ороговевающий, ёмкий"));
        type(QStringLiteral("meMorphCode"), QStringLiteral("8071/3"));
        type(QStringLiteral("meMorphNum"), QStringLiteral("№ 12-ё"));
        type(QStringLiteral("meMorphDate"), QStringLiteral("15022004"));
        type(QStringLiteral("meRevealCondt"), QStringLiteral("2"));
        type(QStringLiteral("meAutop"), QStringLiteral("5"));
        // A death date together with a death cause code. checks_data shows that a death year
        // without a cause code is refused.
        type(QStringLiteral("meDeathDate"), QStringLiteral("11112005"));
        type(QStringLiteral("mDeathReasonText"), QStringLiteral("Рак лёгкого"));
        type(QStringLiteral("meDeathReasonCode"), QStringLiteral("c34.9"));
        // The external-cause code. editAndSaveAgain clears it and expects the disease row of
        // subtype 3 to go while subtype 2 stays.
        type(QStringLiteral("meDeathOutReason"), QStringLiteral("x59"));
    }
    /// A complete form with two results of treatment and two treatments, each with a date missing its day.
    void fill() const
    {
        // Fields first, then the two grids, so the grids are typed into a card whose other
        // sections are already complete.
        fillFields();
        // The second result row has only a year and a state code; its group and disability are
        // stored as NULL.
        typeRows("dbgTreatRes", {{"2004", "1", "2", "3"}, {"2005", "3", "", ""}});
        // "  032004" is a start in March 2004 with no day; "  062004" is an end in June 2004 with
        // no day. saveAndLoad expects those days stored as NULL and shown as ".03.2004" and
        // ".06.2004".
        typeRows("dbgTreatment", {{"  032004", "20042004", "1"}, {"05052004", "  062004", "3"}});
    }
};

} // namespace

// Each slot builds its own fixture, so no card or database state passes from one test to the next.
// The _data slots multiply runs per backend or per case.
class TestCancerCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the layout of a new card. There must be two CardPage children, and each direct child
    // of a page must lie inside that page's rectangle. Every SnapshotOrder name must resolve,
    // sections 0 to 6 must exist, and the identification fields must be filled from the registered
    // person.
    void pagesHoldTheirControls()
    {
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        QCOMPARE(pages.size(), 2);
        for (const entry::CardPage* page : pages)
            for (const QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(page->rect().contains(child->geometry()),
                         qPrintable(page->objectName() + QLatin1Char(' ') + child->objectName()));
        for (const QString& name : SnapshotOrder)
            QVERIFY2(open.control(name), qPrintable(name));
        // Sections 0 through 6 inclusive, seven in all.
        for (int section = 0; section <= 6; ++section)
            QVERIFY(open.card->hasSection(section));
        QCOMPARE(open.shown("meOrgCode"), QStringLiteral("12345678"));
        QCOMPARE(open.shown("meSurname"), QStringLiteral("Ёлкина-Щукина"));
        QCOMPARE(open.shown("rgSex"), QStringLiteral("1"));
        QCOMPARE(open.shown("rgFirstFill"), QStringLiteral("-1"));
        // Filling the card from the registered person does not count as an edit; only the key
        // press on rgSex0 marks it modified.
        QVERIFY(!open.card->isModified());
        open.press(QStringLiteral("rgSex0"));
        QVERIFY(open.card->isModified());
    }

    void pagesSideBySideAtTheFittedSize()
    {
        OpenCancerCard open(QStringLiteral("sqlite"));
        // open and InitNewCard are called as separate steps, so the card can be resized before
        // show() lays it out for the first time.
        open.open();
        open.card->InitNewCard(PersonId);
        // The size the card takes on a screen of 1280 by 1024 pixels, before it is first shown.
        open.card->resize(entry::TfCard::fittedSize(entry::CardKind::Oncology, QSize(1280, 1024), QSize(1280, 984)));
        open.card->show();
        // Lets the shown card finish layout, so page positions and scroll-bar visibility are final
        // before they are read.
        QApplication::processEvents();
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        QCOMPARE(pages.size(), 2);
        // Equal y and a larger x put the second page to the right of the first, not below it.
        QCOMPARE(pages[1]->y(), pages[0]->y());
        QVERIFY(pages[1]->x() > pages[0]->x());
        const auto* scroll = open.card->findChild<QScrollArea*>();
        // Neither scroll bar is visible, so the fitted size holds both pages whole.
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        const QString caption = open.card->windowTitle();
        // At the fitted size the caption begins with the long title.
        QVERIFY2(caption.startsWith(entry::longTitle(int(entry::CardKind::Oncology))), qPrintable(caption));
    }

    // An edit and a resize agree on the caption's title at every width.
    void captionTitleFollowsTheWidth_data()
    {
        // The rows put the threshold at 948 pixels. Widths 949 and 948 give the long title, while
        // 947 and 600 give the short one.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("fitted width") << 949 << true;
        QTest::newRow("two pages exactly") << 948 << true;
        QTest::newRow("narrower than two pages") << 947 << false;
        QTest::newRow("one page") << 600 << false;
    }
    void captionTitleFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        const int kind = int(entry::CardKind::Oncology);
        const QString title = wide ? entry::longTitle(kind) : entry::shortTitle(kind);
        // The resize sets the caption first. Typing ё then changes the card, and the caption must
        // still start with the same title followed by " - ".
        open.card->resize(width, 700);
        QVERIFY2(open.card->windowTitle().startsWith(title + QStringLiteral(" - ")), qPrintable(open.card->windowTitle()));
        open.type(QStringLiteral("meFirstName"), QStringLiteral("ё"));
        QVERIFY2(open.card->windowTitle().startsWith(title + QStringLiteral(" - ")), qPrintable(open.card->windowTitle()));
    }

    // saveAndLoad runs once for each row that addBackendData supplies.
    void saveAndLoad_data() { addBackendData(); }

    void saveAndLoad()
    {
        QFETCH(QString, backend);
        OpenCancerCard open(backend);
        open.openNew();
        open.fill();
        QVERIFY(open.card->isModified());
        // The prompter's messages are joined with '|' into the failure text, so a refused save
        // reports why it was refused.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.prompter.messages, QStringList());
        QVERIFY(!open.card->isModified());
        // The new oncology record id must be above 2^53 (9007199254740992). value_or(0) makes a
        // missing id fail the check rather than throw.
        QVERIFY(open.database.data->state().OncologyRecordId.value_or(0) > (qint64(1) << 53));
        // Three disease rows. editAndSaveAgain's rows tell them apart by "Подтип обследования" 1,
        // 2 and 3.
        QCOMPARE(open.count(DiseaseRows), 3);
        // Exactly what was typed is stored.
        QCOMPARE(open.database.rows(TreatmentRows, 7), (QList<QStringList>{{"2004", "3", "NULL", "1", "2004", "4", "20"},
                                                                         {"2004", "5", "5", "3", "2004", "6", "NULL"}}));
        // The result row typed with only a year and a state code keeps its two blank cells as
        // NULL.
        QCOMPARE(open.database.rows(ResultRows, 4),
                 (QList<QStringList>{{"2004", "1", "2", "3"}, {"2005", "3", "NULL", "NULL"}}));
        // The unfiltered select reads a single value; editAndSaveAgain's "one record" row expects
        // exactly one oncology examination row after a save.
        QCOMPARE(open.value(QStringLiteral("SELECT \"Признак повторности\" FROM \"Онкологическое обследование\"")),
                 QStringLiteral("1"));

        // Snapshot taken after the save and before reopening; it already holds the upper-casing
        // done by the controls.
        const QMap<QString, QString> typed = open.shownAll();
        QCOMPARE(typed.value("meClinDiagCode"), QStringLiteral("C34.1"));
        QCOMPARE(typed.value("meT"), QStringLiteral("T2"));
        QCOMPARE(typed.value("mMorphType"), QStringLiteral("ПЛОСКОКЛЕТОЧНЫЙ ОРОГОВЕВАЮЩИЙ, ЁМКИЙ"));
        // Both work tables are captured before reopening, so the lists loaded from the database
        // can be compared with them.
        const QList<QVariantList> results = open.workRows(entry::work::TreatRes);
        const QList<QVariantList> treatments = open.workRows(entry::work::Treatment);
        QCOMPARE(results.size(), 2);
        QCOMPARE(treatments.size(), 2);

        // Reopens the card stored under the exam date typed as 03042005.
        open.openSaved(2005, 4, 3);
        const QMap<QString, QString> loaded = open.shownAll();
        // Comparing "name=value" strings makes a failing comparison name the control that differs.
        for (const QString& name : SnapshotOrder)
            QCOMPARE(name + QLatin1Char('=') + loaded.value(name), name + QLatin1Char('=') + typed.value(name));
        QCOMPARE(open.workRows(entry::work::TreatRes), results);
        QCOMPARE(open.workRows(entry::work::Treatment), treatments);
        // Reopened, the grids show what was typed.
        QCOMPARE(shownRows(open.grid("dbgTreatRes")), (QList<QStringList>{{"2004", "1", "2", "3"}, {"2005", "3", "", ""}}));
        // A date without a day is shown with the day's place empty, as ".03.2004", while whole
        // dates keep their dots.
        QCOMPARE(shownRows(open.grid("dbgTreatment")),
                 (QList<QStringList>{{".03.2004", "20.04.2004", "1"}, {"05.05.2004", ".06.2004", "3"}}));
        // loadedDate holds the examination date the card was opened under.
        QCOMPARE(open.card->loadedDate(), (entry::ExaminationDate{2005, 4, 3}));
        QVERIFY(!open.card->isModified());
    }

    // One run per backend and separator key.
    void treatmentResultsTypedAsNumbers_data() { addSeparatorRows(); }

    void treatmentResultsTypedAsNumbers()
    {
        QFETCH(QString, backend);
        QFETCH(int, separator);
        OpenCancerCard open(backend);
        open.openNew();
        open.fillFields();
        // Letters are refused key by key; a number shorter than its column stays what it is.
        open.typeRows("dbgTreatRes", {{"2x0o0ж4", "1", "2", "3"}, {"2005", "7", "", "4"}, {"1999", "6", "4", ""}},
                      separator);
        // Only letters are refused, so "2x0o0ж4" arrives as 2004; a state of 7 and a disability of
        // 4 are stored as typed.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        // The rows come back ordered by year through ResultRows, so 1999, typed last, is first.
        // Blank cells are NULL.
        QCOMPARE(open.database.rows(ResultRows, 4), (QList<QStringList>{{"1999", "6", "4", "NULL"},
                                                                       {"2004", "1", "2", "3"},
                                                                       {"2005", "7", "NULL", "4"}}));
    }

    // Types year 2004 and state 1, then 5 into the clinical-group column. Return refuses the value
    // with one message and keeps column 2 current.
    void clinicalGroupTakesOnlyItsCodes()
    {
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        entry::CardGrid* results = open.grid("dbgTreatRes");
        input::startNewRow(results);
        input::typeRows({{"2004", "1"}});
        input::type(QStringLiteral("5"));
        input::press(Qt::Key_Return);
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("Значения «5» нет в списке. Выберите значение из списка (Alt+↓ или F2).")});
        QCOMPARE(results->currentIndex().column(), 2);
        // The list holds the four groups; F2 opens it, Enter takes the entry under the cursor.
        input::press(Qt::Key_Backspace);
        // F2 opens the value list and gives it focus, which is why focusWidget is expected to be
        // the list view.
        input::press(Qt::Key_F2);
        auto* list = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 4);
        // End moves to the last of the four entries. The first Return takes it, and the second
        // Return then moves the grid to column 3.
        input::press(Qt::Key_End);
        input::press(Qt::Key_Return);
        input::press(Qt::Key_Return);
        QCOMPARE(results->currentIndex().column(), 3);
        // Taking the last list entry stores "4" in column 2 of the first work row.
        QCOMPARE(results->workModel()->index(0, 2).data().toString(), QStringLiteral("4"));
    }

    void treatmentsTypedAsDates_data() { addSeparatorRows(); }

    // Runs with both separator keys on every backend.
    void treatmentsTypedAsDates()
    {
        QFETCH(QString, backend);
        QFETCH(int, separator);
        OpenCancerCard open(backend);
        open.openNew();
        open.fillFields();
        // A result row with both a year and a state code, which the state check accepts.
        open.typeRows("dbgTreatRes", {{"2004", "1", "", ""}});
        // A whole date, a date without its day, no finish at all; the separator of a date is typed over.
        open.typeRows("dbgTreatment", {{"15032004", "20.04.2004", "1"}, {"  052004", "", "3"}, {"01062004", "  072004", "0"}},
                      separator);
        // These results come from the typed dates. "15032004" gives 2004, 3, 15. "20.04.2004"
        // typed dots land on the mask's separators and give 2004, 4, 20. "  052004" gives a NULL
        // day. An empty finish stores all three end parts as NULL, and kind 0 is kept.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.database.rows(TreatmentRows, 7), (QList<QStringList>{{"2004", "3", "15", "1", "2004", "4", "20"},
                                                                         {"2004", "5", "NULL", "3", "NULL", "NULL", "NULL"},
                                                                         {"2004", "6", "1", "0", "2004", "7", "NULL"}}));
    }

    // The add lambda adds one row per backend for each case. A row carries the edit to make, a
    // count query and the count expected after the second save.
    void editAndSaveAgain_data()
    {
        addBackendColumn();
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("countSql");
        QTest::addColumn<int>("count");
        const auto add = [&](const char* name, const char* edit, const char* sql, int count) {
            for (const QString& backend : backendNames())
                QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(name)))
                    << backend << QString::fromUtf8(edit) << QString::fromUtf8(sql) << count;
        };
        // The two "none" rows save an unchanged card again and expect three disease rows and one
        // oncology record.
        add("nothing changed keeps every row", "none", "SELECT COUNT(*) FROM \"Заболевание\"", 3);
        add("one record", "none", "SELECT COUNT(*) FROM \"Онкологическое обследование\"", 1);
        add("an edited code is updated in place", "code",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1 AND \"Код заболевания\" = 'C34.3'", 1);
        add("the clinic is updated in place", "code", "SELECT COUNT(*) FROM \"Клиника опухоли\"", 1);
        // Clearing all four death fields drops both disease rows of subtypes 2 and 3.
        add("cleared death fields drop both rows", "no death",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" IN (2, 3)", 0);
        add("a cleared external cause drops subtype 3", "no external",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 3", 0);
        add("a cleared external cause keeps subtype 2", "no external",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 2", 1);
        // A new exam date must move the one type-4 examination to 2006 and leave none under 2005.
        // The section IV and VI rows are rewritten and the clinic row is kept.
        add("a new date keeps one document", "exam date",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 4 AND \"Дата обследования Год\" = 2006", 1);
        add("a new date leaves nothing under the old one", "exam date",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 4 AND \"Дата обследования Год\" = 2005", 0);
        add("a new date rewrites section IV", "exam date",
            "SELECT COUNT(*) FROM \"Физ состояние\" WHERE \"Дата обследования Год\" = 2006", 2);
        add("a new date rewrites section VI", "exam date", "SELECT COUNT(*) FROM \"Лечение опухоли\"", 2);
        add("a new date keeps the clinic", "exam date", "SELECT COUNT(*) FROM \"Клиника опухоли\"", 1);
        add("a new date keeps one record", "exam date", "SELECT COUNT(*) FROM \"Онкологическое обследование\"", 1);
        // Removing the first of the two treatment rows leaves one.
        add("a removed treatment row is gone", "grid", "SELECT COUNT(*) FROM \"Лечение опухоли\"", 1);
    }

    // Each row saves a filled card, reopens it, applies one edit and saves again. It then checks
    // its own count, plus one person and one type-4 examination.
    void editAndSaveAgain()
    {
        QFETCH(QString, backend);
        QFETCH(QString, edit);
        QFETCH(QString, countSql);
        QFETCH(int, count);
        OpenCancerCard open(backend);
        open.openNew();
        open.fill();
        QVERIFY(open.card->SaveCard());

        open.openSaved(2005, 4, 3);
        if (edit == QLatin1String("code")) {
            open.retype(QStringLiteral("meClinDiagCode"), QStringLiteral("c34.3"));
        } else if (edit == QLatin1String("no death")) {
            // The fields are cleared programmatically, not by keys; isModified below is still
            // expected to be true.
            open.card->memo(QStringLiteral("mDeathReasonText"))->clear();
            open.field(QStringLiteral("meDeathReasonCode"))->clear();
            open.field(QStringLiteral("meDeathOutReason"))->clear();
            open.field(QStringLiteral("meDeathDate"))->clear();
        } else if (edit == QLatin1String("no external")) {
            open.field(QStringLiteral("meDeathOutReason"))->clear();
        } else if (edit == QLatin1String("exam date")) {
            open.retype(QStringLiteral("meExamDate"), QStringLiteral("03042006"));
        } else if (edit == QLatin1String("grid")) {
            open.removeFirstRow("dbgTreatment");
        }
        // An untouched reopened card must not be modified, and every listed edit must mark it.
        QCOMPARE(open.card->isModified(), edit != QLatin1String("none"));
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.count(countSql), count);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")), 1);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 4")), 1);
    }

    // CancerCardEntries takes, in order: region, place, diagnosis text, diagnosis code, order
    // number, circumstances, death date, death cause code and result rows. This follows from the
    // row names.
    void checks_data()
    {
        QTest::addColumn<entry::cancercard::CancerCardEntries>("entries");
        QTest::addColumn<QStringList>("failures");
        const QString address = QStringLiteral("не указан адрес места жительства");
        const QString diagnosis = QStringLiteral("не указан текст или код диагноза (раздел 3)");
        const QString order = QStringLiteral("не указан номер опухоли или обстоятельства выявления (раздел III)");
        const QString state = QStringLiteral("не указан шифр состояния (раздел IV)");
        const QString death = QStringLiteral("указан год смерти, но не указан код причины смерти (раздел V)");
        const QString oblast = QStringLiteral("БРЯНСКАЯ"), place = QStringLiteral("ЁЛКИНО");
        // blankCode is five spaces, the text of an empty code field.
        const QString text = QStringLiteral("РАК ЛЁГКОГО"), code = QStringLiteral("C34.1"), blankCode = QStringLiteral("     ");
        // noDate is the text of an empty date field: separators only.
        const QString noDate = QStringLiteral("  .  .    ");
        // stated has year 2004 and state 1 with no group or disability. stateless has year 2005,
        // no state, group 2 and disability 1, and fails the state check.
        const QVariantList stated{2004, 1, QVariant(), QVariant()};
        const QVariantList stateless{2005, QVariant(), 2, 1};
        using Entries = entry::cancercard::CancerCardEntries;
        QTest::newRow("complete") << Entries{oblast, place, text, code, "1", "2", "11.11.2005", code, {stated}}
                                  << QStringList();
        // Either the region or the place alone satisfies the address check; "  " as region counts
        // as absent.
        QTest::newRow("region alone is an address")
            << Entries{oblast, "", text, code, "1", "2", noDate, blankCode, {}} << QStringList();
        QTest::newRow("place alone is an address")
            << Entries{"  ", place, text, code, "1", "2", noDate, blankCode, {}} << QStringList();
        QTest::newRow("no address") << Entries{"", "  ", text, code, "1", "2", noDate, blankCode, {}}
                                    << QStringList{address};
        // Text of only a space and a newline counts as no diagnosis text.
        QTest::newRow("no diagnosis text") << Entries{oblast, place, " \n", code, "1", "2", noDate, blankCode, {}}
                                           << QStringList{diagnosis};
        QTest::newRow("no diagnosis code") << Entries{oblast, place, text, blankCode, "1", "2", noDate, blankCode, {}}
                                           << QStringList{diagnosis};
        QTest::newRow("no order number") << Entries{oblast, place, text, code, " ", "2", noDate, blankCode, {}}
                                         << QStringList{order};
        QTest::newRow("no circumstances") << Entries{oblast, place, text, code, "1", " ", noDate, blankCode, {}}
                                          << QStringList{order};
        QTest::newRow("a year without a state code")
            << Entries{oblast, place, text, code, "1", "2", noDate, blankCode, {stated, stateless}} << QStringList{state};
        // A death date of year only, "  .  .2005", needs a cause code. A day and month without a
        // year, on the next row, do not.
        QTest::newRow("death year without a cause code")
            << Entries{oblast, place, text, code, "1", "2", "  .  .2005", blankCode, {}} << QStringList{death};
        QTest::newRow("death day without a year needs no code")
            << Entries{oblast, place, text, code, "1", "2", "11.11.    ", blankCode, {}} << QStringList();
        // With everything empty, failures come out in a fixed order: address, diagnosis, order,
        // state, death.
        QTest::newRow("everything at once") << Entries{"", "", "", "", "", "", "01.01.2005", "", {stateless}}
                                            << QStringList{address, diagnosis, order, state, death};
    }

    // Calls cancerCardFailures directly on the entries, with no card or database involved.
    void checks()
    {
        QFETCH(entry::cancercard::CancerCardEntries, entries);
        QFETCH(QStringList, failures);
        QCOMPARE(entry::cancercard::cancerCardFailures(entries), failures);
    }

    // Only the exam date and a result row with a year and group but no state are typed. The
    // refusal lists one line per failed check under a heading, in one message. No death line
    // appears, since no death date was typed.
    void failedCheckShowsOneMessageAndWritesNothing()
    {
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        open.typeRows("dbgTreatRes", {{"2004", "", "1", ""}});
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("Форма не может быть сохранена по следующим причинам:"
                                            "\n\r  - не указан адрес места жительства"
                                            "\n\r  - не указан текст или код диагноза (раздел 3)"
                                            "\n\r  - не указан номер опухоли или обстоятельства выявления (раздел III)"
                                            "\n\r  - не указан шифр состояния (раздел IV)")});
        // A refused check writes no oncology examination row, and the card stays modified.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Онкологическое обследование\"")), 0);
        QVERIFY(open.card->isModified());
    }

    // The code masks upper-case letters and drop characters that do not fit a position: a leading
    // digit, a Cyrillic с, or letters among the digits. A short ICD-10 code is padded with spaces
    // to five characters, as "X59  ". The ICD-O field keeps at most six characters, and its slash
    // is not inserted by the mask.
    void codeFieldsTakeOnlyWellFormedCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ICD-10 upper-cased") << "meClinDiagCode" << "c34.1" << "C34.1";
        QTest::newRow("ICD-10 any fourth character") << "meDeathReasonCode" << "c34-9" << "C34-9";
        QTest::newRow("ICD-10 no digit first") << "meDeathOutReason" << "1x59" << "X59  ";
        QTest::newRow("ICD-10 no Cyrillic letter") << "meClinDiagCode" << "сc50" << "C50  ";
        QTest::newRow("ICD-10 no letter in the digits") << "meClinDiagCode" << "cab50.9" << "C50.9";
        QTest::newRow("ICD-O") << "meMorphCode" << "8071/3" << "8071/3";
        QTest::newRow("ICD-O no letter in the digits") << "meMorphCode" << "8a071/3" << "8071/3";
        QTest::newRow("ICD-O at most six") << "meMorphCode" << "80713999" << "807139";
    }

    void codeFieldsTakeOnlyWellFormedCodes()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.type(name, typed);
        QCOMPARE(open.shown(name), shown);
    }

    void failedSaveChangesNothing_data() { addBackendData(); }

    // setFieldText sets 30.02.2005 directly, without keystrokes. The save must be refused with a
    // section 0 message and write nothing.
    void failedSaveChangesNothing()
    {
        QFETCH(QString, backend);
        OpenCancerCard open(backend);
        open.openNew();
        open.fill();
        // The database refuses 30 February as a filling date.
        open.field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("30.02.2005"));
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        QVERIFY2(open.prompter.messages.at(0).startsWith(
                     QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ 0.")),
                 qPrintable(open.prompter.messages.at(0)));
        // After the refusal, no oncology record id is held in the backend state.
        QVERIFY(!open.database.data->state().OncologyRecordId);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Онкологическое обследование\"")), 0);
        QCOMPARE(open.count(DiseaseRows), 0);
        QVERIFY(open.card->isModified());

        // Corrected, the same card saves with a fresh identifier.
        open.field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("03.04.2005"));
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QVERIFY(open.database.data->state().OncologyRecordId);

        // A stored card refused in section III keeps every stored row as it was.
        open.openSaved(2005, 4, 3);
        open.retype(QStringLiteral("meClinDiagCode"), QStringLiteral("c34.3"));
        open.removeFirstRow("dbgTreatment");
        // The code change and the row removal are made in the same save that a bad morphology date
        // then refuses.
        open.field(QStringLiteral("meMorphDate"))->setFieldText(QStringLiteral("30.02.2004"));
        // Cleared so that value(0) below is the message from this save alone.
        open.prompter.messages.clear();
        QVERIFY(!open.card->SaveCard());
        QVERIFY2(open.prompter.messages.value(0).startsWith(
                     QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ III.")),
                 qPrintable(open.prompter.messages.value(0)));
        // Despite the edits in the refused save, the stored code is still C34.1, two treatment
        // rows and three disease rows remain, and the card stays modified.
        QCOMPARE(open.value(QStringLiteral("SELECT \"Код заболевания\" FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1")),
                 QStringLiteral("C34.1"));
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Лечение опухоли\"")), 2);
        QCOMPARE(open.count(DiseaseRows), 3);
        QVERIFY(open.card->isModified());
    }

    void secondCardOnTheSameDateIsRefused_data() { addBackendData(); }

    // A second openNew on the same fixture starts another new card for the same person, with the
    // same exam date and a different diagnosis code. The save is refused with a section 0 message.
    void secondCardOnTheSameDateIsRefused()
    {
        QFETCH(QString, backend);
        OpenCancerCard open(backend);
        open.openNew();
        open.fill();
        QVERIFY(open.card->SaveCard());
        const QString stored = open.value(QStringLiteral("SELECT \"Идентификатор ОО\" FROM \"Обследование\" "
                                                         "WHERE \"Тип обследования\" = 4"));

        // Another tumour dated the same day must not take over the stored form.
        open.openNew();
        open.fill();
        open.retype(QStringLiteral("meClinDiagCode"), QStringLiteral("c50.9"));
        QVERIFY(!open.card->SaveCard());
        QVERIFY2(open.prompter.messages.value(0).startsWith(
                     QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ 0.")),
                 qPrintable(open.prompter.messages.value(0)));
        // The stored examination still points to the first card's oncology record, and that card's
        // C34.1 is unchanged.
        QCOMPARE(open.value(QStringLiteral("SELECT \"Идентификатор ОО\" FROM \"Обследование\" WHERE \"Тип обследования\" = 4")),
                 stored);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Онкологическое обследование\"")), 1);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Код заболевания\" FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1")),
                 QStringLiteral("C34.1"));
    }

    void personalDataAskFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("no writes nothing") << false;
        QTest::newRow("yes corrects the person") << true;
    }

    // Pressing rgSex0 changes personal data, so SaveCard asks one question and returns the answer.
    // "No" writes no record and leaves "Пол" at 2. "Yes" saves the record and stores 1.
    void personalDataAskFirst()
    {
        QFETCH(bool, answer);
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        open.press(QStringLiteral("rgSex0"));
        open.prompter.answer = answer;
        QCOMPARE(open.card->SaveCard(), answer);
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("Внимание!\n\rИзменения персональных данных, внесённые в разделы 0 и 1, "
                                            "отразятся на всех заполненных формах КВИЛ на данное лицо!\n\r"
                                            "Сохранить внесённые изменения?")});
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Онкологическое обследование\"")), answer ? 1 : 0);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Пол\" FROM \"Человек\"")), answer ? QStringLiteral("1") : QStringLiteral("2"));
    }

    void identificationFollowsTheRegistrationRight()
    {
        OpenCancerCard open(QStringLiteral("sqlite"));
        // With the registration-card right off, all eight identification controls are disabled,
        // while the death date stays editable.
        open.database.data->state().EditRights.registrationCard = false;
        open.openNew();
        for (const char* name : {"meOrgCode", "meRegCard", "meSurname", "meMaidenName", "meFirstName", "mePatronymic",
                                 "rgSex", "meBirthDate"})
            QVERIFY2(!open.control(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(open.field(QStringLiteral("meDeathDate"))->isEnabled());
    }

    // The card is reopened with the fourth argument of openSaved set to false. After the memo is
    // cleared it is modified, but the save button is disabled while cancel stays enabled.
    void notEditableCannotSave()
    {
        OpenCancerCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        QVERIFY(open.card->SaveCard());

        open.openSaved(2005, 4, 3, false);
        open.card->memo(QStringLiteral("mClinDiagText"))->clear();
        QVERIFY(open.card->isModified());
        QVERIFY(!open.card->findChild<QToolButton*>(QStringLiteral("tbSave"))->isEnabled());
        QVERIFY(open.card->findChild<QToolButton*>(QStringLiteral("tbCancel"))->isEnabled());
        // Ctrl+Alt+S raises no prompt and closing the card asks nothing; the stored diagnosis text
        // is unchanged.
        pressKey(open.card.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(open.prompter.messages, QStringList());
        open.card->close();
        QCOMPARE(open.prompter.messages, QStringList());
        QCOMPARE(open.value(QStringLiteral("SELECT \"Текст диагноза\" FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1")),
                 QStringLiteral("РАК ВЕРХНЕЙ ДОЛИ ЛЁГКОГО"));
    }
};

// QTEST_MAIN supplies main, which runs every private slot. The .moc include adds the meta code for
// the Q_OBJECT class declared in this file.
QTEST_MAIN(TestCancerCard)
#include "tst_cancercard.moc"
