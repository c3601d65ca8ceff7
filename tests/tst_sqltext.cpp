/*
 * Tests the SQL text helpers: fittedName, which brings a name within ServerNameBytes UTF-8 bytes,
 * fitLongNames, which applies it only to double-quoted identifiers, and splitStatements. Each data
 * table pairs input text with the result expected, so new cases are added as rows.
 */
#include "db/SqlText.h"

#include <QTest>

using namespace tolma;

class TestSqlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void longNamesSharingABeginningStayApart()
    {
        const QString outpatient = QStringLiteral("Использовалась медицинская карта амбулаторного больного");
        const QString inpatient = QStringLiteral("Использовалась медицинская карта стационарного больного");
        const QString fittedOut = db::fittedName(outpatient);
        // The limit counts UTF-8 bytes, where each Cyrillic letter takes two.
        QVERIFY(fittedOut.toUtf8().size() <= db::ServerNameBytes);
        // Two long names that share a long beginning must still differ after fitting, and the same
        // name must fit the same way each time.
        QVERIFY(fittedOut != db::fittedName(inpatient));
        QCOMPARE(db::fittedName(outpatient), fittedOut);
        // A name already within the limit comes back unchanged.
        QCOMPARE(db::fittedName(QStringLiteral("Фамилия")), QStringLiteral("Фамилия"));
    }

    void onlyQuotedNamesChange_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        const QString year = QStringLiteral("Дата морфологического исследования Год");
        const QString fitted = db::fittedName(year);
        QTest::newRow("quoted name") << QStringLiteral("SELECT \"%1\" FROM t").arg(year)
                                     << QStringLiteral("SELECT \"%1\" FROM t").arg(fitted);
        // A name inside a single-quoted literal stays, and the doubled quote in 'it''s' must not
        // end the literal early.
        QTest::newRow("literal untouched") << QStringLiteral("SELECT '\"%1\"', 'it''s' FROM t").arg(year)
                                           << QStringLiteral("SELECT '\"%1\"', 'it''s' FROM t").arg(year);
        // The line comment runs to the newline; its apostrophe must not open a literal that would
        // hide the name after it.
        QTest::newRow("comment untouched, name after it fitted")
            << QStringLiteral("-- \"%1\" isn't\nSELECT \"%1\"").arg(year)
            << QStringLiteral("-- \"%1\" isn't\nSELECT \"%2\"").arg(year, fitted);
        // A doubled double quote is an escaped quote inside one identifier, not the end of it.
        QTest::newRow("short names and doubled quotes") << QStringLiteral("SELECT \"Ёж\"\"ик\" FROM \"Человек\"")
                                                        << QStringLiteral("SELECT \"Ёж\"\"ик\" FROM \"Человек\"");
    }
    void onlyQuotedNamesChange()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(db::fitLongNames(sql), expected);
    }

    void statementsSplitOutsideQuotes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("statements");
        // A trailing semicolon yields no empty statement, and the space between statements is
        // dropped.
        QTest::newRow("plain") << QStringLiteral("SELECT 1; SELECT 2;")
                               << QStringList{QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")};
        QTest::newRow("semicolon in literal, name and comment")
            << QStringLiteral("INSERT INTO \"Ёл;ки\" VALUES ('а;б'); -- да; нет\nSELECT 2")
            << QStringList{QStringLiteral("INSERT INTO \"Ёл;ки\" VALUES ('а;б')"), QStringLiteral("-- да; нет\nSELECT 2")};
        QTest::newRow("dollar-quoted body") << QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql; SELECT f()")
                                            << QStringList{QStringLiteral("CREATE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql"),
                                                           QStringLiteral("SELECT f()")};
        // A piece holding nothing but comments is dropped.
        QTest::newRow("trailing comment only") << QStringLiteral("SELECT 1; /* конец; */ -- всё")
                                               << QStringList{QStringLiteral("SELECT 1")};
    }
    void statementsSplitOutsideQuotes()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, statements);
        QCOMPARE(db::splitStatements(sql), statements);
    }
};

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
