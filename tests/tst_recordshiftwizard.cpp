/*
 * Drives the record-shift wizard's pages with mouse clicks and keystrokes, as a user would, then
 * checks the database and the distribution archive it leaves behind. A test::ModalScript queues
 * one handler per expected page or dialog in order, and done() reports whether every handler ran.
 * Pages share a WizardContext carrying the database, its source and the program and documents
 * folders. A RecordingPrompter collects the messages the wizard shows, so they can be counted or
 * compared.
 */
#include "KeyTyping.h"
#include "ModalScript.h"
#include "RecordingPrompter.h"
#include "ShiftFixture.h"
#include "TestDatabases.h"

#include "PersonGrid.h"
#include "TfAboutDistr.h"
#include "TfDistribConfirm.h"
#include "TfEditList.h"
#include "TfListEditType.h"
#include "TfOrganizations.h"
#include "TfSearchParams.h"
#include "TfWelcome.h"
#include "PasswordDialog.h"
#include "admindesk/TfStart.h"
#include "archive/ZipArchive.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;
using namespace tolma::recordshift;
using namespace tolma::test::shift;

namespace {

void click(QWidget* parent, const char* name)
{
    // Widgets are found by object name. A missing or disabled one fails the test, with the name as
    // the message.
    auto* widget = parent->findChild<QWidget*>(QString::fromLatin1(name));
    QVERIFY2(widget, name);
    QVERIFY2(widget->isEnabled(), name);
    // Check boxes and radio buttons answer on their mark and text, at the left.
    const bool marked = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, marked ? QPoint(8, widget->height() / 2) : widget->rect().center());
}

void clickNext(WizardPage* page)
{
    QVERIFY(page->nextButton()->isEnabled());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
}

void clickCell(QTableWidget* grid, int row, int column)
{
    // Scrolls first, so that the cell's visual rectangle lies inside the viewport and the click
    // lands on it.
    grid->scrollToItem(grid->item(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, column)).center());
}

int rowOf(QTableWidget* grid, int column, const QString& text)
{
    // Cells without an item are skipped; -1 means no row in the column has the text.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, column) && grid->item(row, column)->text() == text)
            return row;
    return -1;
}

/// A key to the focused widget; the work it queues is done before the next
/// key, as between a registrar's keystrokes.
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
}

} // namespace

