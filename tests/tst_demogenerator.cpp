/*
 * Tests the demo registry generator: the Snils check numbers it computes, the name forms it
 * builds, its settlement catalogue and the databases it fills. The generate helper runs
 * generateDemo with a person count, a seed, an optional pairs CSV path and a duplicate share, with
 * progress that never stops it. Tests read rows back through rowsOf, textRows and persons and
 * check them by SQL. pairFault checks each pair listed in the pairs file against the stored
 * persons, using differsAs and nameChange for names and the date helpers. Most database tests run
 * once for each backend given by addBackendData.
 */
#include "CsvReader.h"
#include "Dictionaries.h"
#include "Identifiers.h"
#include "RegistrySchema.h"
#include "TestDatabases.h"
#include "demo/DemoGenerator.h"
#include "demo/NameCatalogue.h"
#include "demo/PlaceCatalogue.h"
#include "demo/Snils.h"

#include <QDir>
#include <QSet>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace tolma;

namespace {

// share defaults to 0.1, so 500 persons give the 50 duplicates pairsNameOnePersonTwice expects; an
// empty pairs path is passed when no pairs file is wanted.
demo::DemoSummary generate(db::Database& db, int persons, quint32 seed, const QString& pairs = {}, double share = 0.1)
{
    demo::DemoOptions options;
    options.persons = persons;
    options.seed = seed;
    options.duplicateShare = share;
    options.pairsCsvPath = pairs;
    // NoProgress lets the run go to its end; cancelLeavesNothing passes a progress that stops it
    // instead.
    NoProgress progress;
    return demo::generateDemo(db, options, progress);
}

// Reads every row of any SELECT into a list of values; record().count() gives the column count, so
// the helper needs no knowledge of the query.
QList<QVariantList> rowsOf(db::Database& db, const QString& sql)
{
    QList<QVariantList> rows;
    QSqlQuery query = db.query(sql);
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i);
        rows << values;
    }
    return rows;
}

/// The rows of the query, the values of each joined by "|".
QStringList textRows(db::Database& db, const QString& sql)
{
    QStringList rows;
    for (const QVariantList& row : rowsOf(db, sql)) {
        QStringList values;
        for (const QVariant& value : row)
            values << value.toString();
        // A NULL value turns into an empty string here, so textRows cannot tell NULL from an empty
        // text.
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// One person as persons() reads it; sex stays 0 and birth an invalid date until filled.
struct PersonRow {
    QString surname, previous, name, patronymic, snils;
    int sex = 0;
    QDate birth;
};

// Keyed by person identifier so the identifiers in the pairs file can be looked up directly.
QHash<qint64, PersonRow> persons(db::Database& db)
{
    QHash<qint64, PersonRow> result;
    for (const QVariantList& row : rowsOf(db, QStringLiteral("SELECT \"Идентификатор\", \"Фамилия\", \"Прежняя фамилия\", "
                                                             "\"Имя\", \"Отчество\", \"СНИЛС\", \"Пол\", \"Дата рождения\" "
                                                             "FROM \"Человек\"")))
        result.insert(row[0].toLongLong(), {row[1].toString(), row[2].toString(), row[3].toString(), row[4].toString(),
                                            row[5].toString(), row[6].toInt(), row[7].toDate()});
    return result;
}

/// One letter replaced, or two neighbouring letters swapped, or nothing changed.
bool differsAs(const QString& first, const QString& second, const QString& kind)
{
    // Strings of different lengths match no kind, so an inserted or dropped letter never counts as
    // a typo.
    if (first.size() != second.size())
        return false;
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first.at(i) != second.at(i))
            changed << i;
    }
    // A typo is exactly one differing position.
    if (kind == QLatin1String("typo"))
        return changed.size() == 1;
    // A swap is two neighbouring positions holding each other's letters: ОЛЕГ against ОЛГЕ differs
    // at 2 and 3, where first[2] equals second[3] and first[3] equals second[2].
    if (kind == QLatin1String("swap"))
        return changed.size() == 2 && changed[1] == changed[0] + 1 && first.at(changed[0]) == second.at(changed[1])
            && first.at(changed[1]) == second.at(changed[0]);
    // Any other kind, including "same", requires equal strings.
    return changed.isEmpty();
}

