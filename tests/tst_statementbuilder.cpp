/*
 * Data-driven tests of entry::TableStatements, which takes column names, typed text and one-letter
 * type codes and runs Insert, Update, Delete or UpdateOrInsert through an entry::SqlSession. The
 * typed-text and refusal cases share one session per backend, kept in m_sessions and created by
 * sharedSession with the fixture person and examination. resetFixture runs before each of those
 * cases, so they do not depend on the order in which they run. storesTypedText reads the written
 * value back and compares it with sameValue. refusesBeforeWriting needs a non-database Error and
 * an unchanged person row. updateOrInsertWritesOneRowPerSection uses a session of its own, so its
 * row counts start from zero.
 */
#include "TestDatabases.h"
#include "data/SqlSession.h"
#include "data/TableStatements.h"

#include <QDateTime>
#include <QTest>

using namespace tolma;
using entry::StatementKind;

namespace {

// A double holds integers exactly only up to 2^53. A value that went through floating point would
// lose its last digits, and then neither the WHERE by identifier nor the dose row's reference to
// the person would find a match.
constexpr qint64 PersonId = 930000700000000001LL;  // above 2^53
// Person, year, month, day and type are the same as in the examination row that
// insertPersonWithDocument inserts, so section rows keyed from Document refer to an existing
// examination.
const entry::DocumentKey Document{PersonId, 1995, 3, 2, 1};

// These are in the same order as the values sectionKey returns. Only the last one, the subtype,
// differs between sections of one examination.
const QStringList DocumentKeyColumns{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                                     QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                                     QStringLiteral("Тип обследования"), QStringLiteral("Подтип обследования")};

// Every key value goes out as text, because ExecTableStatement takes all values as typed text. For
// example, sectionKey(2) gives the person number, "1995", "3", "2", "1", "2".
QStringList sectionKey(int subtype)
{
    return {QString::number(Document.person), QString::number(Document.year), QString::number(Document.month),
            QString::number(Document.day),    QString::number(Document.type), QString::number(subtype)};
}

// Builds one type letter per value. For example, letters("c", 6) gives six "n" for the key
// columns, then "c" for the data column.
QStringList letters(const QString& last, qsizetype keyColumns)
{
    return QStringList(keyColumns, QStringLiteral("n")) << last;
}

// Runs once per session. Only the surname is set here, and resetFixture fills the other columns
// the cases write.
void insertPersonWithDocument(db::Database& db)
{
    db.exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\") VALUES (:p, 'Ёлкина')"),
            {{QStringLiteral("p"), PersonId}});
    db.exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                           "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\") "
                           "VALUES (:p, 1995, 3, 2, 1)"),
            {{QStringLiteral("p"), PersonId}});
}

// Selects the fixture person. The placeholder "id" is bound to the full 64-bit PersonId.
entry::Condition personCondition()
{
    return {QStringLiteral("\"Идентификатор\" = :id"), {{QStringLiteral("id"), PersonId}}};
}

/// The fixture person with a value in every column a case writes, and no doses.
void resetFixture(db::Database& db)
{
    // Clearing doses leaves at most the one row a case inserts. The unfiltered SELECT in
    // storesTypedText then reads exactly that row.
    db.exec(QStringLiteral("DELETE FROM \"Доза\""));
    // Every column a case writes holds a value beforehand, so a blank input proves that NULL was
    // really written and not just left in place.
    db.exec(QStringLiteral("UPDATE \"Человек\" SET \"Фамилия\" = 'Ёлкина', \"Дата рождения\" = :born, "
                           "\"СНИЛС\" = '000-000-000 00', \"Пол\" = 2 WHERE \"Идентификатор\" = :id"),
            {{QStringLiteral("born"), QDate(2000, 1, 1)}, {QStringLiteral("id"), PersonId}});
}

// Joins the four written columns of every person row with '|'. The string is only compared with
// another one read from the same backend, so backend date formatting does not matter.
QString fixtureRow(db::Database& db)
{
    // There is no WHERE, so an extra or missing person row would also change the string.
    QSqlQuery row = db.query(QStringLiteral("SELECT \"Фамилия\", \"Дата рождения\", \"СНИЛС\", \"Пол\" FROM \"Человек\""));
    QStringList values;
    while (row.next()) {
        for (int i = 0; i < 4; ++i)
            values << row.value(i).toString();
    }
    return values.join(QLatin1Char('|'));
}

