/*
 * Drives the death-cause card through its widgets the way a registrar would, then checks what the
 * backend stores and what the card shows again. Each test builds an OpenDeathCard, which opens the
 * card for one fixture person and registration and adds helpers for ticking, typing fields and
 * typing grid rows. Most tests call openNew, fill or fillFields, then SaveCard, and then query the
 * database or reopen the document with openSaved. The prompter's collected messages show every
 * question or error a save or cancel raised, so tests compare them as whole lists. Several tests
 * repeat each case for every backend name, so the same keystrokes must give the same rows on each
 * backend.
 */
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/UserInput.h"
#include "cardfixture/RegisteredPersonCard.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "cards/PageFlow.h"
#include "cards/WorkTableModel.h"
#include "cards/CardMemo.h"
#include "deathcard/DeathCardChecks.h"
#include "deathcard/TfDeathCard.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

// Registers DeathCardEntries with Qt's meta-type system, which QTest needs before checks_data can
// hold whole entry structs in a data column and checks can QFETCH them back.
Q_DECLARE_METATYPE(tolma::entry::deathcard::DeathCardEntries)

using namespace tolma;
using namespace tolma::test;

namespace {

// Every OpenDeathCard opens on this person and the registration below, so all tests start from the
// same prefilled identification data.
const qint64 PersonId = ownId(7);
const qint64 RegistrationId = ownId(8);

const QString SaveQuestion = QStringLiteral("Сохранить внесённые изменения?");
// The exact text personalDataAskFirst expects as the only message when section 2 personal data
// changed; the comparison is on the whole list, so every \n\r pair must match character for
// character.
const QString PersonalDataWarning =
    QStringLiteral("Внимание!\n\rИзменения персональных данных, внесённые в раздел 2, отразятся на всех заполненных "
                   "формах КВИЛ на данное лицо!\n\rСохранить внесённые изменения?");

/// Every control of the card in snapshot order (the two empty entries left out).
const QStringList SnapshotOrder{
    "chbMedDeathCert", "chbCRO",      "chbOutpatCard", "chbStatPatCard", "chbLaborHis",   "chbPathol",
    "chbForens",       "chbOther",    "meExamDate",    "meCardNumb",     "meOrgCode",     "meRegCard",
    "meSurname",       "meMaidenName", "meFirstName",  "mePatronymic",   "meSex",         "meBirthDate",
    "meDeathDate",     "meOblast",    "meArea",        "mePlace",        "meOrgType",     "mePersDoc",
    "meRegPlace",      "meDeathPlace", "mePersFix",    "meReasonApproved", "meReason",    "mClinDiag",
    "mPatholDiag",     "mCRO",        "mDirReasText",  "meDirReasCode",  "mPatText",      "mePatCode",
    "mMainText",       "meMainCode",  "meInjType",     "meInjCode",      "meRespons"};

/// A registered person with a registration card, and a death-cause card on the backend.
struct OpenDeathCard : RegisteredPersonCard<entry::TfDeathCard> {
    // The card opens on the shared PersonId and RegistrationId, with SnapshotOrder as the control
    // list that pagesHoldTheirControls and saveAndLoad also walk.
    explicit OpenDeathCard(const QString& backend) : RegisteredPersonCard(backend, PersonId, RegistrationId, SnapshotOrder) {}