/// The change a name went through according to the listed differences.
QString nameChange(const QStringList& kinds, const QString& field)
{
    // field is the word the pairs file puts after the kind, e.g. фамилии, so the label "опечатка в
    // фамилии" gives typo for the surname.
    if (kinds.contains(QStringLiteral("опечатка в ") + field))
        return QStringLiteral("typo");
    if (kinds.contains(QStringLiteral("переставлены буквы в ") + field))
        return QStringLiteral("swap");
    // A field with no listed change must be identical.
    return QStringLiteral("same");
}

/// A date triple as a comparable number, an unknown part counted as its latest value.
int latestDay(const QVariant& year, const QVariant& month, const QVariant& day)
{
    // Encodes as yyyymmdd with a NULL month as 12 and a NULL day as 31, so a partial date counts
    // as its latest possible day: the year 1990 alone gives 19901231.
    return year.toInt() * 10000 + (month.isNull() ? 12 : month.toInt()) * 100 + (day.isNull() ? 31 : day.toInt());
}

// The same yyyymmdd encoding for a full date: 17 May 1960 gives 19600517, so integer order follows
// calendar order.
int dayNumber(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

/// What in a pair of records contradicts the differences the file of pairs lists for it; empty when nothing.
QString pairFault(qint64 firstId, const PersonRow& first, qint64 secondId, const PersonRow& second, const QStringList& kinds)
{
    // The labels the pairs file may use; any other label fails the pair at once.
    static const QStringList known{
        QStringLiteral("опечатка в фамилии"), QStringLiteral("опечатка в имени"), QStringLiteral("опечатка в отчестве"),
        QStringLiteral("переставлены буквы в фамилии"), QStringLiteral("переставлены буквы в имени"),
        QStringLiteral("переставлены буквы в отчестве"), QStringLiteral("Ё записана как Е"), QStringLiteral("смена фамилии"),
        QStringLiteral("другая дата рождения"), QStringLiteral("переставлены день и месяц рождения"),
        QStringLiteral("другой адрес"), QStringLiteral("другая организация"), QStringLiteral("другая дата регистрации"),
        QStringLiteral("нет СНИЛС"), QStringLiteral("другой паспорт")};
    for (const QString& kind : kinds) {
        if (!known.contains(kind))
            return QStringLiteral("unknown difference ") + kind;
    }
    // A pair must list one to three differences.
    if (kinds.isEmpty() || kinds.size() > 3)
        return QStringLiteral("one to three differences expected");
    // Sex is not among the listed differences, so it must match.
    if (first.sex != second.sex)
        return QStringLiteral("sex");

    // With Ё written as Е, both records are compared after withoutYo, so only the other listed
    // changes count.
    const bool yo = kinds.contains(QStringLiteral("Ё записана как Е"));
    const auto plain = [yo](const QString& text) { return yo ? demo::withoutYo(text) : text; };
    // The second record must then contain no Ё in any name part.
    if (yo && (second.surname + second.previous + second.name + second.patronymic).contains(u'Ё'))
        return QStringLiteral("Ё left");
    // A surname change needs a female second record with a new surname whose previous surname
    // matches the first record's surname.
    if (kinds.contains(QStringLiteral("смена фамилии"))) {
        if (second.sex != demo::Female || second.surname == first.surname || plain(second.previous) != plain(first.surname))
            return QStringLiteral("new surname");
    } else if (!differsAs(plain(first.surname), plain(second.surname), nameChange(kinds, QStringLiteral("фамилии")))
               || plain(second.previous) != plain(first.previous)) {
        // Without a surname change the surname may differ only by its listed typo or swap, and
        // previous surnames must agree.
        return QStringLiteral("surname");
    }
    if (!differsAs(plain(first.name), plain(second.name), nameChange(kinds, QStringLiteral("имени"))))
        return QStringLiteral("first name");
    if (!differsAs(plain(first.patronymic), plain(second.patronymic), nameChange(kinds, QStringLiteral("отчестве"))))
        return QStringLiteral("patronymic");

    // A swapped day and month builds the expected date by exchanging them: 5 March becomes 3 May.
    QDate expectedBirth = first.birth;
    if (kinds.contains(QStringLiteral("переставлены день и месяц рождения")))
        expectedBirth = QDate(first.birth.year(), first.birth.day(), first.birth.month());
    if (kinds.contains(QStringLiteral("другая дата рождения"))) {
        // One day or one year earlier, the other parts kept.
        const bool dayBefore = second.birth == first.birth.addDays(-1) && second.birth.month() == first.birth.month();
        // A year earlier keeps the month and day exactly.
        const bool yearBefore = second.birth.year() == first.birth.year() - 1 && second.birth.month() == first.birth.month()
            && second.birth.day() == first.birth.day();
        if (!dayBefore && !yearBefore)
            return QStringLiteral("birth date");
    } else if (second.birth != expectedBirth) {
        return QStringLiteral("birth date");
    }
    // With no Snils listed, the second record must lack one and the first must have one; otherwise
    // the two must be equal, blank included.
    const bool noSnils = kinds.contains(QStringLiteral("нет СНИЛС"));
    if (noSnils ? !second.snils.isEmpty() || first.snils.isEmpty() : second.snils != first.snils)
        return QStringLiteral("СНИЛС");
    // organisationOf must give different values for the two identifiers exactly when the pair
    // lists a different organisation.
    if ((schema::organisationOf(secondId) != schema::organisationOf(firstId)) != kinds.contains(QStringLiteral("другая организация")))
        return QStringLiteral("organisation");
    // Address, registration date and passport differences are accepted without a check here.
    return QString();
}

} // namespace

