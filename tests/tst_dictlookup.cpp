/*
 * Tests the TfDict lookup dialog against a SQLite program folder. init creates the folder and a
 * TdmData over it, inserts six ICD rows from Diagnoses and selects "Код МКБ" as the dictionary
 * table. Each test searches through searchFor and reads the codes back from the "dbgDict" grid.
 * ShowDict blocks in a modal loop, so key presses are queued with a zero-delay QTimer and run
 * inside that loop. RecordingPrompter collects the messages the dialog shows, such as
 * NothingFoundMessage.
 */
#include "ProgramFolder.h"
#include "RecordingPrompter.h"
#include "TestDatabases.h"
#include "data/TdmData.h"
#include "dict/TfDict.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tolma;
using entry::TfDict;

namespace {

/// Sends text one key event per character; Qt's keyClicks stops at Cyrillic.
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes out as a single KeyPress with key code 0 and only its text, so the
    // widget sees just the text; no release events are sent.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// The names mix letter case, ё, a quote, a percent sign and an underscore, which the search cases
// below must treat as plain text.
const QList<QStringList> Diagnoses{
    {QStringLiteral("C10"), QStringLiteral("Злокачественное новообразование ротоглотки")},
    {QStringLiteral("C15.9"), QStringLiteral("Злокачественная опухоль пищевода неуточнённая")},
    {QStringLiteral("C16"), QStringLiteral("Доброкачественная Опухоль желудка")},
    {QStringLiteral("D10"), QStringLiteral("ёлочная ОПУХОЛЬ 50% случаев")},
    {QStringLiteral("I20"), QStringLiteral("Стенокардия 'грудная жаба'")},
    {QStringLiteral("X_1"), QStringLiteral("Код с подчёркиванием")},
};

} // namespace

class TestDictLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_folder = test::programFolder(QStringLiteral("sqlite"));
        // TdmData is built from the folder's path and database name, so cleanup resets it before
        // the folder.
        m_data = std::make_unique<entry::TdmData>(m_folder->dir.path(), m_folder->databaseName);
        for (const QStringList& row : Diagnoses)
            m_data->ExecMyQuery(QStringLiteral("INSERT INTO \"Код МКБ\" (\"Код\", \"Наименование\") VALUES (:c, :n)"),
                                {{QStringLiteral("c"), row.at(0)}, {QStringLiteral("n"), row.at(1)}});
        m_data->SetDictionaryTable(QStringLiteral("Код МКБ"));
    }
    void cleanup()
    {
        m_data.reset();
        m_folder.reset();
    }

    void search_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("codes");
        // With both criteria empty, all six rows come back sorted by code.
        QTest::newRow("everything, ordered by code") << QString() << QString()
                                                     << QStringList{"C10", "C15.9", "C16", "D10", "I20", "X_1"};
        QTest::newRow("code prefix") << "C1" << QString() << QStringList{"C10", "C15.9", "C16"};
        // "ОПУХ" matches "Опухоль", "ОПУХОЛЬ" and "опухоль" but not C10, whose name has no such
        // word.
        QTest::newRow("name fragment in any case") << QString() << "ОПУХ" << QStringList{"C15.9", "C16", "D10"};
        QTest::newRow("ё typed, е stored") << QString() << "НЕУТОЧНЁННАЯ" << QStringList{"C15.9"};
        QTest::newRow("quote is text") << QString() << "'ГРУДНАЯ" << QStringList{"I20"};
        QTest::newRow("percent is text") << QString() << "50%" << QStringList{"D10"};
        QTest::newRow("underscore is text") << "X_" << QString() << QStringList{"X_1"};
        // If the underscore acted as a one-character wildcard, "C_" would match C10 and C16; the
        // expected result is none.
        QTest::newRow("underscore does not match a letter") << "C_" << QString() << QStringList{};
    }
    void search()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QStringList, codes);
        test::RecordingPrompter prompter;
        TfDict window(*m_data);
        window.searchFor(code, name);
        auto* grid = window.findChild<QTableView*>(QStringLiteral("dbgDict"));
        QStringList found;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            found << grid->model()->index(row, 0).data().toString();
        QCOMPARE(found, codes);
        // An empty result must show exactly one NothingFoundMessage, and any other result must
        // show no message.
        QCOMPARE(prompter.messages,
                 codes.isEmpty() ? QStringList{entry::NothingFoundMessage} : QStringList{});
    }

    void typedCriteriaAreUpperCasedAndEnterSearches()
    {
        test::RecordingPrompter prompter;
        TfDict window(*m_data);
        window.searchFor(QStringLiteral("Z"), QString());
        auto* name = window.findChild<QLineEdit*>(QStringLiteral("leName"));
        auto* code = window.findChild<QLineEdit*>(QStringLiteral("leCode"));
        // The code field is cleared, so the later search runs on the name alone.
        code->clear();
        name->setFocus();
        typeText(name, QStringLiteral("опух"));
        // Lower-case input appears upper-cased in the field.
        QCOMPARE(name->text(), QStringLiteral("ОПУХ"));
        // Return on the dialog runs the search; "ОПУХ" gives the same three rows as the
        // data-driven case.
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(window.findChild<QTableView*>(QStringLiteral("dbgDict"))->model()->rowCount(), 3);
    }

    void takesTheChosenColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("code") << int(TfDict::CodeColumn) << QStringLiteral("C15.9");
        QTest::newRow("name") << int(TfDict::NameColumn) << QStringLiteral("Злокачественная опухоль пищевода неуточнённая");
    }
    void takesTheChosenColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, expected);
        TfDict window(*m_data);
        window.searchFor(QStringLiteral("C15"), QString());
        // Enter in the grid takes its current row.
        QTimer::singleShot(0, &window, [&window] {
            auto* grid = window.findChild<QTableView*>(QStringLiteral("dbgDict"));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Return);
        });
        // The "C15" prefix leaves only C15.9, so the current row is the first row and the chosen
        // column decides the returned text.
        QCOMPARE(window.ShowDict(QStringLiteral("МКБ"), TfDict::DictResultColumn(column)), std::optional<QString>(expected));
        QCOMPARE(window.windowTitle(), QStringLiteral("Справочник МКБ"));
    }

    void closingWithoutTakingReturnsNothing()
    {
        TfDict window(*m_data);
        window.searchFor(QStringLiteral("C"), QString());
        // Escape closes the dialog without a choice, so ShowDict returns an empty optional.
        QTimer::singleShot(0, &window, [&window] { QTest::keyClick(&window, Qt::Key_Escape); });
        QCOMPARE(window.ShowDict(QStringLiteral("МКБ"), TfDict::CodeColumn), std::nullopt);
    }

    void opensInTheCodeFieldWithLongCodesWhole()
    {
        // These codes have 13 digits, to check that the code column is wide enough to show them
        // whole.
        m_data->ExecMyQuery(QStringLiteral("INSERT INTO \"Код ТЕРСОН\" (\"Код\", \"Наименование\") "
                                           "VALUES ('4540100000000', 'Ёлкинский сельсовет'), "
                                           "('4540100000001', 'посёлок Ёлкино')"),
                            {});
        m_data->SetDictionaryTable(QStringLiteral("Код ТЕРСОН"));
        TfDict window(*m_data);
        window.searchFor(QStringLiteral("454"), QString());
        auto* grid = window.findChild<QTableView*>(QStringLiteral("dbgDict"));
        QWidget* focused = nullptr;
        QString typed;
        // Records which widget has focus and what typing one character leaves in the code field,
        // then reject ends the modal loop so ShowDict returns.
        QTimer::singleShot(0, &window, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&window));
            focused = QApplication::focusWidget();
            if (focused)
                typeText(focused, QStringLiteral("1"));
            typed = window.findChild<QLineEdit*>(QStringLiteral("leCode"))->text();
            window.reject();
        });
        window.ShowDict(QStringLiteral("ТЕРСОН"), TfDict::CodeColumn);
        QCOMPARE(focused, window.findChild<QLineEdit*>(QStringLiteral("leCode")));
        QCOMPARE(typed, QStringLiteral("1"));  // the search text is selected: typing replaces it
        // QTableView declares its sizeHintForColumn override protected, so the call goes through
        // the public base-class declaration; virtual dispatch still reaches the table's override.
        const QAbstractItemView& rows = *grid;
        QVERIFY2(grid->columnWidth(0) >= rows.sizeHintForColumn(0), "a 13-digit code is cut");
        // Both columns together must fit within 490 pixels.
        QVERIFY(grid->columnWidth(0) + grid->columnWidth(1) <= 490);
    }

private:
    std::unique_ptr<test::ProgramFolder> m_folder;
    std::unique_ptr<entry::TdmData> m_data;
};

QTEST_MAIN(TestDictLookup)
#include "tst_dictlookup.moc"