    // Focus is set before Space so the key acts on this box as a registrar's Space would; ticking
    // the same box twice returns it to its first state, which newCardStartsFromThePerson relies
    // on.
    void tick(const QString& name) const
    {
        control(name)->setFocus();
        QTest::keyClick(control(name), Qt::Key_Space);
    }
    // mid(1, size - 2) keeps the second through the next-to-last value, so a six-value row gives
    // four; saveAndLoad and cancelRestoresEveryKindOfControl compare only these kept values across
    // a reopen or a cancel.
    QList<QVariantList> workRows(const QString& table) const
    {
        QList<QVariantList> result;
        for (const QVariantList& row : database.data->workRows(entry::workTable(table)))
            result << row.mid(1, row.size() - 2);  // without the row number and the identifier
        return result;
    }
    /// Everything a complete form holds but its grids, typed key by key.
    void fillFields() const
    {
        // chbPathol is among the three boxes ticked here, and saveAndLoad expects the
        // pathology-protocol column of the stored record to read 1.
        tick(QStringLiteral("chbMedDeathCert"));
        tick(QStringLiteral("chbPathol"));
        tick(QStringLiteral("chbOther"));
        // Dates are typed as bare digits into masked edits: 03042005 is the examination date
        // 03.04.2005 that openSaved(2005, 4, 3) later reopens the document by.
        type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        type(QStringLiteral("meCardNumb"), QStringLiteral("12345"));
        // Death date 28.02.2005; saveAndLoad expects the VIII.4 row dated year 2005, month 2, day
        // 28 from it, and editAndSaveAgain retypes it.
        type(QStringLiteral("meDeathDate"), QStringLiteral("28022005"));
        // Oblast and place make up the residence address; checks treats a blank region or place as
        // a missing address.
        type(QStringLiteral("meOblast"), QStringLiteral("Брянская"));
        type(QStringLiteral("meArea"), QStringLiteral("Новозыбковский"));
        type(QStringLiteral("mePlace"), QStringLiteral("Ёлкино"));
        type(QStringLiteral("meOrgType"), QStringLiteral("3"));
        type(QStringLiteral("mePersDoc"), QStringLiteral("1"));
        type(QStringLiteral("meRegPlace"), QStringLiteral("2"));
        type(QStringLiteral("meDeathPlace"), QStringLiteral("1"));
        type(QStringLiteral("mePersFix"), QStringLiteral("3"));
        type(QStringLiteral("meReasonApproved"), QStringLiteral("4"));
        type(QStringLiteral("meReason"), QStringLiteral("10"));
        type(QStringLiteral("mClinDiag"), QStringLiteral("Ишемическая болезнь сердца"));
        type(QStringLiteral("mPatholDiag"), QStringLiteral("Острый инфаркт, ёмкость снижена"));
        type(QStringLiteral("mCRO"), QStringLiteral("Запись № 12 от 01.03.2005"));
        type(QStringLiteral("mDirReasText"), QStringLiteral("Отёк лёгких"));
        // Codes are typed in lower case; saveAndLoad expects them stored and shown in upper case,
        // so j81 becomes J81 and i25.1 becomes I25.1.
        type(QStringLiteral("meDirReasCode"), QStringLiteral("j81"));
        type(QStringLiteral("mPatText"), QStringLiteral("Острый инфаркт миокарда"));
        type(QStringLiteral("mePatCode"), QStringLiteral("i21.9"));
        type(QStringLiteral("mMainText"), QStringLiteral("Хроническая ишемическая болезнь"));
        type(QStringLiteral("meMainCode"), QStringLiteral("i25.1"));
        // Injury type 2 with code t71; saveAndLoad expects exactly one disease row of subtype 10
        // coded T71, and editAndSaveAgain changes the type to 5.
        type(QStringLiteral("meInjType"), QStringLiteral("2"));
        type(QStringLiteral("meInjCode"), QStringLiteral("t71"));
        type(QStringLiteral("meRespons"), QStringLiteral("Щукин Ё.Ё."));
    }
    /// A complete form with two rows in section VII (one dated by its year alone) and one in VIII.4.
    void fill() const
    {
        fillFields();
        // The second row's date starts with four spaces in place of day and month, so only the
        // year 2001 is typed; saveAndLoad expects NULL month and day and the grid to show ".
        // .2001".
        typeRows("dbgDiags6", {{"Сахарный диабет", "e11", "05061999"}, {"Гипертония ёё", "i10", "    2001"}});
        // VIII.4 rows have no date column; saveAndLoad expects them stored with the death date.
        typeRows("dbgDiags4", {{"Ожирение", "e66"}});
    }
};

// After fill and a save this count is 10, the sum saveAndLoad spells out: six single sections, two
// VII rows, one VIII.4 row and the injury.
const QString DiseaseRows = QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\"");

/// Deletes a grid's first row as a registrar does: a click on it, Ctrl+Del, yes.
void removeFirstRow(entry::CardGrid* grid)
{
    // Column 1 is clicked because column 0 is StrNum (see gridColumns); the click makes row 0
    // current before Ctrl+Del acts on it.
    input::clickCell(grid, 0, 1);
    input::press(Qt::Key_Delete, Qt::ControlModifier);
}

} // namespace