class TestRecordShiftWizard : public QObject {
    Q_OBJECT

private slots:
    // As an administrator goes: a new organisation typed into the table,
    // children assigned to it by search and one returned by hand, an adult
    // assigned by hand, then the organisation's distribution built.
    void mainPath_data() { test::addBackendData(); }
    void mainPath()
    {
        QFETCH(QString, backend);
        test::RecordingPrompter prompter;
        WizardContext context;
        auto db = segmentRegistry(backend, &context.source);
        Rows rows(*db);
        rows.person(id(0, 1), QStringLiteral("Ёлкин"));
        rows.registration(id(0, 1), id(0, 1), 12345678, 1);
        rows.person(id(0, 2), QStringLiteral("Щукин"));
        rows.registration(id(0, 2), id(0, 2), 12345678, 2);
        // Two children, aged 5 and 7 relative to today, are what the age search will pick out.
        rows.person(id(0, 3), QStringLiteral("Ёжикова"), 0, QDate::currentDate().addYears(-5));
        rows.registration(id(0, 3), id(0, 3), 12345678, 3);
        rows.person(id(0, 4), QStringLiteral("Ёжиков"), 0, QDate::currentDate().addYears(-7));
        rows.registration(id(0, 4), id(0, 4), 12345678, 4);
        QTemporaryDir program;
        QDir(program.path()).mkpath(QStringLiteral("script"));
        // The wizard's program folder gets a script subfolder holding reformWarnings192.sql,
        // copied from the build's bin directory.
        QFile::copy(QStringLiteral(TOLMA_BIN_DIR "/script/reformWarnings192.sql"),
                    QDir(program.path()).filePath(QStringLiteral("script/reformWarnings192.sql")));
        QTemporaryDir documents;
        context.programDir = program.path();
        context.documentsFolder = documents.path();

        test::ModalScript script;
        script.then<TfWelcome>([](TfWelcome* page) { clickNext(page); })
            .then<TfOrganizations>([](TfOrganizations* page) {
                QTableWidget* grid = page->grid();
                // Four rows; row 3 is filled in as a new organisation, after which the grid has
                // five.
                QCOMPARE(grid->rowCount(), 4);
                clickCell(grid, 3, 0);
                test::typeIntoFocus(QStringLiteral("Аптека «Ёлка»"));
                press(Qt::Key_Tab);
                test::typeIntoFocus(QStringLiteral("АЁ"));
                press(Qt::Key_Tab);
                // Both edit flags are set to 1; after the wizard, СОЗ * 10 + СПС is expected to
                // read 11.
                test::typeIntoFocus(QStringLiteral("1"));
                press(Qt::Key_Tab);
                test::typeIntoFocus(QStringLiteral("1"));
                // Two Returns, as in flagAboveOneIsRefused, finish the cell edit and store the
                // row.
                press(Qt::Key_Return);
                press(Qt::Key_Return);
                QCOMPARE(grid->rowCount(), 5);
                QCOMPARE(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("Аптека «Ёлка»"));
                clickNext(page);
            })
            .then<TfListEditType>([](TfListEditType* page) { clickNext(page); })
            .then<TfSearchParams>([](TfSearchParams* page) {
                // Next stays disabled until a criterion is ticked; chbAge selects the two
                // children.
                QVERIFY(!page->nextButton()->isEnabled());
                click(page, "chbAge");
                clickNext(page);
            })
            .then<TfDistribConfirm>([](TfDistribConfirm* page) {
                // Goes back instead of building. The organisations page must still have the new
                // organisation as its current row.
                click(page, "rbBack");
                clickNext(page);
            })
            .then<TfOrganizations>([](TfOrganizations* page) {
                QCOMPARE(page->grid()->item(page->grid()->currentRow(), 0)->text(), QStringLiteral("Аптека «Ёлка»"));
                clickNext(page);
            })
            .then<TfListEditType>([](TfListEditType* page) {
                click(page, "rbByHand");
                clickNext(page);
            })
            .then<TfEditList>([](TfEditList* page) {
                PersonGrid* segment = page->segmentGrid();
                PersonGrid* organisation = page->organisationGrid();
                // The segment shows the two adults, and the organisation shows the two children
                // moved by the age search.
                QCOMPARE(segment->rowCount(), 2);
                QCOMPARE(organisation->rowCount(), 2);
                clickCell(segment, rowOf(segment, 3, QStringLiteral("Ёлкин")), 3);
                click(page, "bbToOrg");
                QCOMPARE(organisation->rowCount(), 3);
                clickCell(organisation, rowOf(organisation, 3, QStringLiteral("Ёжиков")), 3);
                // Returning Ёжиков leaves two persons on each side again.
                click(page, "bbToRC");
                QCOMPARE(segment->rowCount(), 2);
                QCOMPARE(organisation->rowCount(), 2);
                clickNext(page);
            })
            .then<TfDistribConfirm>([](TfDistribConfirm* page) { clickNext(page); })
            .then<PasswordDialog>([](PasswordDialog* dialog) {
                auto* first = dialog->findChild<QLineEdit*>(QStringLiteral("lePassword"));
                QTest::mouseClick(first, Qt::LeftButton);
                test::typeIntoFocus(QStringLiteral("Ёлка 2026"));
                QTest::mouseClick(dialog->findChild<QLineEdit*>(QStringLiteral("lePasswordAgain")), Qt::LeftButton);
                test::typeIntoFocus(QStringLiteral("Ёлка 2026"));
                // The same password is typed into both fields; it later opens the archive.
                click(dialog, "bbOk");
            })
            .then<TfAboutDistr>([](TfAboutDistr* page) { QTest::mouseClick(page->cancelButton(), Qt::LeftButton); });

        TfWelcome welcome(context, nullptr);
        ui::runModal(welcome);
        QVERIFY2(script.done(), "the wizard did not show every page");
        // The single expected message is the warning; any other prompt would make the count
        // differ.
        QCOMPARE(prompter.messages.size(), 1);  // the warning only
        // Releases the connection the wizard kept in the context before the checks read through
        // db.
        context.db.reset();

        QCOMPARE(single(*db, QStringLiteral("SELECT \"Редактирование формы СОЗ\" * 10 + \"Редактирование формы СПС\" "
                                            "FROM \"Подчинённые организации\" WHERE \"Код организации\" = 'АЁ'")),
                 11);
        const auto organisationOf = [&](const char* surname) {
            return single(*db, QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"Фамилия\" = :s"),
                          {{QStringLiteral("s"), QString::fromUtf8(surname)}});
        };
        // The new organisation got id 4, so the persons assigned to it must be numbered in range
        // 4.
        QVERIFY(inRange(organisationOf("Ёлкин"), 4));
        QVERIFY(inRange(organisationOf("Ёжикова"), 4));
        QVERIFY(inRange(organisationOf("Ёжиков"), 0));
        QVERIFY(inRange(organisationOf("Щукин"), 0));

