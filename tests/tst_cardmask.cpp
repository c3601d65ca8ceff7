/*
 * Checks the masked entry widget from mask string to stored value: how an edit mask is parsed into
 * a Qt input mask and blank text, what typing shows in the field, what value() passes on, and what
 * entry::fieldValue stores for a type code. Each data-driven slot runs once per row of its _data
 * twin and creates a fresh MaskedEdit, so no text carries over between rows. The focus and click
 * tests show real widgets, since typed keys and clicks only reach a visible, focused edit.
 */
#include "cardfixture/CardTestSupport.h"
#include "cards/EditMask.h"
#include "cards/MaskedEdit.h"
#include "data/FieldValue.h"

#include <QHBoxLayout>
#include <QTest>

using namespace tolma;
using entry::EditMask;
using entry::MaskedEdit;

namespace {

// These masks are shared by several tables, so a change to one is checked by parsing, typing and
// clicking alike. The rows show that a flag of 1 after the first ';' keeps literals in value() and
// a flag of 0 drops them, while the last character is the blank.
const QString DateMask = QStringLiteral("!99.99.9999;1; ");
const QString InsuranceMask = QStringLiteral("!999-999-999 99;1; ");
const QString IcdMask = QStringLiteral(">l99c9;0; ");
const QString MorphologyMask = QStringLiteral("9999c9;0; ");

} // namespace