class TestDemoGenerator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows cover the check number rule at its edges: a sum below 100 is the check number, sums of
    // 100 and 101 give 00, and a larger sum is first taken modulo 101.
    void snilsCheckNumber_data()
    {
        QTest::addColumn<QString>("snils");
        QTest::addColumn<bool>("valid");
        // 1·9+1·8+2·7+2·6+3·5+3·4+4·3+4·2+5·1 = 95, so 95 is the check number.
        QTest::newRow("sum below 100") << QStringLiteral("112-233-445 95") << true;
        QTest::newRow("wrong check number") << QStringLiteral("112-233-445 94") << false;
        // 9·9+2·8+3·1 = 100 gives 00, and 920-000-004 sums to 101, also 00.
        QTest::newRow("sum 100 gives 00") << QStringLiteral("920-000-003 00") << true;
        QTest::newRow("sum 101 gives 00") << QStringLiteral("920-000-004 00") << true;
        // 9·9+9·8+6·7+6·1 = 201, and 201 mod 101 = 100, which gives 00.
        QTest::newRow("remainder 100 gives 00") << QStringLiteral("996-000-006 00") << true;
        // Nine nines sum to 9·45 = 405, and 405 mod 101 = 1, giving 01.
        QTest::newRow("remainder of 101") << QStringLiteral("999-999-999 01") << true;
        // The same eleven digits without separators are rejected, so isValidSnils requires the
        // masked layout.
        QTest::newRow("without the mask") << QStringLiteral("11223344595") << false;
    }

    void snilsCheckNumber()
    {
        QFETCH(QString, snils);
        QFETCH(bool, valid);
        QCOMPARE(demo::isValidSnils(snils), valid);
    }

    // Persons from organisations 0, 1 and 999, with 3000 sequence numbers each, must get 9000
    // valid and pairwise distinct numbers.
    void snilsOfPersonsAreValidAndDistinct()
    {
        QSet<QString> seen;
        for (int organisation : {0, 1, 999}) {
            for (qint64 sequence = 0; sequence < 3000; ++sequence) {
                const QString snils = demo::snilsForPerson(schema::composeIdentifier(93, organisation, sequence));
                QVERIFY2(demo::isValidSnils(snils), qPrintable(snils));
                QVERIFY2(!seen.contains(snils), qPrintable(snils));
                seen << snils;
            }
        }
    }

    // Surnames in -ов, -ёв and -ин add А for women, -ский and -ой turn into -ская and -ая, and -ых
    // and -ко stay. Patronymics keep Ё except in ПЁТР, names in Й or Ь take -ЕВИЧ and -ЕВНА (ЮРИЙ
    // as ЮРЬЕВИЧ), and ИЛЬЯ and ЛЕВ take their own forms.
    void nameForms_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("patronymic");
        QTest::addColumn<QString>("male");
        QTest::addColumn<QString>("female");
        QTest::newRow("-ов") << QStringLiteral("СОКОЛОВ") << false << QStringLiteral("СОКОЛОВ") << QStringLiteral("СОКОЛОВА");
        QTest::newRow("-ёв") << QStringLiteral("КОРОЛЁВ") << false << QStringLiteral("КОРОЛЁВ") << QStringLiteral("КОРОЛЁВА");
        QTest::newRow("-ин") << QStringLiteral("ИЛЬИН") << false << QStringLiteral("ИЛЬИН") << QStringLiteral("ИЛЬИНА");
        QTest::newRow("-ский") << QStringLiteral("ЖУКОВСКИЙ") << false << QStringLiteral("ЖУКОВСКИЙ") << QStringLiteral("ЖУКОВСКАЯ");
        QTest::newRow("-ой") << QStringLiteral("ТОЛСТОЙ") << false << QStringLiteral("ТОЛСТОЙ") << QStringLiteral("ТОЛСТАЯ");
        QTest::newRow("-ых") << QStringLiteral("БЕЛЫХ") << false << QStringLiteral("БЕЛЫХ") << QStringLiteral("БЕЛЫХ");
        QTest::newRow("-ко") << QStringLiteral("ШЕВЧЕНКО") << false << QStringLiteral("ШЕВЧЕНКО") << QStringLiteral("ШЕВЧЕНКО");
        QTest::newRow("Пётр") << QStringLiteral("ПЁТР") << true << QStringLiteral("ПЕТРОВИЧ") << QStringLiteral("ПЕТРОВНА");
        QTest::newRow("Семён") << QStringLiteral("СЕМЁН") << true << QStringLiteral("СЕМЁНОВИЧ") << QStringLiteral("СЕМЁНОВНА");
        QTest::newRow("Юрий") << QStringLiteral("ЮРИЙ") << true << QStringLiteral("ЮРЬЕВИЧ") << QStringLiteral("ЮРЬЕВНА");
        QTest::newRow("Дмитрий") << QStringLiteral("ДМИТРИЙ") << true << QStringLiteral("ДМИТРИЕВИЧ") << QStringLiteral("ДМИТРИЕВНА");
        QTest::newRow("Андрей") << QStringLiteral("АНДРЕЙ") << true << QStringLiteral("АНДРЕЕВИЧ") << QStringLiteral("АНДРЕЕВНА");
        QTest::newRow("Николай") << QStringLiteral("НИКОЛАЙ") << true << QStringLiteral("НИКОЛАЕВИЧ") << QStringLiteral("НИКОЛАЕВНА");
        QTest::newRow("Игорь") << QStringLiteral("ИГОРЬ") << true << QStringLiteral("ИГОРЕВИЧ") << QStringLiteral("ИГОРЕВНА");
        QTest::newRow("Илья") << QStringLiteral("ИЛЬЯ") << true << QStringLiteral("ИЛЬИЧ") << QStringLiteral("ИЛЬИНИЧНА");
        QTest::newRow("Лев") << QStringLiteral("ЛЕВ") << true << QStringLiteral("ЛЬВОВИЧ") << QStringLiteral("ЛЬВОВНА");
    }

    void nameForms()
    {
        QFETCH(QString, base);
        QFETCH(bool, patronymic);
        QFETCH(QString, male);
        QFETCH(QString, female);
        // Both functions take the base and a sex, so one pointer serves either kind of row.
        const auto form = patronymic ? demo::patronymicForm : demo::surnameForm;
        QCOMPARE(form(base, demo::Male), male);
        QCOMPARE(form(base, demo::Female), female);
    }

    // Each catalogue settlement's OKTMO and TERSON codes must map to its own name in the
    // dictionary CSVs under TOLMA_BIN_DIR; both files fill one hash, so a code in both keeps the
    // name from the second file read.
    void settlementsMatchTheDictionaries()
    {
        const QDir dictionaries(qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/dictionaries"));
        QHash<QString, QString> names;
        for (const char* file : {"Код ОКТМО.csv", "Код ТЕРСОН.csv"}) {
            schema::CsvReader reader(dictionaries.filePath(QString::fromUtf8(file)));
            QStringList fields;
            // Column 0 is taken as the code and column 1 as the name; value() gives an empty
            // string for a short row.
            while (reader.next(fields))
                names.insert(fields.value(0), fields.value(1));
        }
        for (const demo::Settlement& settlement : demo::settlements()) {
            const QString name = QString::fromUtf8(settlement.name);
            QCOMPARE(names.value(QString::number(settlement.oktmo)), name);
            QCOMPARE(names.value(QString::number(settlement.terson)), name);
        }
    }

    void sameSeedGivesSameRows_data()
    {
        test::addBackendData();
    }

    // Generation depends only on its seed: two registries filled with seed 42 must match row for
    // row, and seed 43 must differ.
    void sameSeedGivesSameRows()
    {
        QFETCH(QString, backend);
        auto first = test::freshRegistry(backend);
        auto second = test::freshRegistry(backend);
        auto other = test::freshRegistry(backend);
        generate(*first, 300, 42);
        generate(*second, 300, 42);
        generate(*other, 300, 43);
        for (const QString& table : {QStringLiteral("Человек"), QStringLiteral("Заболевание")}) {
            // Ordering by identifier gives every registry the same row order, so the lists compare
            // directly.
            const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY \"Идентификатор\"").arg(db::quoted(table));
            const QStringList rows = textRows(*first, sql);
            // More than 300 rows are required so the comparison covers rows beyond the 300 persons
            // alone.
            QVERIFY(rows.size() > 300);
            QCOMPARE(textRows(*second, sql), rows);
            QVERIFY(textRows(*other, sql) != rows);
        }
    }

    void pairsNameOnePersonTwice_data()
    {
        test::addBackendData();
    }

    void pairsNameOnePersonTwice()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("пары.csv"));
        const demo::DemoSummary summary = generate(*db, 500, 7, path);
        // 500 persons at the default share of 0.1 give 50 duplicates.
        QCOMPARE(summary.duplicates, 50);

        const QHash<qint64, PersonRow> people = persons(*db);
        schema::CsvReader reader(path);
        QStringList fields;
        // The first line is the header with the three column names.
        QVERIFY(reader.next(fields));
        QCOMPARE(fields, (QStringList{QStringLiteral("Идентификатор 1"), QStringLiteral("Идентификатор 2"),
                                      QStringLiteral("Различия")}));
        int pairs = 0;
        while (reader.next(fields)) {
            ++pairs;
            const QString context = fields.join(u',');
            QCOMPARE(fields.size(), 3);
            const qint64 firstId = fields[0].toLongLong();
            const qint64 secondId = fields[1].toLongLong();
            QVERIFY2(people.contains(firstId) && people.contains(secondId), qPrintable(context));
            // The differences field is split on "; " into the labels pairFault knows.
            const QString fault = pairFault(firstId, people[firstId], secondId, people[secondId],
                                            fields[2].split(QStringLiteral("; ")));
            QVERIFY2(fault.isEmpty(), qPrintable(fault + QStringLiteral(": ") + context));
        }
        // The number of pair lines must equal the reported duplicate count.
        QCOMPARE(pairs, 50);
    }

    void datesAreValidAndNotBeforeBirth_data()
    {
        test::addBackendData();
    }

    // Every Год/Месяц/День triple in the person data tables is checked: a full date must exist in
    // the calendar, a missing day allows a month from 1 to 12 or none, and a day never comes
    // without a month.
    void datesAreValidAndNotBeforeBirth()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        generate(*db, 400, 11);
        int checked = 0;
        for (const QString& tableName : schema::personDataTables()) {
            const schema::Table* table = schema::findTable(tableName);
            for (const QString& column : table->columnNames()) {
                if (!column.endsWith(QStringLiteral(" Год")))
                    continue;
                // chopped(4) removes the space and the three letters of " Год", leaving the base
                // name for the Месяц and День columns.
                const QString base = column.chopped(4);
                const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                        .arg(db::quoted(column), db::quoted(base + QStringLiteral(" Месяц")),
                                             db::quoted(base + QStringLiteral(" День")), db::quoted(tableName));
                for (const QVariantList& row : rowsOf(*db, sql)) {
                    const QString where = tableName + QStringLiteral(": ") + base;
                    QVERIFY2(!row[2].isNull() ? QDate(row[0].toInt(), row[1].toInt(), row[2].toInt()).isValid()
                                              : row[1].isNull() || (row[1].toInt() >= 1 && row[1].toInt() <= 12),
                             qPrintable(where));
                    QVERIFY2(!row[1].isNull() || row[2].isNull(), qPrintable(where));
                    ++checked;
                }
            }
        }
        // More than 4000 checked triples shows the loop actually ran over generated data.
        QVERIFY(checked > 4000);

        const QHash<qint64, PersonRow> people = persons(*db);
        // Each query yields the person identifier, then year, month and day; the last takes the
        // person from the document it joins to.
        const QStringList datedRows{
            QStringLiteral("SELECT \"Идентификатор человека\", \"Дата обследования Год\", \"Дата обследования Месяц\", "
                           "\"Дата обследования День\" FROM \"Обследование\""),
            QStringLiteral("SELECT \"Идентификатор человека\", \"Дата выявления Год\", \"Дата выявления Месяц\", "
                           "\"Дата выявления День\" FROM \"Заболевание\" WHERE \"Дата выявления Год\" IS NOT NULL"),
            QStringLiteral("SELECT \"Идентификатор человека\", \"Дата выдачи Год\", \"Дата выдачи Месяц\", "
                           "\"Дата выдачи День\" FROM \"Удостоверение личности\" WHERE \"Дата выдачи Год\" IS NOT NULL"),
            QStringLiteral("SELECT d.\"Идентификатор человека\", o.\"Дата осмотра Год\", o.\"Дата осмотра Месяц\", "
                           "o.\"Дата осмотра День\" FROM \"Осмотр\" o JOIN \"Обследование\" d ON d.\"Идентификатор МО\" = "
                           "o.\"Идентификатор МО\""),
        };
        for (const QString& sql : datedRows) {
            for (const QVariantList& row : rowsOf(*db, sql)) {
                // latestDay takes the latest day a partial date could mean, so a year-only date in
                // the birth year passes.
                const QDate birth = people.value(row[0].toLongLong()).birth;
                QVERIFY2(latestDay(row[1], row[2], row[3]) >= dayNumber(birth),
                         qPrintable(QStringLiteral("%1 %2").arg(row[0].toLongLong()).arg(row[1].toInt())));
            }
        }
    }

    void recordsFitCategoriesAndForms_data()
    {
        test::addBackendData();
    }

    void recordsFitCategoriesAndForms()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        // Without second records: their mistyped birth dates may leave the ranges of the categories.
        generate(*db, 500, 5, QString(), 0.0);
        for (const PersonRow& person : persons(*db)) {
            const QString names = person.surname + person.previous + person.name + person.patronymic;
            // Every name part is stored upper case.
            QCOMPARE(names, names.toUpper());
            // Male patronymics end in ИЧ and female ones in НА, which ties each patronymic to the
            // stored sex.
            QVERIFY2(person.patronymic.endsWith(person.sex == demo::Male ? QStringLiteral("ИЧ") : QStringLiteral("НА")),
                     qPrintable(person.patronymic));
            // Snils may be absent, but any stored one must pass the check number.
            QVERIFY2(person.snils.isEmpty() || demo::isValidSnils(person.snils), qPrintable(person.snils));
        }
        // Birth dates of the persons behind each category of a registration that has a type 1
        // document.
        const QString birthOfCategory = QStringLiteral(
            "SELECT DISTINCT k.\"Идентификатор категории\", h.\"Дата рождения\", h.\"Идентификатор\" FROM \"Категоризация\" k "
            "JOIN \"Обследование\" d ON d.\"Идентификатор учёта\" = k.\"Идентификатор учёта\" AND d.\"Тип обследования\" = 1 "
            "JOIN \"Человек\" h ON h.\"Идентификатор\" = d.\"Идентификатор человека\"");
        int descendants = 0;
        for (const QVariantList& row : rowsOf(*db, birthOfCategory)) {
            const int category = row[0].toInt();
            const int born = row[1].toDate().year();
            // Categories 3 and 4 require birth years from 1930 to 1968; categories 12 and 20
            // require 1987 or later and must occur at least once.
            if (category == 3 || category == 4)
                QVERIFY2(born >= 1930 && born <= 1968, qPrintable(QString::number(born)));
            if (category != 12 && category != 20)
                continue;
            QVERIFY2(born >= 1987, qPrintable(QString::number(born)));
            ++descendants;
        }
        QVERIFY(descendants > 0);
        // Every parent row hangs on a recorded person and carries a type 0 document with an identity document.
        QCOMPARE(db->scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM \"Человек\" p WHERE p.\"Идентификатор ребёнка\" IS NOT NULL AND ("
                     "NOT EXISTS (SELECT 1 FROM \"Человек\" c WHERE c.\"Идентификатор\" = p.\"Идентификатор ребёнка\") "
                     "OR NOT EXISTS (SELECT 1 FROM \"Удостоверение личности\" u WHERE u.\"Идентификатор человека\" = "
                     "p.\"Идентификатор\" AND u.\"Тип обследования\" = 0))"))
                     .toInt(),
                 0);
        // Each medical examination with "Проведение обследования" = 2 must own between 2 and 5
        // "Осмотр" rows.
        QCOMPARE(db->scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM \"Медицинское обследование\" m WHERE m.\"Проведение обследования\" = 2 AND "
                     "(SELECT COUNT(*) FROM \"Осмотр\" o WHERE o.\"Идентификатор МО\" = m.\"Идентификатор\") NOT BETWEEN 2 AND 5"))
                     .toInt(),
                 0);
        // Exactly the document types 0, 1, 2, 4 and 5 appear, and type 3 never does.
        QCOMPARE(textRows(*db, QStringLiteral("SELECT DISTINCT \"Тип обследования\" FROM \"Обследование\" ORDER BY 1")),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                              QStringLiteral("5")}));
    }

    void codesExistInDictionaries_data()
    {
        test::addBackendData();
    }

    void codesExistInDictionaries()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        NoProgress progress;
        // Dictionaries are imported before generating so the queries below have reference tables
        // to look up.
        schema::importDictionaryFolder(*db, qEnvironmentVariable("TOLMA_BIN_DIR") + QStringLiteral("/dictionaries"), progress);
        generate(*db, 500, 3);
        // Each query returns rows lacking their dictionary entry; ICD codes must also be marked
        // standalone and have no exclusion year.
        const QStringList orphans{
            QStringLiteral("SELECT z.\"Код заболевания\" FROM \"Заболевание\" z WHERE NOT EXISTS (SELECT 1 FROM \"Код МКБ\" k "
                           "WHERE k.\"Код\" = z.\"Код заболевания\" AND k.\"Самостоятельный\" = 1 AND k.\"Год исключения\" IS NULL)"),
            QStringLiteral("SELECT z.\"Подтип обследования\" FROM \"Заболевание\" z WHERE NOT EXISTS (SELECT 1 FROM "
                           "\"Источник медицинской информации\" s WHERE s.\"Тип обследования\" = z.\"Тип обследования\" "
                           "AND s.\"Подтип обследования\" = z.\"Подтип обследования\")"),
            QStringLiteral("SELECT a.\"Подтип обследования\" FROM \"Место жительства\" a WHERE NOT EXISTS (SELECT 1 FROM "
                           "\"Источник адресной информации\" s WHERE s.\"Тип обследования\" = a.\"Тип обследования\" "
                           "AND s.\"Подтип обследования\" = a.\"Подтип обследования\")"),
            QStringLiteral("SELECT c.\"Код морфологического типа опухоли\" FROM \"Клиника опухоли\" c WHERE "
                           "c.\"Код морфологического типа опухоли\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"Код МКБ-О\" k "
                           "WHERE k.\"Код\" = c.\"Код морфологического типа опухоли\")"),
            QStringLiteral("SELECT a.\"Код ОКТМО пункта\" FROM \"Место жительства\" a WHERE a.\"Код ОКТМО пункта\" IS NOT NULL "
                           "AND NOT EXISTS (SELECT 1 FROM \"Код ОКТМО\" k WHERE k.\"Код\" = a.\"Код ОКТМО пункта\")"),
            QStringLiteral("SELECT a.\"Код ТЕРСОН пункта\" FROM \"Место жительства\" a WHERE a.\"Код ТЕРСОН пункта\" IS NOT NULL "
                           "AND NOT EXISTS (SELECT 1 FROM \"Код ТЕРСОН\" k WHERE k.\"Код\" = a.\"Код ТЕРСОН пункта\")"),
            QStringLiteral("SELECT c.\"Идентификатор категории\" FROM \"Категоризация\" c WHERE NOT EXISTS (SELECT 1 FROM "
                           "\"Категория учёта\" k WHERE k.\"Идентификатор\" = c.\"Идентификатор категории\") OR "
                           "(c.\"Идентификатор поколения\" IS NOT NULL AND NOT EXISTS (SELECT 1 FROM \"Поколение\" g "
                           "WHERE g.\"Идентификатор\" = c.\"Идентификатор поколения\"))"),
            QStringLiteral("SELECT o.\"Идентификатор специалиста\" FROM \"Осмотр\" o WHERE NOT EXISTS (SELECT 1 FROM "
                           "\"Специалист\" s WHERE s.\"Идентификатор\" = o.\"Идентификатор специалиста\")"),
        };
        for (const QString& sql : orphans) {
            const QList<QVariantList> found = rowsOf(*db, sql);
            // A failure shows the query and the first value that lacks its entry.
            QVERIFY2(found.isEmpty(), qPrintable(sql + QStringLiteral(" → ") + found.value(0).value(0).toString()));
        }
    }

    void secondRunAddsWithoutCollision_data()
    {
        test::addBackendData();
    }

    void secondRunAddsWithoutCollision()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        const demo::DemoSummary first = generate(*db, 300, 1);
        const demo::DemoSummary second = generate(*db, 300, 1);
        // A second run with the same seed adds its persons, parents and documents to the first
        // run's without any clash.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toLongLong(),
                 first.persons + first.parents + second.persons + second.parents);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Обследование\"")).toLongLong(),
                 first.documents + second.documents);
        // Registration numbers stay unique within each organisation's identifier range.
        QCOMPARE(db->scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM (SELECT \"Идентификатор\" / 100000000000 AS o, \"Регистрационный номер\" "
                     "FROM \"Учёт\" GROUP BY \"Идентификатор\" / 100000000000, \"Регистрационный номер\" "
                     "HAVING COUNT(*) > 1) t"))
                     .toInt(),
                 0);
        const QString centre = QString::number(test::FixtureCentre);
        // The second run must not duplicate the subordinate organisations: still three, under the
        // fixture centre.
        QCOMPARE(textRows(*db, QStringLiteral("SELECT \"Идентификатор РЦ\", \"Идентификатор организации\" "
                                              "FROM \"Подчинённые организации\" ORDER BY 2")),
                 (QStringList{centre + QStringLiteral("|1"), centre + QStringLiteral("|2"), centre + QStringLiteral("|3")}));
        // Dividing by 10^11 drops the low eleven digits and % 1000 keeps the next three:
        // 1200300000000005 gives 12003, then 3. Persons fall only into organisations 1 to 3 and
        // the fixture's.
        QCOMPARE(textRows(*db, QStringLiteral("SELECT DISTINCT \"Идентификатор\" / 100000000000 % 1000 FROM \"Человек\" "
                                              "ORDER BY 1")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QString::number(test::FixtureOrganisation)}));
    }

    void cancelLeavesNothing_data()
    {
        test::addBackendData();
    }

    void cancelLeavesNothing()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("пары.csv"));
        // update always returns false, which stops the run at its first step; generateDemo must
        // then throw Cancelled.
        struct StopAtFirstStep final : Progress {
            void begin(const QString&, qint64) override {}
            bool update(qint64) override { return false; }
        } stop;
        demo::DemoOptions options;
        options.persons = 600;
        options.pairsCsvPath = path;
        QVERIFY_THROWS_EXCEPTION(Cancelled, demo::generateDemo(*db, options, stop));
        // Nothing the run began may remain: no persons, no subordinate organisations and no pairs
        // file.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Подчинённые организации\"")).toInt(), 0);
        QVERIFY(!QFileInfo::exists(path));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, as these tests need no widgets.
QTEST_GUILESS_MAIN(TestDemoGenerator)
#include "tst_demogenerator.moc"