        // The distribution folder is named after the organisation's code, АЁ. The archive inside
        // is opened with the password set in the dialog.
        const QString folder = QDir(documents.path()).filePath(QStringLiteral("OrgTOLMASetup_АЁ"));
        QTemporaryDir unpacked;
        NoProgress progress;
        const QStringList files = unpackArchive(QDir(folder).filePath(QStringLiteral("TOLMA_DST.zip")), unpacked.path(),
                                                QStringLiteral("Ёлка 2026"), progress);
        QCOMPARE(files.size(), 1);
        db::ConnectionParams params;
        params.engine = db::Engine::Sqlite;
        params.sqliteFile = files.first();
        auto package = db::Database::open(params);
        // The package holds exactly the organisation's two persons, Ёлкин and Ёжикова.
        QCOMPARE(single(*package, QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")), 2);
    }

    // "Дистрибутив" of AdminDesk loads the wizard from the programs' folder
    // and shows its first page.
    void adminDeskLaunchesTheWizard()
    {
        admin::TfStart start(QStringLiteral(TOLMA_BIN_DIR));
        QString seen;
        test::ModalScript script;
        // Catches the first modal of any QDialog type, records its object name and title, and
        // cancels it.
        script.then<QDialog>([&](QDialog* page) {
            seen = page->objectName() + QLatin1Char('|') + page->windowTitle();
            click(page, "bbCancel");
        });
        start.bbRecordShiftClick();
        QCOMPARE(seen, QStringLiteral("fWelcome|Мастер перераспределения данных"));
    }

    // An organisation without persons gets no distribution: only the way
    // back to the organisations is offered.
    void confirmationWithoutPersonsOffersOnlyTheWayBack()
    {
        WizardContext context;
        context.db = segmentRegistry(QStringLiteral("sqlite"), &context.source);
        // A fresh registry has no persons in organisation 1.
        context.organisation.id = 1;
        TfDistribConfirm page(context, nullptr);
        auto* build = page.findChild<QRadioButton*>(QStringLiteral("rbBuild"));
        auto* back = page.findChild<QRadioButton*>(QStringLiteral("rbBack"));
        QVERIFY(!build->isChecked());
        QVERIFY(back->isChecked());
        // Going back is the only option, so it is preselected and cannot be changed.
        QVERIFY(!back->isEnabled());
    }

    // A flag of 2 typed into the table is refused with the field's name and
    // the row stays as typed; the stored organisation does not change.
    void flagAboveOneIsRefused()
    {
        test::RecordingPrompter prompter;
        WizardContext context;
        context.db = segmentRegistry(QStringLiteral("sqlite"), &context.source);
        TfOrganizations page(context, nullptr);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QTableWidget* grid = page.grid();
        // Column 2 is the СОЗ flag, as the refusal message names that field.
        clickCell(grid, 0, 2);
        test::typeIntoFocus(QStringLiteral("2"));
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        QCOMPARE(prompter.messages, QStringList{QStringLiteral("Недопустимое значение в поле \"Редактирование формы СОЗ\"")});
        // The refused value stays in the cell as typed, while the stored flag remains 0.
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("2"));
        QCOMPARE(single(*context.db, QStringLiteral("SELECT \"Редактирование формы СОЗ\" FROM \"Подчинённые организации\" "
                                                    "WHERE \"Идентификатор организации\" = 1")),
                 0);
    }
};

// The pages are real widgets, so a full application object is required.
QTEST_MAIN(TestRecordShiftWizard)
#include "tst_recordshiftwizard.moc"
