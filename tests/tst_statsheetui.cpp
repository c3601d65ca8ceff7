/*
 * Drives the statistics-sheet dialogs through simulated mouse clicks and keystrokes, and checks
 * what each dialog enables and which values it reports back. Single dialogs are built and shown
 * directly. The whole run is driven by a UserSession whose timer watches the active modal window
 * and plays a queue of Step entries; each entry waits for a window of a given type before acting
 * on it. The list must follow the order in which the session opens and closes its windows, because
 * a step only fires once its window is the active modal one. After the run the test checks the
 * database, the written table and the recorded messages.
 */
#include "Form15Fixture.h"
#include "KeyTyping.h"
#include "RecordingPrompter.h"
#include "TestDatabases.h"

#include "CriteriaDialog.h"
#include "HeaderDialog.h"
#include "FormParameters.h"
#include "MedstatDialog.h"
#include "StatSheetSession.h"
#include "WaitWindow.h"
#include "core/Error.h"
#include "db/Database.h"
#include "report/ui/ReportPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tolma;
using namespace tolma::statsheet;
using test::child;

namespace {

// Clicks near the left edge so the edit takes focus the way a user's click gives it. Home then
// puts the caret at the first position, wherever the click landed, before the text is typed.
void focusAndType(QWidget& window, const char* name, const QString& text)
{
    QLineEdit* edit = child<QLineEdit>(window, name);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Home);
    test::typeIntoFocus(text);
}

// Clicks 8 pixels in from the left edge at half height, a point that lies inside even a narrow
// widget. The click goes through the event system, so enabled state and focus rules apply as they
// would for a user.
void click(QWidget& window, const char* name)
{
    QWidget* target = child<QWidget>(window, name);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(8, target->height() / 2));
}

/// What a user does next, once the window it needs is the active modal one.
struct Step {
    // Checked against the active modal widget on each timer tick; the step waits until this
    // returns true.
    std::function<bool(QWidget*)> ready;
    // Acts on that same window. It may block in a nested event loop of a window it opens.
    std::function<void(QWidget*)> act;
};

// Builds a readiness test that matches only a visible window for which qobject_cast to T succeeds,
// so a hidden dialog from an earlier step is not taken for the next one.
template <typename T>
std::function<bool(QWidget*)> showing()
{
    return [](QWidget* window) { return qobject_cast<T*>(window) && window->isVisible(); };
}

/// Plays the steps from the event loops of the modal windows; returns how many were left undone.
class UserSession : public QObject {
public:
    // A tick does nothing while no modal window is active or the first step is not ready. A ready
    // step is taken off the list before it runs, so it cannot fire twice even if its window stays
    // on top.
    explicit UserSession(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* window = QApplication::activeModalWidget();
            if (m_steps.isEmpty() || !window || !m_steps.first().ready(window))
                return;
            // The action may open a window of its own and wait in it: it runs
            // outside this tick, so the next steps keep coming.
            QTimer::singleShot(0, window, [act = m_steps.takeFirst().act, window] { act(window); });
        });
        // Polls every 20 ms for as long as the object lives. The polling goes on inside nested
        // modal loops, because those loops still deliver timer events.
        m_timer.start(20);
    }
    // Steps still waiting. Zero after a run means every expected window appeared, in the expected
    // order.
    qsizetype left() const { return m_steps.size(); }

private:
    QList<Step> m_steps;
    QTimer m_timer;
};

} // namespace