class TestCardMask : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void translation_data()
    {
        // Each row pairs a source mask with the Qt input mask it must become and the text an
        // untouched field shows: '9' becomes '0', 'l' becomes 'a', 'c' becomes 'x', '!' and the
        // flag go, and the blank character stays.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("inputMask");
        QTest::addColumn<QString>("emptyText");
        QTest::newRow("date") << DateMask << "00.00.0000; " << "  .  .    ";
        QTest::newRow("insurance") << InsuranceMask << "000-000-000 00; " << "   -   -      ";
        QTest::newRow("ICD-10") << IcdMask << ">a00x0; " << "     ";
        QTest::newRow("ICD-O") << MorphologyMask << "0000x0; " << "      ";
        // The backslash keeps 'A' as a literal and '<>' switches case conversion off again, so
        // neither appears in the result; the '_' blank fills both digit places of 'A__'.
        QTest::newRow("quoted mask letter, case off again") << "\\A<>99;0;_" << "\\A00;_" << "A__";
    }
    void translation()
    {
        QFETCH(QString, mask);
        QFETCH(QString, inputMask);
        QFETCH(QString, emptyText);
        // The parser and the widget must agree: fieldText right after setEditMask is compared with
        // the parser's emptyText.
        const EditMask parsed = EditMask::parse(mask);
        QCOMPARE(parsed.inputMask(), inputMask);
        QCOMPARE(parsed.emptyText(), emptyText);
        MaskedEdit edit(QStringLiteral("meProbe"));
        edit.setEditMask(mask);
        QCOMPARE(edit.fieldText(), emptyText);
    }

    // Typed keys → what the field shows → what the statement builder receives → the value stored.
    void typedTextAndStoredValue_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("stored");
        // Nothing typed leaves the blank mask text in the field and in value(), and fieldValue
        // turns that into a null QVariant rather than an error or the blank text.
        QTest::newRow("untouched date is NULL") << DateMask << "" << "d" << "  .  .    " << "  .  .    " << QVariant();
        QTest::newRow("date") << DateMask << "05031986" << "d" << "05.03.1986" << "05.03.1986"
                              << QVariant(QDate(1986, 3, 5));
        // The digit places refuse the Cyrillic letters, so only '12' lands; a half-filled date
        // must then make fieldValue throw.
        QTest::newRow("letters refused in a date") << DateMask << "ёж12" << "d" << "12.  .    " << "12.  .    "
                                                   << QVariant::fromValue(QStringLiteral("error"));
        QTest::newRow("untouched insurance number is NULL")
            << InsuranceMask << "" << "s" << "   -   -      " << "   -   -      " << QVariant();
        QTest::newRow("insurance number") << InsuranceMask << "11223344595" << "s" << "112-233-445 95"
                                          << "112-233-445 95" << QVariant(QStringLiteral("112-233-445 95"));
        QTest::newRow("ICD-10 upper-cased") << IcdMask << "c34.1" << "c" << "C34.1" << "C34.1"
                                            << QVariant(QStringLiteral("C34.1"));
        // The short code keeps two trailing blanks in the field and in value(), but the stored
        // string is 'J45' without them.
        QTest::newRow("ICD-10 short code") << IcdMask << "j45" << "c" << "J45  " << "J45  "
                                           << QVariant(QStringLiteral("J45"));
        QTest::newRow("untouched ICD-10 is NULL") << IcdMask << "" << "c" << "     " << "     " << QVariant();
        QTest::newRow("ICD-O morphology") << MorphologyMask << "8140/3" << "c" << "8140/3" << "8140/3"
                                          << QVariant(QStringLiteral("8140/3"));
        QTest::newRow("literals left out of the value") << "!99.99;0; " << "1234" << "n" << "12.34" << "1234"
                                                        << QVariant(QStringLiteral("1234"));
        // With an empty mask the edit takes plain text and keeps its case, unlike the upper-casing
        // '>' mask.
        QTest::newRow("no mask keeps Cyrillic as typed") << "" << "Ёлкин-Ёжиков" << "c" << "Ёлкин-Ёжиков"
                                                         << "Ёлкин-Ёжиков" << QVariant(QStringLiteral("Ёлкин-Ёжиков"));
    }
    void typedTextAndStoredValue()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, type);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(QVariant, stored);
        MaskedEdit edit(QStringLiteral("meProbe"));
        edit.setEditMask(mask);
        edit.show();
        edit.setFocus();
        test::typeText(&edit, typed);
        QCOMPARE(edit.fieldText(), shown);
        QCOMPARE(edit.value(), value);

        // The string 'error' marks rows whose value must make fieldValue throw Error; it is never
        // compared as a value.
        if (stored.toString() == QLatin1String("error")) {
            QVERIFY_THROWS_EXCEPTION(Error, entry::fieldValue(QStringLiteral("Дата"), edit.value(), type));
        } else {
            const QVariant actual = entry::fieldValue(QStringLiteral("Поле"), edit.value(), type);
            // Nullness and text are compared separately, so a null result and an empty string
            // count as different, while dates and strings compare by their text.
            QCOMPARE(actual.isNull(), stored.isNull());
            QCOMPARE(actual.toString(), stored.toString());
        }

        // The snapshot keeps fieldText(); putting it back must show the same text.
        MaskedEdit restored(QStringLiteral("meRestored"));
        restored.setEditMask(mask);
        // Typing '99' first gives the restored field text of its own, so setFieldText must replace
        // it, not add to it.
        test::typeText(&restored, QStringLiteral("99"));
        restored.setFieldText(shown);
        QCOMPARE(restored.fieldText(), shown);
    }

    // Clicked anywhere, an empty masked field takes what is typed from its first position.
    void clickIntoEmptyFieldTypesFromItsStart_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("clickX");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // In the 200-pixel-wide edit, x = 190 lies past the mask text and x = 30 among its blanks;
        // typing must start at the first position either way.
        QTest::newRow("date, past its text") << DateMask << 190 << "05031986" << "05.03.1986";
        QTest::newRow("date, among its blanks") << DateMask << 30 << "05031986" << "05.03.1986";
        QTest::newRow("ICD-10, past its text") << IcdMask << 190 << "c34.1" << "C34.1";
    }
    void clickIntoEmptyFieldTypesFromItsStart()
    {
        QFETCH(QString, mask);
        QFETCH(int, clickX);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        // A second edit holds focus first, so the click itself has to move focus into the probe
        // edit.
        auto* other = new MaskedEdit(QStringLiteral("meOther"));
        auto* edit = new MaskedEdit(QStringLiteral("meProbe"));
        edit->setEditMask(mask);
        edit->setFixedWidth(200);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        // The window is made active so that setFocus and the mouse click move keyboard focus.
        QApplication::setActiveWindow(&window);
        other->setFocus();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(clickX, edit->height() / 2));
        QCOMPARE(QApplication::focusWidget(), edit);
        // Keys go to whatever widget has focus, so a click that left focus elsewhere fails the
        // field comparison.
        test::typeText(QApplication::focusWidget(), typed);
        QCOMPARE(edit->fieldText(), shown);
    }

    // A mask with nothing before its first ';' throws Error instead of giving an unmasked edit.
    void emptyMaskIsRefused() { QVERIFY_THROWS_EXCEPTION(Error, EditMask::parse(QStringLiteral(";1; "))); }
};

QTEST_MAIN(TestCardMask)
#include "tst_cardmask.moc"
