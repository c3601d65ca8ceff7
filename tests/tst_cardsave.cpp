/*
 * Qt Test cases that drive a card form through the `OpenCard` fixture, covering when it counts as
 * modified, saving and re-saving, rolling back a failed save, cancelling to the snapshot, closing
 * with the three-way question, and the error text a failed save shows. Each case builds its own
 * `OpenCard`, so no database or card state carries from one case to the next. The fixture's
 * prompter records every message and question in `messages` and returns the scripted `answer`
 * (two-way) or `choice` (three-way) instead of showing a box. Cases with a `_data` partner run
 * once per row, several of them once per available backend.
 */
#include "cardfixture/OpenCard.h"
#include "cardfixture/UserInput.h"

#include "cards/SaveAttempt.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace tolma;
using namespace tolma::test;
using Choice = ui::Prompter::Choice;

// Each private slot is a test case; QTest runs a `foo_data` slot first to build the rows for
// `foo`.
class TestCardSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The read-only row still expects edits in fields to be accepted and counted, but the save
    // button must stay disabled.
    void modifiedFollowsSnapshot_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::newRow("editable") << true;
        QTest::newRow("read-only: edits allowed, saving not") << false;
    }

    // Modified means "differs from the snapshot", not "was edited": typing one letter and then
    // clearing it returns the card to unmodified and disables cancel again.
    void modifiedFollowsSnapshot()
    {
        QFETCH(bool, editable);
        OpenCard open(QStringLiteral("sqlite"), editable);
        QVERIFY(open.field("meSurname")->isEnabled());
        open.type("meSurname", QStringLiteral("Ё"));
        QCOMPARE(open.card->statusText(1), Modified);
        QCOMPARE(open.button("tbSave")->isEnabled(), editable);
        QVERIFY(open.button("tbCancel")->isEnabled());
        open.field("meSurname")->setFieldText(QString());
        QCOMPARE(open.card->statusText(1), Unmodified);
        QVERIFY(!open.button("tbCancel")->isEnabled());

        // A row added to the grid alone must also make the card modified.
        open.addCategory(0, {Invalids, "АБ", "123"});
        QVERIFY(open.card->isModified());
    }

    void saveWritesPersonAndGrid_data() { addBackendColumn(); addBackendRows(); }

    // Ctrl+Alt+S must ask the save question exactly once and then write one person row, one
    // registration row and one categorisation row per grid row.
    void saveWritesPersonAndGrid()
    {
        QFETCH(QString, backend);
        OpenCard open(backend);
        entry::ProgramState& state = open.database.data->state();
        open.fillPerson(QStringLiteral("2"));
        open.addCategory(0, {Invalids, "АБ", "123"});
        open.addCategory(1, {Workers, "ВГ", "456"});
        pressKey(open.card.get(), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(open.prompter.messages, QStringList{SaveQuestion});
        QCOMPARE(open.database.count("Человек"), 1);
        QCOMPARE(open.database.count("Учёт"), 1);
        QCOMPARE(open.database.count("Категоризация"), 2);
        const qint64 person = state.CurrentPerson.personId.value_or(0);
        // The new person identifier must exceed 2^53 (9,007,199,254,740,992); the next check
        // compares it as decimal text, so the stored value must match the in-memory one digit for
        // digit.
        QVERIFY(person > (qint64(1) << 53));
        QCOMPARE(open.database.data->Select1Value(
                     QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" WHERE \"СНИЛС\" IS NULL AND \"Пол\" = 2")),
                 QString::number(person));
        // Fields upper-case what is typed, so the stored surname is in capitals.
        QCOMPARE(open.database.data->Select1Value(QStringLiteral("SELECT \"Фамилия\" FROM \"Человек\"")),
                 QStringLiteral("ЁЛКИНА-ЩУКИНА"));
        QVERIFY(state.LastCardSavedFlag && state.CardSavedFlag);
        QCOMPARE(state.CurrentPerson.birthDate, QDate(1986, 3, 5));
        QVERIFY(!open.card->isModified());
        QVERIFY(open.card->statusText(0).startsWith(QStringLiteral("Форма сохранена ")));
        // After a successful save the card's loaded date is the saved examination date, here day
        // 1, month 2, year 1999.
        QCOMPARE(open.card->loadedDate(), (entry::ExaminationDate{1999, 2, 1}));

        // A second save updates the same rows.
        open.type("meName", QStringLiteral("ё"));
        // Calling the button slot directly must keep the same person identifier and row count, so
        // the second save updates rather than inserts.
        open.card->tbSaveClick();
        QCOMPARE(state.CurrentPerson.personId, std::optional<qint64>(person));
        QCOMPARE(open.database.count("Человек"), 1);
        // The typed lower-case letter is appended to the existing name and stored upper-cased.
        QCOMPARE(open.database.data->Select1Value(QStringLiteral("SELECT \"Имя\" FROM \"Человек\"")),
                 QStringLiteral("АЛЁНАЁ"));
    }

    void failedSaveRollsBackAndForgetsIdentifiers_data() { addBackendColumn(); addBackendRows(); }

    // Sex "3" breaks the check constraint allowing only 1 or 2, so the save fails after the
    // question and reports section 1 with the constraint's name in the debug part.
    void failedSaveRollsBackAndForgetsIdentifiers()
    {
        QFETCH(QString, backend);
        OpenCard open(backend);
        entry::ProgramState& state = open.database.data->state();
        // Set beforehand so that the later check proves a failed save clears it.
        state.LastCardSavedFlag = true;
        open.fillPerson(QStringLiteral("3"));
        open.addCategory(0, {Invalids, "АБ", "123"});
        open.card->tbSaveClick();
        QCOMPARE(open.prompter.messages,
                 (QStringList{SaveQuestion, QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ 1."
                                                           "\n\r\n\rОтладочная информация:\n\r"
                                                           "Нарушено ограничение \"Пол: 1 или 2\"")}));
        QCOMPARE(open.database.count("Учёт"), 0);
        QCOMPARE(open.database.count("Человек"), 0);
        // Both identifiers are dropped after the rollback, so a retry inserts fresh rows instead
        // of updating rows that no longer exist.
        QVERIFY(!state.CurrentPerson.personId && !state.CurrentPerson.registrationId);
        QVERIFY(!state.LastCardSavedFlag);
        QVERIFY(open.card->isModified());
        // The loaded date goes back to its default value, not the date in the failed card.
        QCOMPARE(open.card->loadedDate(), entry::ExaminationDate{});

        // Correcting only the sex field is enough for the retry to write the person and its single
        // category.
        open.field("meSex")->setFieldText(QStringLiteral("1"));
        QVERIFY(open.card->SaveCard());
        QCOMPARE(open.database.count("Человек"), 1);
        QCOMPARE(open.database.count("Категоризация"), 1);
        QVERIFY(state.CurrentPerson.personId && state.LastCardSavedFlag);
    }

    // Rows are built here rather than by `addBackendRows` so each backend row also carries an
    // answer; postgres rows are added only when `TOLMA_TEST_PG` is set and non-empty.
    void cancelRestoresSnapshot_data()
    {
        addBackendColumn();
        QTest::addColumn<bool>("answer");
        for (const bool answer : {true, false}) {
            QTest::newRow(qPrintable(QStringLiteral("sqlite, answer %1").arg(answer))) << "sqlite" << answer;
            if (!qEnvironmentVariableIsEmpty("TOLMA_TEST_PG"))
                QTest::newRow(qPrintable(QStringLiteral("postgres, answer %1").arg(answer))) << "postgres" << answer;
        }
    }

    // Ctrl+Alt+Z asks the cancel question; answering yes restores the snapshot taken at the save,
    // answering no keeps every later edit and the modified state.
    void cancelRestoresSnapshot()
    {
        QFETCH(QString, backend);
        QFETCH(bool, answer);
        OpenCard open(backend);
        open.addCategory(0, {Invalids, "АБ", "123"});
        open.type("meSurname", QStringLiteral("Ёжикова"));
        open.type("meExamDate", QStringLiteral("01021999"));
        QVERIFY(open.card->SaveCard());
        // `type` appends to the field's current text, which is why a "no" answer leaves both
        // letters after the saved surname.
        open.type("meSurname", QStringLiteral("ёё"));
        // A partial birth date fills the mask's first two parts; the restored value is the empty
        // mask with only the dots.
        open.type("meBirthDate", QStringLiteral("0101"));
        open.addCategory(1, {Workers, "ВГ", "456"});
        open.prompter.answer = answer;
        pressKey(open.card.get(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(open.prompter.messages, QStringList{CancelQuestion});
        QCOMPARE(open.field("meSurname")->fieldText(), answer ? QStringLiteral("ЁЖИКОВА") : QStringLiteral("ЁЖИКОВАЁЁ"));
        QCOMPARE(open.field("meBirthDate")->fieldText(), answer ? QStringLiteral("  .  .    ") : QStringLiteral("01.01.    "));
        QCOMPARE(open.card->grid()->workModel()->rowCount(), answer ? 1 : 2);
        QCOMPARE(open.card->isModified(), !answer);
        QCOMPARE(open.card->statusText(1), answer ? Unmodified : Modified);
    }

    // Each row gives the typed input, the answer to the close question, the messages expected in
    // order, whether the card stays visible, and how many person rows exist afterwards.
    void closeProtocol_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("closeAnswer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("people");
        // Expected validation text for the "invalid" input, which leaves both the surname and the
        // fill-in date empty.
        const QString invalid = QStringLiteral("Не указана фамилия.\nНе указана дата заполнения.");
        // Choices are stored as int because the column is declared as int; `closeProtocol`
        // converts them back.
        const int save = int(Choice::Yes);
        const int discard = int(Choice::No);
        const int keep = int(Choice::Cancel);
        // "valid" fills the surname and the date; "invalid" only the organisation code.
        QTest::newRow("unmodified: no question") << true << "nothing" << save << QStringList{} << false << 0;
        // A read-only card closes without asking even after edits, and nothing is saved.
        QTest::newRow("read-only: no question") << false << "valid" << save << QStringList{} << false << 0;
        QTest::newRow("Cancel keeps it open") << true << "valid" << keep << QStringList{SaveQuestion} << true << 0;
        QTest::newRow("No closes unsaved") << true << "valid" << discard << QStringList{SaveQuestion} << false << 0;
        // Answering yes to an invalid card shows the validation text once after the question and
        // keeps the card open with nothing written.
        QTest::newRow("Yes, invalid: one message, stays open")
            << true << "invalid" << save << QStringList{SaveQuestion, invalid} << true << 0;
        QTest::newRow("Yes, valid: saved and closed") << true << "valid" << save << QStringList{SaveQuestion} << false << 1;
    }

    void closeProtocol()
    {
        QFETCH(bool, editable);
        QFETCH(QString, typed);
        QFETCH(int, closeAnswer);
        QFETCH(QStringList, messages);
        QFETCH(bool, staysOpen);
        QFETCH(int, people);
        OpenCard open(QStringLiteral("sqlite"), editable);
        if (typed == QLatin1String("valid")) {
            open.type("meSurname", QStringLiteral("Ёж"));
            open.type("meExamDate", QStringLiteral("01021999"));
        } else if (typed == QLatin1String("invalid")) {
            open.type("meOkpo", QStringLiteral("1"));
        }
        open.prompter.choice = Choice(closeAnswer);
        // Escape starts the close protocol; the prompter answers with the row's scripted choice.
        pressKey(open.card.get(), Qt::Key_Escape);
        QCOMPARE(open.prompter.messages, messages);
        QCOMPARE(open.card->isVisible(), staysOpen);
        QCOMPARE(open.database.count("Человек"), people);
    }

    void closeAsksAboutTypingStillInTheGrid()
    {
        OpenCard open;
        open.fillPerson(QStringLiteral("2"));
        // The person is saved first so that the only unsaved change comes from the grid.
        QVERIFY(open.card->SaveCard());
        // Typed into a new row, the cell still open: the card has changed.
        pressKey(open.card.get(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        // The text sits in an open cell editor, not yet committed to the model; the close must
        // still see the change, and the yes answer must write it as one categorisation row.
        input::type(QStringLiteral("инв"));
        open.prompter.choice = Choice::Yes;
        input::press(Qt::Key_Escape);
        QCOMPARE(open.prompter.messages, QStringList{SaveQuestion});
        QVERIFY(!open.card->isVisible());
        QCOMPARE(open.database.count("Категоризация"), 1);
    }

    void rowTheWorkTableRefusedFailsTheSave()
    {
        // Skipped when no postgres backend is configured.
        if (!backendNames().contains(QStringLiteral("postgres")))
            QSKIP("Only the server refuses a series longer than its column.");
        OpenCard open(QStringLiteral("postgres"));
        open.fillPerson(QStringLiteral("2"));
        // The category is typed; the series is set as no editor lets it be
        // typed, longer than its column, so that the server refuses the row.
        pressKey(open.card.get(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        input::type(QStringLiteral("инв"));
        // Tab commits the editor; the model then holds the full category value that the typed
        // prefix selected.
        input::press(Qt::Key_Tab);
        entry::WorkTableModel* model = open.card->grid()->workModel();
        QCOMPARE(model->index(0, 1).data().toString(), Invalids);
        // `setData` on the model bypasses the editor's length limit, so the series exceeds its
        // column.
        model->setData(model->index(0, 2), QStringLiteral("АБВГДЕЁЖЗИК"));
        // The server's refusal of the grid row must fail the whole save with one message naming
        // section II, and the person row must be rolled back too.
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        QVERIFY2(open.prompter.messages.at(0).startsWith(
                     QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В РАЗДЕЛЕ II.\n\r\n\r"
                                    "Отладочная информация:\n\rСтроки таблицы не записаны: ")),
                 qPrintable(open.prompter.messages.at(0)));
        QCOMPARE(open.database.count("Человек"), 0);
    }

    void failedGridWriteNamesItsSections_data() { addBackendColumn(); addBackendRows(); }

    // Two grid rows with the same category collide on a key, and the message names both grid
    // sections.
    void failedGridWriteNamesItsSections()
    {
        QFETCH(QString, backend);
        OpenCard open(backend);
        open.fillPerson(QStringLiteral("1"));
        open.addCategory(0, {Invalids, "АБ", "123"});
        open.addCategory(1, {Invalids, "ВГ", "456"});
        QVERIFY(!open.card->SaveCard());
        QCOMPARE(open.prompter.messages.size(), 1);
        const QString message = open.prompter.messages.first();
        const QString head = QStringLiteral("НЕВОЗМОЖНО СОХРАНИТЬ ДАННЫЕ ИЗ-ЗА ГРУБОЙ ОШИБКИ В ОДНОМ ИЗ РАЗДЕЛОВ: 2, 3."
                                            "\n\r\n\rОтладочная информация:\n\r");
        QVERIFY2(message.startsWith(head), qPrintable(message));
        // A duplicate key names no CHECK or FOREIGN KEY constraint: the engine's own text follows.
        QVERIFY(message.size() > head.size() && !message.contains(QStringLiteral("Нарушено ограничение")));
        QCOMPARE(open.database.count("Человек"), 0);
        QCOMPARE(open.database.count("Категоризация"), 0);
    }

    // The cards break their messages' lines with line feed and carriage return; a box shows one break for each.
    void messageBoxShowsOneBreakPerLineBreak_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("question") << 1;
        QTest::newRow("question with Cancel") << 2;
    }
    void messageBoxShowsOneBreakPerLineBreak()
    {
        QFETCH(int, kind);
        const QString text = QStringLiteral("Форма не может быть сохранена по следующим причинам:\n\r  - не указан "
                                            "адрес места жительства\n\r  - не указан шифр состояния (раздел IV)");
        QString shown;
        // The zero timer fires once the box's modal event loop is running; it records the box's
        // text and dismisses it with Escape so the call below returns.
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        ui::MessageBoxPrompter boxes;
        // Kind 0 is a plain message, 1 a yes/no question, 2 a question with Cancel; all three must
        // convert each "\n\r" to a single "\n".
        if (kind == 0)
            boxes.inform(nullptr, ui::Prompter::Icon::Error, text, {});
        else if (kind == 1)
            boxes.confirm(nullptr, text);
        else
            boxes.choose(nullptr, text);
        QCOMPARE(shown, QStringLiteral("Форма не может быть сохранена по следующим причинам:\n  - не указан адрес места "
                                       "жительства\n  - не указан шифр состояния (раздел IV)"));
    }

    void constraintNamesInDebugText_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<QString>("debugText");
        const int sqlite = int(db::Engine::Sqlite);
        const int postgres = int(db::Engine::Postgres);
        const QString named = QStringLiteral("Нарушено ограничение \"Пол: 1 или 2\"");
        // Only a named CHECK is rewritten into the named form; an unnamed FOREIGN KEY failure and
        // a UNIQUE failure keep the driver's text.
        QTest::newRow("embedded CHECK") << sqlite << "CHECK constraint failed: Пол: 1 или 2" << named;
        QTest::newRow("embedded FOREIGN KEY, unnamed") << sqlite << "FOREIGN KEY constraint failed"
                                                       << "FOREIGN KEY constraint failed";
        QTest::newRow("embedded UNIQUE") << sqlite << "UNIQUE constraint failed: Учёт.Идентификатор"
                                         << "UNIQUE constraint failed: Учёт.Идентификатор";
        // For the server, check and foreign key names are taken from the quotes, while a unique
        // violation keeps its text.
        QTest::newRow("server CHECK") << postgres
                                      << "new row for relation \"Человек\" violates check constraint \"Пол: 1 или 2\""
                                      << named;
        QTest::newRow("server FOREIGN KEY")
            << postgres << "insert on table \"Категоризация\" violates foreign key constraint \"Категория без записи учёта\""
            << "Нарушено ограничение \"Категория без записи учёта\"";
        QTest::newRow("server UNIQUE") << postgres << "duplicate key value violates unique constraint \"Учёт_pkey\""
                                       << "duplicate key value violates unique constraint \"Учёт_pkey\"";
    }

    void constraintNamesInDebugText()
    {
        QFETCH(int, engine);
        QFETCH(QString, driverText);
        QFETCH(QString, debugText);
        const auto dialect = db::makeDialect(db::Engine(engine));
        // The constraint name given to the error is the one the dialect itself parses from the
        // driver text, so the test covers parsing and formatting together.
        const db::DbError error(driverText, QStringLiteral("INSERT …"), dialect->parseConstraint(driverText).name);
        QCOMPARE(entry::saveDebugText(error, *dialect), debugText);
    }
};

// Creates the application object the widgets need and runs every slot; the moc include is required
// because `Q_OBJECT` is declared in this source file.
QTEST_MAIN(TestCardSave)
#include "tst_cardsave.moc"