// Each private slot is one QTest case; a slot with a _data twin runs once per data row, and QFETCH
// reads that row's values by column name.
class TestDeathCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Checks the layout of a new card on one backend, since layout does not depend on the
    // database.
    void pagesHoldTheirControls()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        QCOMPARE(pages.size(), 4);
        for (const entry::CardPage* page : pages) {
            // Only direct children are checked because geometry() is relative to the parent; a
            // grandchild's rectangle is in another widget's coordinates and would not compare with
            // page->rect().
            for (const QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                QVERIFY2(page->rect().contains(child->geometry()),
                         qPrintable(page->objectName() + QLatin1Char(' ') + child->objectName()));
            // heightForWidth gives the height a word-wrapped label needs at its current width; a
            // larger value than the actual height means the bottom of the text is cut off.
            for (const QLabel* label : page->findChildren<QLabel*>())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
        }
        // Every name in SnapshotOrder must resolve to a control, or the snapshot comparisons in
        // other tests would compare missing controls.
        for (const QString& name : SnapshotOrder)
            QVERIFY2(open.control(name), qPrintable(name));
        // Sections are numbered 1 to 9; section 0 must not exist, which catches an off-by-one
        // numbering.
        QVERIFY(!open.card->hasSection(0));
        for (int section = 1; section <= 9; ++section)
            QVERIFY(open.card->hasSection(section));
    }

    void newCardStartsFromThePerson()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        // A new card is prefilled from the registration and person; the registration number is
        // trimmed because the field may show padding around 4242, and the birth date shows as
        // dd.MM.yyyy.
        QCOMPARE(open.shown("meOrgCode"), QStringLiteral("12345678"));
        QCOMPARE(open.shown("meRegCard").trimmed(), QStringLiteral("4242"));
        QCOMPARE(open.shown("meSurname"), QStringLiteral("Ёлкина-Щукина"));
        QCOMPARE(open.shown("meBirthDate"), QStringLiteral("17.05.1960"));
        QCOMPARE(open.shown("meSex"), QStringLiteral("2"));
        // Prefilled values do not count as an edit, so a fresh card starts unmodified and can
        // close without a question.
        QVERIFY(!open.card->isModified());
        // The window title carries the surname with an initial, the organisation code and the
        // registration number.
        QVERIFY2(open.card->windowTitle().contains(QStringLiteral("Ёлкина-Щукина А")), qPrintable(open.card->windowTitle()));
        QVERIFY2(open.card->windowTitle().contains(QStringLiteral("ОКПО 12345678 Рег. номер 4242")),
                 qPrintable(open.card->windowTitle()));
        // isModified must drop back to false once the box returns to its first state; a flag that
        // stayed set after any change would fail at the second tick.
        open.tick(QStringLiteral("chbForens"));
        QVERIFY(open.card->isModified());
        open.tick(QStringLiteral("chbForens"));
        QVERIFY(!open.card->isModified());
    }

    void saveAndLoad_data() { addBackendData(); }

    void saveAndLoad()
    {
        QFETCH(QString, backend);
        OpenDeathCard open(backend);
        open.openNew();
        open.fill();
        QVERIFY(open.card->isModified());
        // The prompter's messages are joined into the failure text so a refused save reports what
        // the card said.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        // A complete form must save without a single question or warning.
        QCOMPARE(open.prompter.messages, QStringList());
        QVERIFY(!open.card->isModified());
        const entry::ProgramState& state = open.database.data->state();
        // The stored record identifier must exceed 2^53 = 9007199254740992, above the range where
        // every integer is exact in a double, so it has to pass through the card and backend as a
        // 64-bit integer.
        QVERIFY(state.DeathCauseRecordId.value_or(0) > (qint64(1) << 53));
        // A successful save also updates the program state's current person with the registration
        // number and birth date.
        QCOMPARE(state.CurrentPerson.registrationNumber, std::optional<int>(4242));
        QCOMPARE(state.CurrentPerson.birthDate, QDate(1960, 5, 17));
        // Disease row identifiers come from the same range above 2^53 as the record identifier.
        QVERIFY(open.value(QStringLiteral("SELECT MIN(\"Идентификатор\") FROM \"Заболевание\"")).toLongLong()
                > (qint64(1) << 53));
        // Six single sections, two rows of VII, one of VIII.4, the injury.
        QCOMPARE(open.count(DiseaseRows), 10);
        // The injury pair becomes one disease row of subtype 10 with code T71 and detection year
        // 2005.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 10 "
                                           "AND \"Код заболевания\" = 'T71' AND \"Дата выявления Год\" = 2005")),
                 1);
        QCOMPARE(open.value(QStringLiteral("SELECT \"Использовался протокол патолого анатомического исследования\" "
                                           "FROM \"Исследование причин смерти\"")),
                 QStringLiteral("1"));
        // Exactly what was typed is stored: section VII with its own dates, VIII.4 with the death date.
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Подтип обследования\", \"Текст диагноза\", \"Код заболевания\", "
                                                   "\"Дата выявления Год\", \"Дата выявления Месяц\", "
                                                   "\"Дата выявления День\" FROM \"Заболевание\" "
                                                   "WHERE \"Подтип обследования\" IN (4, 8) ORDER BY 1, 4"),
                                    6),
                 (QList<QStringList>{{"4", "САХАРНЫЙ ДИАБЕТ", "E11", "1999", "6", "5"},
                                     {"4", "ГИПЕРТОНИЯ ЁЁ", "I10", "2001", "NULL", "NULL"},
                                     {"8", "ОЖИРЕНИЕ", "E66", "2005", "2", "28"}}));

        // Snapshot of every control after the save; it already holds upper-cased text, e.g. typed
        // i25.1 shows I25.1, and is what the reopened card must reproduce.
        const QMap<QString, QString> typed = open.shownAll();
        QCOMPARE(typed.value("meMainCode"), QStringLiteral("I25.1"));
        QCOMPARE(typed.value("mPatholDiag"), QStringLiteral("ОСТРЫЙ ИНФАРКТ, ЁМКОСТЬ СНИЖЕНА"));
        // The VII work rows are taken before the reopen to show that openSaved rebuilds the same
        // rows from the stored data.
        const QList<QVariantList> earlier = open.workRows(entry::work::Diags6);
        // Reopens the stored document by its examination date, 3 April 2005.
        open.openSaved(2005, 4, 3);
        const QMap<QString, QString> loaded = open.shownAll();
        // Comparing "name=value" strings makes a mismatch report name the control that differs.
        for (const QString& name : SnapshotOrder)
            QCOMPARE(name + QLatin1Char('=') + loaded.value(name), name + QLatin1Char('=') + typed.value(name));
        QCOMPARE(open.card->loadedDate(), (entry::ExaminationDate{2005, 4, 3}));
        // Guards the comparison below, which two empty lists would also pass.
        QCOMPARE(earlier.size(), 2);
        QCOMPARE(open.workRows(entry::work::Diags6), earlier);
        // Reopened, the grids show what was typed.
        QCOMPARE(shownRows(open.grid("dbgDiags6")), (QList<QStringList>{{"1", "САХАРНЫЙ ДИАБЕТ", "E11", "05.06.1999"},
                                                                        {"2", "ГИПЕРТОНИЯ ЁЁ", "I10", ".  .2001"}}));
        QCOMPARE(shownRows(open.grid("dbgDiags4")), (QList<QStringList>{{"1", "ОЖИРЕНИЕ", "E66"}}));
        // Loading a stored document does not count as an edit.
        QVERIFY(!open.card->isModified());
    }

    // Each backend runs twice, once with Return and once with Tab between cells, since both keys
    // must move to the next cell the same way.
    void diagnosesTypedIntoTheGrids_data()
    {
        addBackendColumn();
        QTest::addColumn<int>("separator");
        for (const QString& backend : backendNames()) {
            QTest::newRow(qPrintable(backend + QStringLiteral(": Enter between cells"))) << backend << int(Qt::Key_Return);
            QTest::newRow(qPrintable(backend + QStringLiteral(": Tab between cells"))) << backend << int(Qt::Key_Tab);
        }
    }

    void diagnosesTypedIntoTheGrids()
    {
        QFETCH(QString, backend);
        QFETCH(int, separator);
        OpenDeathCard open(backend);
        open.openNew();
        // The single fields are filled so the save passes its checks and only the grid rows vary.
        open.fillFields();
        // Text only, code only, both with a day-less date; a text as long as a sentence.
        open.typeRows("dbgDiags6",
                      {{"Хронический бронхит, ёмкость лёгких снижена", "", "  031998"}, {"", "j45", ""},
                       {"Язва желудка", "k25.9", "  .  .1990"}},
                      separator);
        // A VIII.4 row holding only a code is still stored; both VIII.4 rows take the death date
        // 28.02.2005.
        open.typeRows("dbgDiags4", {{"Ожирение II степени", "e66.0"}, {"", "z72.0"}}, separator);
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        // Ordering by identifier checks that rows are stored in the order typed. "  031998" leaves
        // the day blank and gives month 3 of 1998 with NULL day; "  .  .1990" keeps the year
        // alone; an empty text or code cell is stored as NULL.
        QCOMPARE(open.database.rows(QStringLiteral("SELECT \"Подтип обследования\", \"Текст диагноза\", \"Код заболевания\", "
                                                   "\"Дата выявления Год\", \"Дата выявления Месяц\", "
                                                   "\"Дата выявления День\" FROM \"Заболевание\" "
                                                   "WHERE \"Подтип обследования\" IN (4, 8) ORDER BY \"Идентификатор\""),
                                    6),
                 (QList<QStringList>{{"4", "ХРОНИЧЕСКИЙ БРОНХИТ, ЁМКОСТЬ ЛЁГКИХ СНИЖЕНА", "NULL", "1998", "3", "NULL"},
                                     {"4", "NULL", "J45", "NULL", "NULL", "NULL"},
                                     {"4", "ЯЗВА ЖЕЛУДКА", "K25.9", "1990", "NULL", "NULL"},
                                     {"8", "ОЖИРЕНИЕ II СТЕПЕНИ", "E66.0", "2005", "2", "28"},
                                     {"8", "NULL", "Z72.0", "2005", "2", "28"}}));
    }

    // A VII row that has a date but neither text nor code is a gross error: the save is refused
    // with one message naming row 2, no disease row is written and the card stays modified.
    void dateAloneFailsTheSave()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.fillFields();
        // Row 1 has text and code but no date, which is allowed; only row 2 is at fault.
        open.typeRows("dbgDiags6", {{"Сахарный диабет", "e11", ""}, {"", "", "01012000"}});
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ VII.\n\r\n\r"
                                            "Отладочная информация:\n\rСтрока 2: не заполнены столбцы «Диагноз» и "
                                            "«Код МКБ-10».")});
        QCOMPARE(open.count(DiseaseRows), 0);
        QVERIFY(open.card->isModified());
    }

    void gridColumns_data()
    {
        // Each row names a grid and its visible columns in display order.
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("columns");
        // The disease identifier stays with the row for the save, unseen and out of the way of Enter and Tab.
        QTest::newRow("VII") << "dbgDiags6" << QStringList{"StrNum", "DiagText", "IDC", "DiagDate"};
        // VIII.4 rows have no date column, since their date comes from the death date.
        QTest::newRow("VIII.4") << "dbgDiags4" << QStringList{"StrNum", "DiagText", "IDC"};
    }

    void gridColumns()
    {
        QFETCH(QString, grid);
        QFETCH(QStringList, columns);
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        // shownColumns lists only visible columns, so the hidden identifier must be absent from
        // both lists.
        QCOMPARE(test::shownColumns(open.card->grid(grid)), columns);
    }

    // Each row pairs an edit with a COUNT query and its expected result after a second save; the
    // add lambda repeats the row for every backend.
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
        // With no edit the resave must neither duplicate nor drop rows: still 10, as after the
        // first save.
        add("nothing changed keeps every row", "none", "SELECT COUNT(*) FROM \"Заболевание\"", 10);
        add("one record", "none", "SELECT COUNT(*) FROM \"Исследование причин смерти\"", 1);
        // A new death date 31.12.2004 redates 8 of the 10 disease rows, all but the two VII rows,
        // which keep their typed dates.
        add("a new death date dates every cause", "death date",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата выявления Год\" = 2004 AND \"Дата выявления Месяц\" = 12", 8);
        add("VII keeps its own dates", "death date",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 4 AND \"Дата выявления Год\" = 1999", 1);
        // Changing the injury type from 2 to 5 must move the T71 row from subtype 10 to subtype
        // 13, leaving none under 10.
        add("injury 2 to 5 drops subtype 10", "injury",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 10", 0);
        add("injury 2 to 5 writes subtype 13", "injury",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 13 AND \"Код заболевания\" = 'T71'", 1);
        // Clearing the clinical diagnosis memo removes its subtype 1 row rather than storing an
        // empty text.
        add("a cleared memo drops its row", "clinical",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 1", 0);
        // Retyping the main cause code leaves one subtype 7 row with the new code, not a second
        // row beside the old one.
        add("an edited code is updated in place", "code",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 7 AND \"Код заболевания\" = 'I25.9'", 1);
        // Changing the examination date to 2006 moves the one type 5 document, leaves none under
        // 2005, carries all 10 disease rows along and keeps a single record.
        add("a new date keeps one document", "exam date",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 5 AND \"Дата обследования Год\" = 2006", 1);
        add("a new date leaves nothing under the old one", "exam date",
            "SELECT COUNT(*) FROM \"Обследование\" WHERE \"Тип обследования\" = 5 AND \"Дата обследования Год\" = 2005", 0);
        add("a new date moves every diagnosis", "exam date",
            "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата обследования Год\" = 2006", 10);
        add("a new date keeps one record", "exam date", "SELECT COUNT(*) FROM \"Исследование причин смерти\"", 1);
        // Deleting the first VII row leaves 1 of the 2 saved rows.
        add("a removed VII row is gone", "grid", "SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Подтип обследования\" = 4", 1);
    }

    void editAndSaveAgain()
    {
        QFETCH(QString, backend);
        QFETCH(QString, edit);
        QFETCH(QString, countSql);
        QFETCH(int, count);
        OpenDeathCard open(backend);
        open.openNew();
        open.fill();
        QVERIFY(open.card->SaveCard());

        // Reopening first makes the edit below act on a stored document, so the second save
        // updates rather than inserts.
        open.openSaved(2005, 4, 3);
        // Typing from the first position overwrites what the field showed.
        const auto retype = [&](const QString& name, const QString& text) {
            // The cursor is put at position 0 so the typed digits replace the masked text from its
            // start.
            open.field(name)->setFocus();
            open.field(name)->setCursorPosition(0);
            typeText(open.field(name), text);
        };
        if (edit == QLatin1String("death date"))
            retype(QStringLiteral("meDeathDate"), QStringLiteral("31122004"));
        else if (edit == QLatin1String("injury"))
            retype(QStringLiteral("meInjType"), QStringLiteral("5"));
        else if (edit == QLatin1String("clinical"))
            open.card->memo(QStringLiteral("mClinDiag"))->clear();
        else if (edit == QLatin1String("code"))
            retype(QStringLiteral("meMainCode"), QStringLiteral("i25.9"));
        else if (edit == QLatin1String("exam date"))
            retype(QStringLiteral("meExamDate"), QStringLiteral("03042006"));
        else if (edit == QLatin1String("grid"))
            removeFirstRow(open.grid("dbgDiags6"));
        else
            open.type(QStringLiteral("meRespons"), QString());
        // The "none" branch types an empty string into meRespons, which must not mark the card
        // modified; every other edit must.
        QCOMPARE(open.card->isModified(), edit != QLatin1String("none"));
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.count(countSql), count);
        // Resaving must never add a second person row.
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")), 1);
    }

    void checks_data()
    {
        // Checks of the entries alone, with no card or database, listing each failure message
        // expected in order.
        QTest::addColumn<entry::deathcard::DeathCardEntries>("entries");
        QTest::addColumn<QStringList>("failures");
        const QString address = QStringLiteral("не указан адрес места жительства (раздел II)");
        const QString causes =
            QStringLiteral("не указан код по МКБ-10 ни непосредственной, ни основной причины смерти (раздел VIII)");
        const QString injuryCode = QStringLiteral("не указан код по МКБ-10 травмы или отравления (раздел VIII)");
        const QString injuryKind = QStringLiteral("не указан код вида травмы или отравления (раздел VIII)");
        const QString oblast = QStringLiteral("БРЯНСКАЯ"), place = QStringLiteral("ЁЛКИНО");
        // blankCode is five spaces, as an empty masked code field reads, and the checker treats it
        // as missing; a single space likewise counts as no injury type.
        const QString code = QStringLiteral("I25.1"), blankCode = QStringLiteral("     ");
        QTest::newRow("complete") << entry::deathcard::DeathCardEntries{oblast, place, code, code, "2", "T71"}
                                  << QStringList();
        // Either the direct or the main cause code is enough on its own.
        QTest::newRow("main cause alone suffices")
            << entry::deathcard::DeathCardEntries{oblast, place, blankCode, code, " ", blankCode} << QStringList();
        QTest::newRow("direct cause alone suffices")
            << entry::deathcard::DeathCardEntries{oblast, place, code, blankCode, " ", blankCode} << QStringList();
        QTest::newRow("no place") << entry::deathcard::DeathCardEntries{oblast, "  ", code, code, {}, {}}
                                  << QStringList{address};
        QTest::newRow("no region") << entry::deathcard::DeathCardEntries{{}, place, code, code, {}, {}}
                                   << QStringList{address};
        // Only blank cause codes give the single causes message.
        QTest::newRow("no cause code") << entry::deathcard::DeathCardEntries{oblast, place, blankCode, blankCode, {}, {}}
                                       << QStringList{causes};
        // Injury kind and code must come together; either one alone gives its own missing-part
        // message.
        QTest::newRow("injury kind without code")
            << entry::deathcard::DeathCardEntries{oblast, place, code, code, "2", blankCode} << QStringList{injuryCode};
        QTest::newRow("injury code without kind")
            << entry::deathcard::DeathCardEntries{oblast, place, code, code, " ", "T71"} << QStringList{injuryKind};
        // Failures come in a fixed order: address, causes, injury. {} fields count as blank, and
        // only the injury-kind message appears because a code is given.
        QTest::newRow("everything at once") << entry::deathcard::DeathCardEntries{{}, {}, {}, {}, {}, "T71"}
                                            << QStringList{address, causes, injuryKind};
    }

    void checks()
    {
        QFETCH(entry::deathcard::DeathCardEntries, entries);
        QFETCH(QStringList, failures);
        // deathCardFailures returns the messages as a list; an empty list means the entries pass.
        QCOMPARE(entry::deathcard::deathCardFailures(entries), failures);
    }

    // With only the examination date and an injury code typed, the three failures are joined into
    // one message with "\n\r  - " before each, and nothing is written.
    void failedCheckShowsOneMessageAndWritesNothing()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.type(QStringLiteral("meExamDate"), QStringLiteral("03042005"));
        open.type(QStringLiteral("meInjCode"), QStringLiteral("t71"));
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages,
                 QStringList{QStringLiteral("Форма не может быть сохранена по следующим причинам:"
                                            "\n\r  - не указан адрес места жительства (раздел II)"
                                            "\n\r  - не указан код по МКБ-10 ни непосредственной, ни основной причины "
                                            "смерти (раздел VIII)"
                                            "\n\r  - не указан код вида травмы или отравления (раздел VIII)")});
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Исследование причин смерти\"")), 0);
        // A refused save leaves the card modified so the typed data are not lost.
        QVERIFY(open.card->isModified());
    }

    void failedSaveChangesNothing_data() { addBackendData(); }

    void failedSaveChangesNothing()
    {
        QFETCH(QString, backend);
        OpenDeathCard open(backend);
        open.openNew();
        open.fill();
        // The database refuses 30 February as a filling date, after the record was written.
        open.field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("30.02.2005"));
        // The refusal comes after the record was written, so the checks below show the whole save
        // undone: no record, no disease rows and no record identifier in program state.
        QVERIFY(!open.card->SaveCard());
        // Exactly one message, naming the sections in question and carrying the debug text of the
        // bad date.
        QCOMPARE(open.prompter.messages.size(), 1);
        QVERIFY2(open.prompter.messages.at(0).startsWith(
                     QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В ОДНОМ ИЗ РАЗДЕЛОВ: II, IX.")),
                 qPrintable(open.prompter.messages.at(0)));
        QVERIFY(open.prompter.messages.at(0).contains(QStringLiteral("Дата заполнения: неверная дата")));
        QVERIFY(!open.database.data->state().DeathCauseRecordId);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Исследование причин смерти\"")), 0);
        QCOMPARE(open.count(DiseaseRows), 0);
        QVERIFY(open.card->isModified());

        // Corrected, the same card saves with a fresh identifier.
        open.field(QStringLiteral("meExamDate"))->setFieldText(QStringLiteral("03.04.2005"));
        // After the correction the same card saves, and program state holds the new record
        // identifier.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QVERIFY(open.database.data->state().DeathCauseRecordId);

        // A stored card refused on a later step keeps every stored row.
        open.openSaved(2005, 4, 3);
        // Clearing a memo would delete its row and a bad death date would redate the others; after
        // the refusal all 10 rows and the 8 rows dated 28.02.2005 must remain.
        open.card->memo(QStringLiteral("mClinDiag"))->clear();
        open.field(QStringLiteral("meDeathDate"))->setFieldText(QStringLiteral("30.02.2005"));
        // Earlier messages are cleared so value(0) is this save's message; value gives an empty
        // string if none came.
        open.prompter.messages.clear();
        QVERIFY(!open.card->SaveCard());
        QVERIFY2(open.prompter.messages.value(0).startsWith(
                     QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В ОДНОМ ИЗ РАЗДЕЛОВ: II, VIII.")),
                 qPrintable(open.prompter.messages.value(0)));
        QCOMPARE(open.count(DiseaseRows), 10);
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Заболевание\" WHERE \"Дата выявления Год\" = 2005 "
                                           "AND \"Дата выявления Месяц\" = 2 AND \"Дата выявления День\" = 28")),
                 8);
        QVERIFY(open.database.data->state().DeathCauseRecordId);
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
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        // Typing a maiden name changes section 2 personal data, which must raise the warning
        // before anything is written.
        open.type(QStringLiteral("meMaidenName"), QStringLiteral("Щукина"));
        // The answer is set before SaveCard, and the save is expected to succeed exactly when the
        // answer is yes.
        open.prompter.answer = answer;
        QCOMPARE(open.card->SaveCard(), answer);
        QCOMPARE(open.prompter.messages, QStringList{PersonalDataWarning});
        QCOMPARE(open.count(QStringLiteral("SELECT COUNT(*) FROM \"Исследование причин смерти\"")), answer ? 1 : 0);
        // The maiden name is stored upper case only after a yes; the surname keeps its fixture
        // value either way.
        QCOMPARE(open.value(QStringLiteral("SELECT \"Прежняя фамилия\" FROM \"Человек\"")),
                 answer ? QStringLiteral("ЩУКИНА") : QString());
        QCOMPARE(open.value(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")), QStringLiteral("Ёлкина-Щукина"));
    }

    void identificationFollowsTheRegistrationRight()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        // The registration-card right is turned off before openNew, so the card opens under it.
        open.database.data->state().EditRights.registrationCard = false;
        open.openNew();
        // Every identification field is disabled, while fields of the death sections, such as the
        // death date, stay editable.
        for (const char* name : {"meOrgCode", "meRegCard", "meSurname", "meMaidenName", "meFirstName", "mePatronymic",
                                 "meSex", "meBirthDate"})
            QVERIFY2(!open.field(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(open.field(QStringLiteral("meDeathDate"))->isEnabled());
        open.fill();
        // The save still succeeds and leaves the person's surname and registration number as the
        // fixture had them.
        QVERIFY2(open.card->SaveCard(), qPrintable(open.prompter.messages.join(QLatin1Char('|'))));
        QCOMPARE(open.value(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")), QStringLiteral("Ёлкина-Щукина"));
        QCOMPARE(open.value(QStringLiteral("SELECT \"Регистрационный номер\" FROM \"Учёт\"")), QStringLiteral("4242"));
    }

    void cancelRestoresEveryKindOfControl()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        QVERIFY(open.card->SaveCard());
        open.openSaved(2005, 4, 3);
        const QMap<QString, QString> loaded = open.shownAll();
        const QList<QVariantList> earlier = open.workRows(entry::work::Diags6);

        // One edit of each control kind: chbCRO ticked, chbPathol (ticked by fill) unticked, text
        // appended to a memo, a row added to the VII grid.
        open.tick(QStringLiteral("chbCRO"));
        open.tick(QStringLiteral("chbPathol"));
        open.type(QStringLiteral("mCRO"), QStringLiteral(" ё"));
        open.typeRows("dbgDiags6", {{"Ёще один", "a00", ""}});
        QVERIFY(open.card->isModified());
        // Cancel asks exactly one question, after which every control, the VII work rows and the
        // modified flag must be back as loaded.
        open.card->tbCancelClick();
        QCOMPARE(open.prompter.messages, QStringList{QStringLiteral("Отменить внесённые изменения?")});
        QCOMPARE(open.shownAll(), loaded);
        QCOMPARE(open.workRows(entry::work::Diags6), earlier);
        QVERIFY(!open.card->isModified());
    }

    void notEditableCannotSave()
    {
        OpenDeathCard open(QStringLiteral("sqlite"));
        open.openNew();
        open.fill();
        QVERIFY(open.card->SaveCard());
        const int rows = open.count(DiseaseRows);

        // The document is reopened with the last argument false; an edit still marks the card
        // modified, but Save is disabled while Cancel is not.
        open.openSaved(2005, 4, 3, false);
        open.card->memo(QStringLiteral("mClinDiag"))->clear();
        QVERIFY(open.card->isModified());
        QVERIFY(!open.card->findChild<QToolButton*>(QStringLiteral("tbSave"))->isEnabled());
        QVERIFY(open.card->findChild<QToolButton*>(QStringLiteral("tbCancel"))->isEnabled());
        // Ctrl+Alt+S must neither save nor raise a message on this card.
        pressKey(open.card.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(open.prompter.messages, QStringList());
        // Closing the modified card must not ask the save question, and the disease row count
        // stays as before.
        open.card->close();
        QCOMPARE(open.prompter.messages, QStringList());
        QCOMPARE(open.count(DiseaseRows), rows);
    }
};

// QTEST_MAIN starts a QApplication for the card's widgets and runs every private slot.
QTEST_MAIN(TestDeathCard)
#include "tst_deathcard.moc"