class TestStatSheetUi : public QObject {
    Q_OBJECT

private slots:
    void criteriaAsTyped()
    {
        // Two organisations are offered, with ids 7 and 8. The filters are ticked and filled by
        // mouse and keys, then read back.
        CriteriaDialog dialog({{QStringLiteral("ГБУЗ «Ёлкинская ЦРБ»"), 7}, {QStringLiteral("ЦРБ Щукино"), 8}}, nullptr);
        int prepared = 0;
        dialog.setPrepare([&] { ++prepared; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* prepare = child<QToolButton>(dialog, "tbGetList");
        QVERIFY(prepare->isEnabled());

        // After this click the list button and the region edit are both disabled, and Return must
        // not reach the prepare callback, so prepared stays 0.
        click(dialog, "chbPlaceName");
        QVERIFY(!prepare->isEnabled());
        QVERIFY(!child<QLineEdit>(dialog, "meLastOblast")->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(prepared, 0);

        click(dialog, "chbSex");
        auto* sex = child<QComboBox>(dialog, "cbSex");
        sex->setFocus();
        // End picks the last sex entry, which the criteria later report as 2.
        QTest::keyClick(sex, Qt::Key_End);
        // The second click on this box makes the region edit usable again for typing.
        click(dialog, "chbPlaceName");
        focusAndType(dialog, "meLastOblast", QStringLiteral("челяб"));
        click(dialog, "chbOKPO");
        focusAndType(dialog, "meOKPO", QStringLiteral("87654321"));
        click(dialog, "chbOrg");
        auto* organisation = child<QComboBox>(dialog, "cbOrg");
        organisation->setFocus();
        // End picks the last organisation, index 1, whose id is 8.
        QTest::keyClick(organisation, Qt::Key_End);
        // The arrows move between the fields, as Tab does.
        QTest::keyClick(organisation, Qt::Key_Down);
        QVERIFY(!organisation->hasFocus());
        // Down moved the focus away instead of changing the choice, so the index is still 1.
        QCOMPARE(organisation->currentIndex(), 1);
        // Enter on whichever field now has focus accepts the filters exactly once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(prepared, 1);

        const Criteria criteria = dialog.criteria();
        QVERIFY(criteria.bySex);
        QCOMPARE(criteria.sex, 2);
        // The typed region comes back upper-cased with a trailing % appended: челяб gives ЧЕЛЯБ%.
        QCOMPARE(criteria.region, QStringLiteral("ЧЕЛЯБ%"));
        QCOMPARE(criteria.okpo, QStringLiteral("87654321"));
        QVERIFY(criteria.byOrganisation);
        QCOMPARE(criteria.organisation, qint64(8));
        const ParameterValues parameters = criteria.parameters();
        // Parameter 10 carries the same pattern as criteria.region.
        QCOMPARE(parameters.at(10), (std::pair<int, QString>{25, QStringLiteral("ЧЕЛЯБ%")}));

        // Escape still closes the dialog as rejected after a successful prepare.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    void headerAsTyped()
    {
        HeaderDialog dialog(nullptr);
        // Starts from a header built from no parameters plus a fixed date, then fills the fields
        // one by one while watching the forward button.
        dialog.setHeader(FormHeader::fromParameters({}, QDate(2021, 3, 5)));
        int next = 0;
        dialog.setNext([&] { ++next; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* print = child<QToolButton>(dialog, "ANext");
        // With the required fields still empty the forward button is disabled.
        QVERIFY(!print->isEnabled());
        focusAndType(dialog, "Memo1", QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна"));
        focusAndType(dialog, "Memo2", QStringLiteral("г. Клинцы, ул. Ёлочная, 1"));
        focusAndType(dialog, "MaskEdit1", QStringLiteral("12345678"));
        focusAndType(dialog, "Edit7", QStringLiteral("Главный врач"));
        focusAndType(dialog, "Edit8", QStringLiteral("Щукин Ё.Ф."));
        focusAndType(dialog, "Edit9", QStringLiteral("8 (48336) 1-23-45"));
        // Name, address, code and signatory fields alone do not enable it.
        QVERIFY(!print->isEnabled());
        focusAndType(dialog, "Edit1", QStringLiteral("crb@example.ru"));
        // The email field is the last one needed for the button to enable.
        QVERIFY(print->isEnabled());
        focusAndType(dialog, "Edit3", QStringLiteral("ОКВЭД"));
        // A value in Edit3 without one in Edit4 disables the button again; the two are expected
        // together.
        QVERIFY(!print->isEnabled());
        focusAndType(dialog, "Edit4", QStringLiteral("86.10"));
        QVERIFY(print->isEnabled());
        click(dialog, "ANext");
        QCOMPARE(next, 1);

        const FormHeader header = dialog.header();
        QCOMPARE(header.organisationName, QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна"));
        QCOMPARE(header.okpo, QStringLiteral("12345678"));
        QCOMPARE(header.email, QStringLiteral("crb@example.ru"));
        // The report year is expected to be one below the formation year, and both come from the
        // date given to fromParameters.
        QCOMPARE(header.reportYear, QStringLiteral("2020"));
        QCOMPARE(header.formationYear, QStringLiteral("2021"));
        QCOMPARE(header.date, QStringLiteral("05.03.2021"));
        // An empty faults() means the filled header passes its own checks.
        QVERIFY(header.faults().isEmpty());
    }

    void medstatFileChoice()
    {
        QTemporaryDir folder;
        int exports = 0;
        // Opens the export dialog in the mode that shows MaskEdit1, with no file name given, and
        // checks how proposed and typed names drive the export button.
        MedstatDialog dialog(true, folder.path(), QString(), QStringLiteral("4501"), QStringLiteral("2017"),
                             [&](const QString&, const QString&) { ++exports; return false; }, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // No code has been typed yet, so no file name is proposed.
        QVERIFY(dialog.fileName().isEmpty());
        focusAndType(dialog, "MaskEdit1", QStringLiteral("123456"));
        // The proposed name keeps the last four of the six typed digits and sits in the given
        // folder: 123456 gives 3456.DBF.
        QCOMPARE(dialog.fileName(), QDir(folder.path()).filePath(QStringLiteral("3456.DBF")));
        QVERIFY(child<QWidget>(dialog, "bbDump")->isEnabled());

        auto* file = child<QLineEdit>(dialog, "leFileName");
        // A .dbf name is accepted in lower case as well. A .txt name is not, and a .DBF inside a
        // folder that does not exist also leaves export disabled.
        const QList<std::pair<QString, bool>> names{{folder.filePath(QStringLiteral("форма.dbf")), true},
                                                    {folder.filePath(QStringLiteral("форма.txt")), false},
                                                    {folder.filePath(QStringLiteral("нет/форма.DBF")), false}};
        for (const auto& [name, enabled] : names) {
            // Select-all followed by Delete clears the edit through key events, so the button
            // state updates as it would for a user.
            file->selectAll();
            file->setFocus();
            QTest::keyClick(file, Qt::Key_Delete);
            test::typeIntoFocus(name);
            QCOMPARE(child<QWidget>(dialog, "bbDump")->isEnabled(), enabled);
        }
    }

    // One row per backend the fixtures can build.
    void wholeCall_data() { test::addBackendData(); }
    void wholeCall()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        test::fillForm15Registry(*db);
        // Adds a codifier row with the code 1234564501 and the fixture's centre, alongside the
        // form-15 registry data.
        db->exec(QStringLiteral("INSERT INTO \"ФС Кодификатор\" VALUES ('1234564501', :centre)"),
                 {{QStringLiteral("centre"), test::FixtureCentre}});
        // Collects the messages shown during the run; the check after the run reads them back.
        test::RecordingPrompter prompter;
        QTemporaryDir folder;
        // This path is typed into the export dialog, and the file is checked for after the run.
        const QString table = folder.filePath(QStringLiteral("3456.DBF"));
        int previews = 0;
        // Steps in the order the session opens its windows: criteria, header, preview, export,
        // then back out through preview, header and criteria. Escape on the criteria dialog is
        // what ends the run.
        UserSession user({
            {showing<CriteriaDialog>(), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
            {showing<HeaderDialog>(),
             [](QWidget* w) {
                 focusAndType(*w, "Memo1", QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна"));
                 focusAndType(*w, "Memo2", QStringLiteral("г. Клинцы, ул. Ёлочная, 1"));
                 focusAndType(*w, "MaskEdit1", QStringLiteral("12345678"));
                 focusAndType(*w, "Edit7", QStringLiteral("Главный врач"));
                 focusAndType(*w, "Edit8", QStringLiteral("Щукин Ё.Ф."));
                 focusAndType(*w, "Edit9", QStringLiteral("1-23-45"));
                 focusAndType(*w, "Edit1", QStringLiteral("crb@example.ru"));
                 focusAndType(*w, "MaskEdit2", QStringLiteral("2020"));
                 focusAndType(*w, "MaskEdit3", QStringLiteral("2021"));
                 focusAndType(*w, "MaskEdit4", QStringLiteral("05032021"));
                 click(*w, "ANext");
             }},
            {showing<report::ReportPreview>(),
             [&](QWidget* w) {
                 ++previews;
                 // The export is reached through the preview's action rather than a button.
                 w->findChild<QAction*>(QStringLiteral("actMedstat"))->trigger();
             }},
            {showing<MedstatDialog>(),
             [&](QWidget* w) {
                 focusAndType(*w, "MaskEdit1", QStringLiteral("123456"));
                 auto* file = child<QLineEdit>(*w, "leFileName");
                 file->setFocus();
                 file->selectAll();
                 QTest::keyClick(file, Qt::Key_Delete);
                 test::typeIntoFocus(table);
                 // After the export the session returns to the preview, which the next step closes
                 // with Escape.
                 click(*w, "bbDump");
             }},
            {showing<report::ReportPreview>(), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
            {showing<HeaderDialog>(), [](QWidget* w) { click(*w, "APrev"); }},
            {showing<CriteriaDialog>(), [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        });
        // Blocks until the criteria dialog is left. All user input arrives meanwhile through the
        // session's timer.
        StatSheetSession(*db, QStringLiteral(TOLMA_BIN_DIR), nullptr).run(false);

        // No steps left shows that every window came up in the expected order.
        QCOMPARE(user.left(), 0);
        QCOMPARE(previews, 1);
        QVERIFY2(prompter.messages.contains(QStringLiteral("Данные формы № 15 успешно сохранены в формате МЕДСТАТ")),
                 qPrintable(prompter.messages.join(u'|')));
        QVERIFY(QFileInfo::exists(table));
        ParameterStore store(*db);
        // The typed code and the organisation name are kept in the parameter store after the run.
        QCOMPARE(store.value(MedstatCode), QStringLiteral("123456"));
        QCOMPARE(store.value(OrganisationName), QStringLiteral("ГБУЗ «Ёлкинская ЦРБ» им. д'Артаньяна"));
        // Row 1, column 3 of the results must hold 5 for the fixture data.
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"Результат\" FROM \"ФС Результат\" WHERE \"Строка\" = 1 AND \"Колонка\" = 3"))
                     .toInt(),
                 5);
    }

    void abortIsNoticedBetweenBatches()
    {
        // Runs a job of 10 batches in a WaitWindow and presses its abort button from the event
        // loop.
        WaitWindow window(QStringLiteral("Подготовка формы № 15"), QStringLiteral("Пожалуйста, подождите."), 210, true, nullptr);
        int batches = 0;
        const bool done = window.run([&](Progress& progress) {
            progress.begin(QString(), 10);
            for (int batch = 1; batch <= 10; ++batch) {
                // The click is queued, not performed here; it can only run once update lets events
                // through.
                if (batch == 3)
                    QTimer::singleShot(0, &window, [&] { click(window, "btnAbort"); });
                // The test expects update(3) to deliver the queued click and return false, so the
                // job throws Cancelled before batch 3 is counted.
                if (!progress.update(batch))
                    throw Cancelled();
                ++batches;
            }
        });
        // run reports false for the cancelled job, and the window is hidden afterwards.
        QVERIFY(!done);
        QCOMPARE(batches, 2);
        QVERIFY(!window.isVisible());
    }

    void segmentProposesItsCode()
    {
        QTemporaryDir folder;
        // With the first argument false, the dialog proposes a name from the given code 4501 and
        // hides the digit field.
        MedstatDialog dialog(false, folder.path(), QString(), QStringLiteral("4501"), QStringLiteral("2017"),
                             [](const QString&, const QString&) { return false; }, nullptr);
        QCOMPARE(dialog.fileName(), QDir(folder.path()).filePath(QStringLiteral("4501.DBF")));
        QVERIFY(!child<QLineEdit>(dialog, "MaskEdit1")->isVisibleTo(&dialog));
    }
};

// QTEST_MAIN builds a widget application, which the dialogs need.
QTEST_MAIN(TestStatSheetUi)
#include "tst_statsheetui.moc"