// The embedded engine keeps dates as ISO text, the server as timestamps.
bool sameValue(const QVariant& actual, const QVariant& expected)
{
    // Blank-input cases expect an invalid QVariant, and only a NULL read back matches it.
    if (expected.isNull())
        return actual.isNull();
    if (actual.isNull())
        return false;
    switch (expected.typeId()) {
    case QMetaType::QDate:
        // ISO text from the embedded engine converts straight to a valid date. Otherwise the
        // server's timestamp is converted, and only its date part is compared.
        return (actual.toDate().isValid() ? actual.toDate() : actual.toDateTime().date()) == expected.toDate();
    case QMetaType::Double:
        // A server number can come back as a different floating representation of 1234.25 or 12.5,
        // so the comparison allows rounding.
        return qFuzzyCompare(actual.toDouble(), expected.toDouble());
    default:
        // Text is compared exactly, so trimming mistakes or a changed ё or letter case fail the
        // case.
        return actual.toString() == expected.toString();
    }
}

/// A data row named "<backend>/<case>" whose first column is the backend.
QTestData& backendRow(const QString& backend, const char* name)
{
    // Row names such as "sqlite/date" keep the cases of different backends apart in the test
    // output.
    return QTest::newRow(qPrintable(backend + QLatin1Char('/') + QString::fromUtf8(name))) << backend;
}

} // namespace

