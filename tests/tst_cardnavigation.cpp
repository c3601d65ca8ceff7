/*
 * Drives an opened card through OpenCard the way a user would: toolbar state on opening, page flow
 * by width, window title, focus moves by keyboard and wheel, grid editing, pick lists, dictionary
 * lookups and keyboard layout switches. Each slot builds its own OpenCard, so focus, rows and
 * prompter answers never carry over from one test to the next. Keys go to the card itself through
 * pressKey or input::press. Results are read back by object name from focus, from grid indexes,
 * from the work model and from the fixture database's row counts. The prompter records every
 * message and returns a preset answer, so each confirmation can be steered step by step.
 */
#include "cardfixture/OpenCard.h"
#include "cardfixture/UserInput.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tolma;
using namespace tolma::test;

class TestCardNavigation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frameStartsUnmodified()
    {
        OpenCard open;
        // Every toolbar button must exist before its state is read; the button name is the failure
        // message.
        for (const char* name : {"tbSave", "tbCancel", "tbShowDict", "tbSection", "tbPrint"})
            QVERIFY2(open.button(name), name);
        // An unmodified card has nothing to save or cancel, and the dictionary button stays off
        // until a control with a lookup has focus.
        QVERIFY(!open.button("tbSave")->isEnabled());
        QVERIFY(!open.button("tbCancel")->isEnabled());
        QVERIFY(!open.button("tbShowDict")->isEnabled());
        // The form's 88 by 52 buttons, widened where a caption ("Печать/экспорт") needs it.
        for (const char* name : {"tbSave", "tbCancel", "tbShowDict", "tbSection", "tbPrint"}) {
            const QToolButton* button = open.button(name);
            // The height is fixed at 52, while the width may grow but never falls below 88 or
            // below the caption's size hint.
            QVERIFY2(button->width() >= 88 && button->height() == 52, name);
            QVERIFY2(button->sizeHint().width() <= button->width(), name);
        }
        // Status panel 1 carries the modification state.
        QCOMPARE(open.card->statusText(1), Unmodified);
        auto* menu = open.card->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu);
        QStringList items;
        for (const QAction* item : menu->actions())
            items << item->objectName();
        // The popup menu holds exactly these three actions, in this order.
        QCOMPARE(items, (QStringList{"s0", "s1", "s2"}));
    }

    void pagesFlowByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // At 1000 pixels the two pages stand side by side, with the same y and the second further
        // right; at 700 the second wraps below the first.
        QTest::newRow("two pages fit") << 1000 << true;
        QTest::newRow("one page per row") << 700 << false;
    }

    void pagesFlowByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        OpenCard open;
        open.card->resize(width, 700);
        const QList<entry::CardPage*> pages = open.card->findChildren<entry::CardPage*>();
        // Exactly two pages are expected, so indexes 0 and 1 are both valid.
        QCOMPARE(pages.size(), 2);
        QCOMPARE(pages[1]->y() == pages[0]->y(), sideBySide);
        QCOMPARE(pages[1]->x() > pages[0]->x(), sideBySide);
    }

    void captionAndTitleSwap()
    {
        OpenCard open;
        open.card->resize(1000, 700);
        open.fillPerson(QStringLiteral("2"));
        // At width 1000 the title starts with the long form caption; at 900 it switches to the
        // short one, and the person and registration part stays the same.
        QCOMPARE(open.card->windowTitle(), QStringLiteral("Сведения о зарегистрированном лице - ЁЛКИНА-ЩУКИНА А.Ф. "
                                                          "ОКПО 12345678 Рег. номер 4242 - 01.02.1999"));
        open.card->resize(900, 700);
        QCOMPARE(open.card->windowTitle(),
                 QStringLiteral("Форма СЗЛ - ЁЛКИНА-ЩУКИНА А.Ф. ОКПО 12345678 Рег. номер 4242 - 01.02.1999"));
    }

    void keysMoveFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        // Ctrl+Alt with a digit jumps to that section's first control. A section number that does
        // not exist, or the same digit with the keypad modifier, leaves focus where it was.
        const int ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        QTest::newRow("Down: next field") << "meOkpo" << int(Qt::Key_Down) << 0 << "meRegNum";
        QTest::newRow("Up: previous field") << "meOkpo" << int(Qt::Key_Up) << 0 << "meExamDate";
        QTest::newRow("Ctrl+Alt+1: section 1") << "meExamDate" << int(Qt::Key_1) << ctrlAlt << "meSurname";
        QTest::newRow("Ctrl+Alt+2: the grid") << "meExamDate" << int(Qt::Key_2) << ctrlAlt << "dbgCategor";
        QTest::newRow("Ctrl+Alt+7: no such section") << "meOkpo" << int(Qt::Key_7) << ctrlAlt << "meOkpo";
        QTest::newRow("keypad digit: nothing") << "meOkpo" << int(Qt::Key_1) << int(ctrlAlt | Qt::KeypadModifier)
                                               << "meOkpo";
        QTest::newRow("Ctrl+End: last section") << "meOkpo" << int(Qt::Key_End) << int(Qt::ControlModifier)
                                                << "dbgCategor";
        // Ctrl+Home goes to the first section from a masked field, but the free-text field keeps
        // the key and focus stays there.
        QTest::newRow("Ctrl+Home: first section") << "meIcd" << int(Qt::Key_Home) << int(Qt::ControlModifier)
                                                  << "meExamDate";
        QTest::newRow("Ctrl+Home kept by free text") << "meRespons" << int(Qt::Key_Home)
                                                     << int(Qt::ControlModifier) << "meRespons";
        // Page Down and Page Up stop at the last and first controls instead of wrapping round;
        // from the top control of section 1, Page Up goes to the card's first control.
        QTest::newRow("Page Down on the last control") << "meRespons" << int(Qt::Key_PageDown) << 0 << "meRespons";
        QTest::newRow("Page Up on the first control") << "meExamDate" << int(Qt::Key_PageUp) << 0 << "meExamDate";
        QTest::newRow("Page Up at the top: first control") << "meSurname" << int(Qt::Key_PageUp) << 0
                                                           << "meExamDate";
    }

    void keysMoveFocus()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        OpenCard open;
        // The row gives an object name, which goes to focus as Latin-1 bytes.
        open.focus(from.toLatin1());
        pressKey(open.card.get(), key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(open.focusName(), to);
        // No navigation key may close or hide the card.
        QVERIFY(open.card->isVisible());
    }

    void pageDownWalksBelowThenToTheEnd()
    {
        OpenCard open;
        // A card of 500 by 400 is too small for its content, so the scroll area has room to
        // scroll.
        open.card->resize(500, 400);
        open.focus("meExamDate");
        const QScrollBar* bar = open.card->findChild<QScrollArea*>()->verticalScrollBar();
        pressKey(open.card.get(), Qt::Key_PageDown);
        // The first Page Down scrolls the view down and focuses a control that is neither the
        // first nor the last.
        QVERIFY(bar->value() > 0);
        const QString first = open.focusName();
        QVERIFY2(first != "meExamDate" && first != "meRespons", qPrintable(first));
        // Ten presses at most must reach the last control; the loop stops once it is there, and
        // the bar must then stand at its maximum.
        for (int i = 0; i < 10 && open.focusName() != "meRespons"; ++i)
            pressKey(open.card.get(), Qt::Key_PageDown);
        QCOMPARE(open.focusName(), QStringLiteral("meRespons"));
        QCOMPARE(bar->value(), bar->maximum());
    }

    void wheelMovesFocusAndSkipsGrid_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("to");
        // A wheel step of -120 goes to the next control and +120 to the previous one; the grid
        // between meSnils and meIcd is skipped in both directions.
        QTest::newRow("down: next") << "meExamDate" << -120 << "meOkpo";
        QTest::newRow("up: previous") << "meOkpo" << 120 << "meExamDate";
        QTest::newRow("down over the grid") << "meSnils" << -120 << "meIcd";
        QTest::newRow("up over the grid") << "meIcd" << 120 << "meSnils";
    }

    void wheelMovesFocusAndSkipsGrid()
    {
        QFETCH(QString, from);
        QFETCH(int, delta);
        QFETCH(QString, to);
        OpenCard open;
        open.focus(from.toLatin1());
        const QScrollBar* bar = open.card->findChild<QScrollArea*>()->verticalScrollBar();
        const int before = bar->value();
        wheel(open.card->findChild<QScrollArea*>()->viewport(), delta);
        QCOMPARE(open.focusName(), to);
        // Moving to meIcd may scroll the view, so only the other moves must leave the scroll bar
        // where it was.
        if (to != "meIcd")
            QCOMPARE(bar->value(), before);
    }

    void typedLettersAreUpperCase()
    {
        OpenCard open;
        // Cyrillic and Latin letters are both upper-cased, and the hyphen and the space are kept.
        open.type("meSurname", QStringLiteral("ёлкина-щукина ab"));
        QCOMPARE(open.field("meSurname")->fieldText(), QStringLiteral("ЁЛКИНА-ЩУКИНА AB"));
    }

    void gridEditing()
    {
        OpenCard open;
        entry::WorkTableModel* model = open.card->grid()->workModel();
        entry::CardGrid* grid = open.card->grid();
        // One category row is added at row 0; its first column holds a number and is not editable.
        open.addCategory(0, {Invalids, "АБ", "123"});
        QCOMPARE(model->index(0, 0).data().toInt(), 2);
        QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsEditable));
        // Ctrl+Alt+2 enters the grid at column 1 of row 0, where no lookup is offered.
        pressKey(open.card.get(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(grid->currentIndex(), model->index(0, 1));
        QVERIFY(!open.button("tbShowDict")->isEnabled());

        // Enter moves right, onto the code column; the row number column sends back to the remembered one.
        pressKey(open.card.get(), Qt::Key_Return);
        QCOMPARE(grid->currentIndex(), model->index(0, 2));
        QVERIFY(open.button("tbShowDict")->isEnabled());
        // Making the number column current is sent back to column 2, the column remembered last.
        grid->setCurrentIndex(model->index(0, 0));
        QCOMPARE(grid->currentIndex(), model->index(0, 2));

        // Enter in the last column of the last row appends a row; left untouched it is dropped.
        grid->setCurrentIndex(model->index(0, model->columnCount() - 1));
        pressKey(open.card.get(), Qt::Key_Return);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(grid->currentIndex(), model->index(1, 1));
        open.focus("meIcd");
        QCOMPARE(model->rowCount(), 1);

        // Typed into a cell, upper-cased; Enter posts the row. Its name is no category: both go.
        open.focus("dbgCategor");
        // Down gives row 1 to type into, and the cursor is then put on its column 2.
        pressKey(open.card.get(), Qt::Key_Down);
        grid->setCurrentIndex(model->index(1, 2));
        // The first key opens the cell editor, which takes the following ones.
        for (const QChar c : QStringLiteral("ёж"))
            typeText(open.card->focusWidget(), QString(c));
        pressKey(open.card.get(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The typed 'ёж' reaches the cell upper-cased, columns 0 and 1 stay null, and the posted
        // row is the second in '#Categor', which marks the card modified.
        QCOMPARE(model->index(1, 2).data().toString(), QStringLiteral("ЁЖ"));
        QVERIFY(model->index(1, 0).data().isNull() && model->index(1, 1).data().isNull());
        QCOMPARE(open.database.count("#Categor"), 2);
        QVERIFY(open.card->isModified());

        open.focus("dbgCategor");
        // With the prompter answering no, Ctrl+Delete asks but keeps the row; answering yes, the
        // same question removes it from both the model and the table.
        open.prompter.answer = false;
        pressKey(open.card.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(model->rowCount(), 2);
        open.prompter.answer = true;
        pressKey(open.card.get(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(open.prompter.messages, (QStringList{"Удалить запись?", "Удалить запись?"}));
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(open.database.count("#Categor"), 1);
    }

    void typedRowsMoveOneCellAtATime_data()
    {
        QTest::addColumn<int>("separator");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }

    void typedRowsMoveOneCellAtATime()
    {
        QFETCH(int, separator);
        // A second move came from a close queued for an editor already closed.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("closeEditor")));
        OpenCard open;
        entry::CardGrid* grid = open.card->grid();
        entry::WorkTableModel* model = grid->workModel();
        pressKey(open.card.get(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        // An empty grid offers its first row at once.
        QCOMPARE(grid->currentIndex(), model->index(0, 1));
        // Two rows of four cells are typed with the row's separator key; afterwards the cursor
        // stands on column 1 of a fresh row 2.
        input::typeRows({{"инв", "cd", "4444", "1"}, {"раб", "ёж", "", "2"}}, separator);
        QCOMPARE(grid->currentIndex(), model->index(2, 1));
        // Stored rows start with a number, carry the Invalids and Workers names for the short
        // typed 'инв' and 'раб', hold their codes upper-cased, and store an empty cell as NULL.
        const QList<QStringList> typed{{"2", Invalids, "CD", "4444", "1"}, {"5", Workers, "ЁЖ", "NULL", "2"}};
        QCOMPARE(cellTexts(open.database.data->workRows(entry::workTable(entry::work::Categor))), typed);

        // Shift+Tab goes back a cell; Ctrl+Tab leaves the grid, and the row nothing was typed into goes.
        input::press(Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab from column 1 of row 2 lands on column 4, the last one, of row 1.
        QCOMPARE(grid->currentIndex(), model->index(1, 4));
        input::press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(open.focusName(), QStringLiteral("meIcd"));
        // Only the two typed rows remain, in the model and in the table.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(cellTexts(open.database.data->workRows(entry::workTable(entry::work::Categor))), typed);
    }

    void clickIntoGridPutsCursorInTheCell()
    {
        OpenCard open;
        entry::CardGrid* grid = open.card->grid();
        entry::WorkTableModel* model = grid->workModel();
        open.addCategory(0, {Invalids, "АБ", "123"});
        open.addCategory(1, {Workers, "ВГ", "456"});
        open.focus("meIcd");
        // Columns wider than the grid: scrolled to the last one, the first lies out of sight.
        for (int column = 0; column < model->columnCount(); ++column)
            grid->setColumnWidth(column, grid->viewport()->width() / 2);
        // Clicking column 4 of row 1 from another field must focus the grid and make exactly that
        // cell current.
        input::clickCell(grid, 1, 4);
        QCOMPARE(open.focusName(), QStringLiteral("dbgCategor"));
        QCOMPARE(grid->currentIndex(), model->index(1, 4));
        input::type(QStringLiteral("3"));
        input::press(Qt::Key_Return);
        // The typed 3 replaces column 4 of row 1 only; neither row's category changes.
        QCOMPARE(model->index(1, 4).data().toInt(), 3);
        QCOMPARE(model->index(1, 1).data().toString(), Workers);
        QCOMPARE(model->index(0, 1).data().toString(), Invalids);
    }

    void pickListOffersUnusedCategories()
    {
        OpenCard open;
        entry::WorkTableModel* model = open.card->grid()->workModel();
        entry::CardGrid* grid = open.card->grid();
        open.addCategory(0, {Invalids, "АБ", "123"});
        open.focus("dbgCategor");
        // choices opens the category editor of a row and lists its pick list; if no combo is
        // found, it returns an empty list.
        const auto choices = [&](int row) {
            grid->setCurrentIndex(model->index(row, 1));
            grid->edit(model->index(row, 1));
            auto* pickList = grid->findChild<QComboBox*>(QStringLiteral("pickList"));
            QStringList items;
            for (int i = 0; pickList && i < pickList->count(); ++i)
                items << pickList->itemText(i);
            return items;
        };
        // While row 0 is being edited, its own category is still offered along with the unused
        // one.
        QCOMPARE(choices(0), (QStringList{Invalids, Workers}));
        grid->setCurrentIndex(model->index(0, 2));
        // Leaving the cell queues the editor for deletion; flushing DeferredDelete removes the old
        // pick list before the next findChild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model->appendRow();
        // Row 1 is offered only the category that row 0 does not use.
        QCOMPARE(choices(1), QStringList{Workers});
        // Another row while the editor is open is no Enter: nothing moves on or is appended.
        grid->setCurrentIndex(model->index(0, 1));
        QCoreApplication::processEvents();
        // Clicking another row while the editor is open leaves the cursor on that row and appends
        // nothing.
        QCOMPARE(grid->currentIndex(), model->index(0, 1));
        QCOMPARE(model->rowCount(), 2);
    }

    void dictionaryButton()
    {
        OpenCard open;
        QStringList requests;
        // The stub records each request as table|code. The ICD dictionary always answers 'C50.9';
        // any other dictionary answers 'ЁЖ' for 'АБ' and nothing for other codes.
        open.card->setDictionaryRequest(
            [&requests](QWidget*, const entry::CardDictionary& dictionary, const QString& code,
                        const QString&) -> std::optional<QString> {
                requests << dictionary.table + QLatin1Char('|') + code;
                if (dictionary.shortName == QStringLiteral("МКБ"))
                    return QStringLiteral("C50.9");
                return code == QStringLiteral("АБ") ? std::optional<QString>(QStringLiteral("ЁЖ")) : std::nullopt;
            });
        open.type("meIcd", QStringLiteral("c5"));
        QVERIFY(open.button("tbShowDict")->isEnabled());
        // Ctrl+Alt+D opens the dictionary. The request carries the upper-cased field text 'C5',
        // and the answer replaces it.
        pressKey(open.card.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(requests, QStringList{"Код МКБ|C5"});
        QCOMPARE(open.field("meIcd")->fieldText(), QStringLiteral("C50.9"));
        open.focus("meRespons");
        QVERIFY(!open.button("tbShowDict")->isEnabled());

        open.addCategory(0, {Invalids, "АБ", "123"});
        open.focus("dbgCategor");
        // Column 2 of the grid row has a lookup of its own, reached here through the toolbar
        // button.
        open.card->grid()->setCurrentIndex(open.card->grid()->workModel()->index(0, 2));
        open.button("tbShowDict")->click();
        QCOMPARE(requests, (QStringList{"Код МКБ|C5", "Серия удостоверения|АБ"}));
        QCOMPARE(open.card->grid()->workModel()->index(0, 2).data().toString(), QStringLiteral("ЁЖ"));

        // Typed into an open cell: the look-up gets the typed text, and its choice stays after Enter.
        input::clickCell(open.card->grid(), 0, 2);
        input::type(QStringLiteral("АБ"));
        pressKey(open.card.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        // The request takes the text still in the open editor, not the value stored in the cell.
        QCOMPARE(requests.last(), QStringLiteral("Серия удостоверения|АБ"));
        input::press(Qt::Key_Return);
        QCOMPARE(open.card->grid()->workModel()->index(0, 2).data().toString(), QStringLiteral("ЁЖ"));
    }

    void dictionaryButtonOpensTheLookup()
    {
        OpenCard open;
        // Three codes are put into the lookup table, so a search by 'C16' must narrow them to one
        // row.
        for (const char* code : {"C15.9", "C16", "D10"})
            open.database.data->ExecMyQuery(
                QStringLiteral("INSERT INTO \"Код МКБ\" (\"Код\", \"Наименование\") VALUES (:c, 'Опухоль')"),
                {{QStringLiteral("c"), QString::fromLatin1(code)}});
        open.type("meIcd", QStringLiteral("c16"));
        // The lookup opens searched with the field's text; Enter in its grid takes the row.
        QTimer::singleShot(0, [] {
            // The timer fires inside the modal lookup's event loop, so the dialog can be found as
            // the active modal widget.
            auto* lookup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(lookup && lookup->windowTitle() == QStringLiteral("Справочник МКБ"));
            auto* grid = lookup->findChild<QTableView*>(QStringLiteral("dbgDict"));
            QCOMPARE(grid->model()->rowCount(), 1);
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        });
        pressKey(open.card.get(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
        // Mask blanks follow the chosen code in the field, so the text is trimmed before it is
        // compared.
        QCOMPARE(open.field("meIcd")->fieldText().trimmed(), QStringLiteral("C16"));
    }

    void keyboardLayoutFollowsLatinFields()
    {
        // Records each requested layout instead of switching the system keyboard.
        struct RecordingLayouts : entry::KeyboardLayouts {
            void activate(entry::KeyboardLayout layout) override { switched << layout; }
            QList<entry::KeyboardLayout> switched;
        } layouts;
        using L = entry::KeyboardLayout;
        OpenCard open;
        open.card->setKeyboardLayouts(&layouts);
        open.focus("meSurname");
        open.focus("meIcd");
        open.focus("meRespons");
        open.addCategory(0, {Invalids, "АБ", "123"});
        pressKey(open.card.get(), Qt::Key_2, Qt::ControlModifier | Qt::AltModifier);
        pressKey(open.card.get(), Qt::Key_Return);
        pressKey(open.card.get(), Qt::Key_Return);
        // Exactly four switches are expected from these focus moves and grid steps, in this order.
        QCOMPARE(layouts.switched, (QList<L>{L::English, L::Russian, L::English, L::Russian}));
        // The card is cleared of layouts before the local recorder goes out of scope.
        open.card->setKeyboardLayouts(nullptr);
    }
};

QTEST_MAIN(TestCardNavigation)
#include "tst_cardnavigation.moc"