class TestStatementBuilder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case appears once per backend. The type letters are paired with text, date,
    // insurance-number and number columns as the rows show.
    void storesTypedText_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("expected");
        const QString person = QStringLiteral("Человек");
        const QString dose = QStringLiteral("Доза");
        const QString surname = QStringLiteral("Фамилия");
        const QString birth = QStringLiteral("Дата рождения");
        const QString insurance = QStringLiteral("СНИЛС");
        const QString value = QStringLiteral("Значение дозы");
        const QString organisation = QStringLiteral("Оценившая организация");
        // Neither string may be run as SQL. The value must come back verbatim, and the person
        // count check afterwards shows that nothing was dropped or deleted.
        const QString hostile = QStringLiteral("О'Брайен; DROP TABLE \"Человек\" --");
        const QString hostileLong = QStringLiteral("'); DELETE FROM \"Доза\"; --");
        for (const QString& backend : test::backendNames()) {
            const auto row = [&](const char* name) -> QTestData& { return backendRow(backend, name); };
            // Blanks alone, or an input mask with only its separators, count as empty and are
            // stored as NULL.
            row("blank text is NULL") << person << surname << "c" << "   " << QVariant();
            row("blank date mask is NULL") << person << birth << "d" << "  .  .    " << QVariant();
            row("blank insurance mask is NULL") << person << insurance << "s" << "   -   -      " << QVariant();
            // A lone decimal comma between blanks is treated like an empty number.
            row("lone decimal comma is NULL") << dose << value << "n" << " , " << QVariant();
            row("blank number is NULL") << dose << value << "n" << "" << QVariant();
            row("decimal comma") << dose << value << "n" << "12,5" << QVariant(12.5);
            // The blanks are removed and the comma is read as the decimal point: " 1 234,25 "
            // becomes 1234.25.
            row("blanks inside a number") << dose << value << "n" << " 1 234,25 " << QVariant(1234.25);
            row("date") << person << birth << "d" << "05.03.1986" << QVariant(QDate(1986, 3, 5));
            row("leap day") << person << birth << "d" << "29.02.1988" << QVariant(QDate(1988, 2, 29));
            row("insurance number trimmed") << person << insurance << "s" << " 123-456-789 01 "
                                            << QVariant(QStringLiteral("123-456-789 01"));
            row("text trimmed, case and ё kept") << person << surname << "c" << "  Щёкина-Ёлкина "
                                                 << QVariant(QStringLiteral("Щёкина-Ёлкина"));
            row("apostrophe and SQL verbatim") << person << surname << "c" << hostile << QVariant(hostile);
            row("SQL in a long text verbatim") << dose << organisation << "c" << hostileLong << QVariant(hostileLong);
        }
    }

    void storesTypedText()
    {
        QFETCH(QString, backend);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QVariant, expected);
        // The session is shared across cases, so resetFixture restores the person row and clears
        // the doses first.
        entry::SqlSession& session = sharedSession(backend);
        resetFixture(session.db());
        entry::TableStatements statements(session);
        // An Update of the one fixture person must report exactly one affected row.
        if (table == QStringLiteral("Человек")) {
            QCOMPARE(statements.ExecTableStatement(StatementKind::Update, table, {column}, {text}, {type},
                                                   personCondition()),
                     1);
        } else {
            // The person's identifier travels as number text too; the foreign key needs every digit.
            QCOMPARE(statements.ExecTableStatement(StatementKind::Insert, table, DocumentKeyColumns + QStringList{column},
                                                   sectionKey(1) + QStringList{text},
                                                   letters(type, DocumentKeyColumns.size())),
                     1);
        }
        // Reads without WHERE. This relies on there being one person and one dose row after
        // resetFixture.
        const QVariant stored =
            session.db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(db::quoted(column), db::quoted(table)));
        QVERIFY2(sameValue(stored, expected), qPrintable(stored.toString()));
        // The hostile texts must not add or remove persons.
        QCOMPARE(session.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toInt(), 1);
    }

    // Each row must be refused by TableStatements itself. messagePart is a fragment that the Error
    // message has to contain.
    void refusesBeforeWriting_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("messagePart");
        const QString person = QStringLiteral("Человек");
        const QString byId = QStringLiteral("\"Идентификатор\" = :id");
        const auto update = int(StatementKind::Update);
        // The table name carries a quote and a second statement, and it has to be rejected as
        // unknown rather than quoted into SQL.
        QTest::newRow("unknown table") << int(StatementKind::Insert) << QStringLiteral("Человек\"; DROP TABLE \"Учёт")
                                       << QStringList{QStringLiteral("Фамилия")} << QStringList{QStringLiteral("Ёж")}
                                       << QStringList{QStringLiteral("c")} << QString() << QStringLiteral("не входит");
        // The column name embeds an assignment, so it only gets through if column names are
        // checked against the table.
        QTest::newRow("unknown column") << update << person << QStringList{QStringLiteral("Фамилия\" = 'Ёж', \"Пол")}
                                        << QStringList{QStringLiteral("Ёж")} << QStringList{QStringLiteral("c")} << byId
                                        << QStringLiteral("нет столбца");
        QTest::newRow("impossible date") << update << person << QStringList{QStringLiteral("Дата рождения")}
                                         << QStringList{QStringLiteral("31.02.1986")} << QStringList{QStringLiteral("d")}
                                         << byId << QStringLiteral("Дата рождения");
        QTest::newRow("half typed date") << update << person << QStringList{QStringLiteral("Дата рождения")}
                                         << QStringList{QStringLiteral("  .03.1986")} << QStringList{QStringLiteral("d")}
                                         << byId << QStringLiteral("Дата рождения");
        QTest::newRow("letters in a number") << update << person << QStringList{QStringLiteral("Пол")}
                                             << QStringList{QStringLiteral("1 OR 1=1")} << QStringList{QStringLiteral("n")}
                                             << byId << QStringLiteral("Пол");
        QTest::newRow("unknown type letter") << update << person << QStringList{QStringLiteral("Фамилия")}
                                             << QStringList{QStringLiteral("Ёж")} << QStringList{QStringLiteral("x")}
                                             << byId << QStringLiteral("неизвестный тип");
        QTest::newRow("lists of unequal length") << update << person << QStringList{QStringLiteral("Фамилия")}
                                                 << QStringList{QStringLiteral("Ёж"), QStringLiteral("Ёж")}
                                                 << QStringList{QStringLiteral("c")} << byId << QStringLiteral("не совпадают");
        // A condition made only of blanks counts as missing.
        QTest::newRow("update without condition") << update << person << QStringList{QStringLiteral("Фамилия")}
                                                  << QStringList{QStringLiteral("Ёж")} << QStringList{QStringLiteral("c")}
                                                  << QStringLiteral("  ") << QStringLiteral("без условия");
        QTest::newRow("delete without condition") << int(StatementKind::Delete) << person << QStringList() << QStringList()
                                                  << QStringList() << QString() << QStringLiteral("без условия");
        // A condition that uses the placeholder name value0 must be refused, and the message must
        // name it.
        QTest::newRow("condition takes a value name")
            << update << person << QStringList{QStringLiteral("Фамилия")} << QStringList{QStringLiteral("Ёж")}
            << QStringList{QStringLiteral("c")} << QStringLiteral("\"Идентификатор\" = :value0") << QStringLiteral("value0");
    }
    void refusesBeforeWriting()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, values);
        QFETCH(QStringList, types);
        QFETCH(QString, condition);
        QFETCH(QString, messagePart);
        // Every refusal must happen before the database is used, so one backend is enough.
        entry::SqlSession& session = sharedSession(QStringLiteral("sqlite"));
        resetFixture(session.db());
        // This snapshot is compared at the end to show that nothing was written.
        const QString before = fixtureRow(session.db());
        // The bind is named after the placeholder that the condition text uses. A blank condition
        // gets no binds.
        const QString placeholder =
            condition.contains(QLatin1String(":value0")) ? QStringLiteral("value0") : QStringLiteral("id");
        const entry::Condition where{condition,
                                     condition.trimmed().isEmpty() ? db::Binds() : db::Binds{{placeholder, PersonId}}};
        try {
            // A temporary TableStatements is enough, because each row makes one call.
            entry::TableStatements(session).ExecTableStatement(StatementKind(kind), table, columns, values, types, where);
            QFAIL("the statement was accepted");
        } catch (const db::DbError& error) {
            QFAIL(qPrintable(QStringLiteral("reached the database: ") + error.message()));
        } catch (const Error& error) {
            QVERIFY2(error.message().contains(messagePart), qPrintable(error.message()));
        }
        // The person row is unchanged, so the refusal came before any write.
        QCOMPARE(fixtureRow(session.db()), before);
    }

    void updateOrInsertWritesOneRowPerSection_data() { test::addBackendData(); }
    void updateOrInsertWritesOneRowPerSection()
    {
        QFETCH(QString, backend);
        // A fresh registry, not sharedSession, so "Место жительства" starts empty and the row
        // counts below are exact.
        entry::SqlSession session(test::freshRegistry(backend));
        insertPersonWithDocument(session.db());
        entry::TableStatements statements(session);
        const QString table = QStringLiteral("Место жительства");
        const QStringList columns = DocumentKeyColumns + QStringList{QStringLiteral("Населённый пункт")};
        const QStringList types = letters(QStringLiteral("c"), DocumentKeyColumns.size());
        // SectionCondition(Document, subtype) picks out one section's row. The call reports one
        // affected row, whether it updated that row or inserted it.
        const auto write = [&](int subtype, const QString& settlement) {
            return statements.UpdateOrInsert(table, columns, sectionKey(subtype) + QStringList{settlement}, types,
                                             entry::SectionCondition(Document, subtype));
        };
        // Ordering by subtype makes the list read section 1, then section 2.
        const auto settlements = [&] {
            QStringList names;
            QSqlQuery rows = session.db().query(QStringLiteral(
                "SELECT \"Населённый пункт\" FROM \"Место жительства\" ORDER BY \"Подтип обследования\""));
            while (rows.next())
                names << rows.value(0).toString();
            return names;
        };

        // Trace: the first write to subtype 1 inserts, and the second replaces the same row.
        // Subtype 2 then adds a second row, which its own second write replaces, so two rows
        // remain.
        QCOMPARE(write(1, QStringLiteral("Новозыбков")), 1);
        QCOMPARE(settlements(), QStringList{QStringLiteral("Новозыбков")});
        QCOMPARE(write(1, QStringLiteral("Злынка")), 1);
        QCOMPARE(settlements(), QStringList{QStringLiteral("Злынка")});
        QCOMPARE(write(2, QStringLiteral("Клинцы")), 1);
        QCOMPARE(settlements(), (QStringList{QStringLiteral("Злынка"), QStringLiteral("Клинцы")}));
        QCOMPARE(write(2, QStringLiteral("Щёкино")), 1);
        QCOMPARE(settlements(), (QStringList{QStringLiteral("Злынка"), QStringLiteral("Щёкино")}));

        // Only subtype 1 matches the condition, so the row of section 2 is kept.
        const auto deleteFirstSection = [&] {
            return statements.ExecTableStatement(StatementKind::Delete, table, {}, {}, {},
                                                 entry::SectionCondition(Document, 1));
        };
        QCOMPARE(deleteFirstSection(), 1);
        QCOMPARE(settlements(), QStringList{QStringLiteral("Щёкино")});
        // Deleting a section that is already gone affects no rows and raises no error.
        QCOMPARE(deleteFirstSection(), 0);
    }

private:
    /// One registry per backend, holding the fixture person and document.
    entry::SqlSession& sharedSession(const QString& backend)
    {
        // operator[] inserts an empty pointer the first time a backend is asked for. That empty
        // pointer is the signal to build the session.
        auto& session = m_sessions[backend];
        if (!session) {
            // The fixture person and examination are inserted only here, once per backend.
            // resetFixture then restores the person before each case.
            session = std::make_unique<entry::SqlSession>(test::freshRegistry(backend));
            insertPersonWithDocument(session->db());
        }
        return *session;
    }

    // Owned by the test object and kept for the whole run, so each backend's registry is built
    // once.
    std::map<QString, std::unique_ptr<entry::SqlSession>> m_sessions;
};

QTEST_GUILESS_MAIN(TestStatementBuilder)
#include "tst_statementbuilder.moc"
