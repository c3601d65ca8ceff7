// Every statement a per-person path runs (the checks after a save, the
// document list, the cards, the search) is planned by its engine on a small
// registry made to look large, and a plan that reads a person table whole
// fails; so does the base list reading the few status rows any other way
// than through their partial indexes. The statements are seen as the
// program runs them.
#include "cardfixture/CardTestSupport.h"
#include "cardfixture/RegistryRows.h"
#include "TestDatabases.h"

#include "Dictionaries.h"
#include "RegistrySchema.h"
#include "WarningScanner.h"
#include "cancercard/TfCancerCard.h"
#include "coupon/TfCodTalon.h"
#include "data/CancerCardReads.h"
#include "data/CouponReads.h"
#include "data/DeathCardReads.h"
#include "data/RegistrationCardReads.h"
#include "data/TdmData.h"
#include "db/StatementObserver.h"
#include "db/SqlText.h"
#include "deathcard/TfDeathCard.h"
#include "demo/DemoGenerator.h"
#include "lists/core/BasePersonList.h"
#include "regcard/TfRegCard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QtTest>
#include <functional>

using namespace tolma;

namespace {

/// Tables of the persons' data: reading one whole costs as much as the registry.
QSet<QString> personTables()
{
    QSet<QString> tables;
    for (const QString& table : schema::personDataTables())
        tables << table << db::fittedName(table);
    return tables;
}

bool readsRows(const QString& sql)
{
    static const QRegularExpression reading(QStringLiteral("^\\s*(SELECT|WITH|UPDATE|DELETE|INSERT\\b.*\\bSELECT\\b)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    return reading.match(sql).hasMatch();
}

/// The tables a statement names, by the alias the embedded engine's plan shows.
QMap<QString, QString> tablesByAlias(const QString& sql)
{
    static const QRegularExpression named(
        QStringLiteral("\\b(?:FROM|JOIN|UPDATE|INTO)\\s+\"([^\"]+)\"(?:\\s+(?:AS\\s+)?(?!(?:ON|WHERE|JOIN|LEFT|INNER|"
                       "GROUP|ORDER|SET|VALUES|SELECT|USING|CROSS)\\b)([^\\s,()\"]+))?"),
        QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QString> tables;
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const auto match = it.next();
        tables.insert(match.captured(2).isEmpty() ? match.captured(1) : match.captured(2), match.captured(1));
    }
    return tables;
}

/// The statement with every ":name" outside quotes replaced by its value as a
/// literal of the engine, for EXPLAIN, which the server cannot prepare.
QString withLiterals(const QString& sql, const db::Binds& binds, const QSqlDriver& driver)
{
    QString text;
    QChar quote;
    for (qsizetype at = 0; at < sql.size(); ++at) {
        const QChar c = sql.at(at);
        if (!quote.isNull()) {
            quote = c == quote ? QChar() : quote;
            text += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            quote = c;
        qsizetype end = at + 1;
        while (c == QLatin1Char(':') && end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
            ++end;
        const QString name = sql.mid(at + 1, end - at - 1);
        if (c == QLatin1Char(':') && binds.contains(name) && (at == 0 || sql.at(at - 1) != QLatin1Char(':'))) {
            const QVariant value = binds.value(name);
            QSqlField field(QStringLiteral("v"), value.metaType());
            field.setValue(value);
            text += driver.formatValue(field);
            at = end - 1;
            continue;
        }
        text += c;
    }
    return text;
}

/// The partial indexes of the schema: reading one whole reads only the few rows it holds.
QSet<QString> partialIndexes()
{
    QSet<QString> names;
    for (const schema::Table& table : schema::registryTables())
        for (const schema::PartialIndex& index : table.partialIndexes)
            names << index.name << db::fittedName(index.name);
    return names;
}

/// Plans each reading statement just before it runs (temporary tables exist
/// only then) and keeps the full scans of person tables it finds.
class PlanInspector {
public:
    explicit PlanInspector(db::Database& db) : m_db(db), m_personTables(personTables()), m_partialIndexes(partialIndexes())
    {
        db::setStatementObserver([this](const QString& sql, const db::Binds& binds) { inspect(sql, binds); });
    }
    ~PlanInspector() { db::setStatementObserver({}); }

    int planned = 0;
    QStringList faults;

private:
    void inspect(const QString& sql, const db::Binds& binds)
    {
        if (!readsRows(sql))
            return;
        ++planned;
        const QStringList scanned = m_db.engine() == db::Engine::Postgres ? serverScans(sql, binds) : embeddedScans(sql, binds);
        for (const QString& table : scanned)
            faults << QStringLiteral("%1 read whole by: %2").arg(table, sql);
    }

    QStringList embeddedScans(const QString& sql, const db::Binds& binds)
    {
        QSqlQuery plan(m_db.connection());
        if (!plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
            return {QStringLiteral("(no plan: %1)").arg(plan.lastError().text())};
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            plan.bindValue(QLatin1Char(':') + it.key(), it.value());
        if (!plan.exec())
            return {QStringLiteral("(no plan: %1)").arg(plan.lastError().text())};
        static const QRegularExpression scan(QStringLiteral("^(?:SCAN (.+?)(?: USING .*)?|SEARCH (.+?) USING AUTOMATIC .*)$"));
        static const QRegularExpression index(QStringLiteral(" USING (?:COVERING )?INDEX (.+)$"));
        const QMap<QString, QString> aliases = tablesByAlias(sql);
        QStringList scanned;
        while (plan.next()) {
            const QString detail = plan.value(3).toString();
            if (m_partialIndexes.contains(index.match(detail).captured(1)))
                continue;
            const auto match = scan.match(detail);
            const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            const QString table = aliases.value(name, name);
            if (match.hasMatch() && m_personTables.contains(table))
                scanned << table;
        }
        return scanned;
    }

    QStringList serverScans(const QString& sql, const db::Binds& binds)
    {
        QSqlQuery plan(m_db.connection());
        if (!plan.exec(QStringLiteral("EXPLAIN (FORMAT JSON) ") + withLiterals(sql, binds, *m_db.connection().driver()))
            || !plan.next())
            return {QStringLiteral("(no plan: %1)").arg(plan.lastError().text())};
        QStringList scanned;
        // A bitmap's index scans name no table: theirs is the heap scan's above them.
        const std::function<void(const QJsonObject&, const QString&)> walk = [&](const QJsonObject& node, const QString& above) {
            const QString type = node.value(QStringLiteral("Node Type")).toString();
            const QString table = node.contains(QStringLiteral("Relation Name")) ? node.value(QStringLiteral("Relation Name")).toString()
                                                                                 : above;
            const bool whole = type == QLatin1String("Seq Scan")
                || ((type.contains(QLatin1String("Index Scan")) || type == QLatin1String("Index Only Scan"))
                    && readsIndexWhole(node.value(QStringLiteral("Index Name")).toString(),
                                       node.value(QStringLiteral("Index Cond")).toString()));
            if (whole && m_personTables.contains(table))
                scanned << table;
            for (const QJsonValue child : node.value(QStringLiteral("Plans")).toArray())
                walk(child.toObject(), table);
        };
        walk(QJsonDocument::fromJson(plan.value(0).toString().toUtf8()).array().first().toObject().value(QStringLiteral("Plan")).toObject(),
             QString());
        return scanned;
    }

    /// An index is read whole when no condition bounds its first column (a
    /// condition on a later one is checked entry by entry), unless it is
    /// partial. An index led by an expression counts as bounded by any condition.
    bool readsIndexWhole(const QString& index, const QString& condition)
    {
        if (m_partialIndexes.contains(index))
            return false;
        if (condition.isEmpty())
            return true;
        if (m_leadingColumns.isEmpty()) {
            // On the connection itself: a statement of the database layer would come back here.
            QSqlQuery columns(m_db.connection());
            columns.exec(QStringLiteral(
                "SELECT c.relname, COALESCE(a.attname, '') FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                "LEFT JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0]"));
            while (columns.next())
                m_leadingColumns.insert(columns.value(0).toString(), columns.value(1).toString());
        }
        const QString leading = m_leadingColumns.value(index);
        return !leading.isEmpty() && !condition.contains(db::quoted(leading)) && !condition.contains(QLatin1Char('(') + leading + u' ');
    }

    db::Database& m_db;
    QSet<QString> m_personTables;
    QSet<QString> m_partialIndexes;
    QHash<QString, QString> m_leadingColumns;  ///< index name → its first column, empty when an expression
};

/// A small generated registry whose engine plans as for a million persons:
/// the embedded engine reads statistics scaled up to that size; the server
/// is kept from whole-table reads and hash or merge joins, which only a small
/// table makes cheap, so that a remaining whole read means no index serves it.
struct LargeLookingRegistry {
    test::CardDatabase database;
    test::RegistryRows rows{*database.data};
    test::CardPrompter prompter;

    explicit LargeLookingRegistry(const QString& backend) : database(backend)
    {
        db::Database& db = database.data->database();
        demo::DemoOptions options;
        options.persons = 150;
        options.seed = 7;
        NoProgress quiet;
        demo::generateDemo(db, options, quiet);
        rows.addressSources();
        // The registration card shows a category by its name.
        const QString categories = QStringLiteral("Категория учёта");
        schema::importDictionary(db, categories, QStringLiteral(TOLMA_BIN_DIR "/dictionaries/")
                                                     + categories + QStringLiteral(".csv"), quiet);
        pickDocuments();
        db.exec(QStringLiteral("ANALYZE"));
        if (db.engine() == db::Engine::Postgres) {
            growServerTables(db);
            for (const char* setting : {"enable_seqscan", "enable_hashjoin", "enable_mergejoin"})
                db.exec(QStringLiteral("SET %1 = off").arg(QLatin1String(setting)));
        } else {
            scaleStatistics(db);
        }
    }

    /// The server estimates a table's rows as its rows per page times its
    /// pages, so rows per page grown to a million persons make the person
    /// tables and their indexes look that large.
    static void growServerTables(db::Database& db)
    {
        const double persons = db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toDouble();
        for (const QString& table : schema::personDataTables())
            db.exec(QStringLiteral("UPDATE pg_class SET reltuples = GREATEST(reltuples, :persons) * :growth "
                                   "WHERE oid = CAST(:table AS regclass) OR oid IN (SELECT indexrelid FROM pg_index "
                                   "WHERE indrelid = CAST(:table2 AS regclass))"),
                    {{QStringLiteral("persons"), persons}, {QStringLiteral("growth"), 1'000'000 / persons},
                     {QStringLiteral("table"), db::quoted(db::fittedName(table))},
                     {QStringLiteral("table2"), db::quoted(db::fittedName(table))}});
    }

    /// Row counts times the growth to a million persons; per-key averages
    /// kept for keys that grow with the registry, grown for codes of a few
    /// values each shared by many rows.
    static void scaleStatistics(db::Database& db)
    {
        const double persons = db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toDouble();
        const double growth = 1'000'000 / persons;
        QSqlQuery stats = db.query(QStringLiteral("SELECT tbl, idx, stat FROM sqlite_stat1"));
        QList<std::tuple<QString, QString, QString>> scaled;
        while (stats.next()) {
            QStringList numbers = stats.value(2).toString().split(QLatin1Char(' '));
            double rows = numbers.value(0).toDouble();
            // A table the small registry left empty holds about a row per person in a large one.
            if (rows < 1) {
                rows = persons;
                numbers = QStringList(numbers.size(), QStringLiteral("1"));
            }
            numbers[0] = QString::number(qint64(rows * growth));
            for (qsizetype at = 1; at < numbers.size(); ++at) {
                const double average = numbers.at(at).toDouble();
                if (average >= 5 && rows / average <= 20)
                    numbers[at] = QString::number(qint64(average * growth));
            }
            scaled.append({stats.value(0).toString(), stats.value(1).toString(), numbers.join(QLatin1Char(' '))});
        }
        stats.finish();
        for (const auto& [table, index, stat] : scaled)
            db.exec(QStringLiteral("UPDATE sqlite_stat1 SET stat = :stat WHERE tbl = :tbl AND idx IS :idx"),
                    {{QStringLiteral("stat"), stat}, {QStringLiteral("tbl"), table}, {QStringLiteral("idx"), index}});
        db.exec(QStringLiteral("ANALYZE sqlite_schema"));
    }

    /// The first person with a document of @p type, and the document; read
    /// before the plans are looked at.
    entry::DocumentKey documentOf(int type) const { return m_documents.value(type); }

private:
    void pickDocuments()
    {
        for (int type : {1, 2, 4, 5}) {
            const QVariantList row = database.data
                                         ->SelectRows(QStringLiteral(
                                                          "SELECT \"Идентификатор человека\", \"Дата обследования Год\", "
                                                          "\"Дата обследования Месяц\", \"Дата обследования День\" "
                                                          "FROM \"Обследование\" WHERE \"Тип обследования\" = :type "
                                                          "ORDER BY \"Идентификатор человека\""),
                                                      {{QStringLiteral("type"), type}}, 4)
                                         .value(0);
            m_documents.insert(type, {row.value(0).toLongLong(), row.value(1).toInt(), row.value(2).toInt(),
                                      row.value(3).toInt(), type});
        }
    }

    QMap<int, entry::DocumentKey> m_documents;
};

using Path = std::function<void(LargeLookingRegistry&)>;

/// Opens a saved card as the document list does, and saves it.
template <class Card>
Path openAndSave(int type)
{
    return [type](LargeLookingRegistry& registry) {
        const entry::DocumentKey key = registry.documentOf(type);
        entry::TdmData& data = *registry.database.data;
        data.search().loadFromDatabase(key.person, data.state().CurrentPerson);
        data.state().EditRights = {true, true, true, true};
        Card card(data);
        card.LoadCard(key.year, key.month, key.day, key.person);
        QVERIFY2(card.SaveCard(), qPrintable(registry.prompter.messages.join(QLatin1Char('\n'))));
    };
}

using Person = entry::CurrentPersonRecord;

Path search(void (*fill)(entry::SearchCriteria&, const Person&))
{
    return [fill](LargeLookingRegistry& registry) {
        entry::PersonSearch& search = registry.database.data->search();
        const entry::DocumentKey key = registry.documentOf(1);
        Person person;
        search.loadFromDatabase(key.person, person);
        entry::SearchCriteria criteria;
        fill(criteria, person);
        QVERIFY(search.SearchPersons(criteria));
        search.categoriesOf(key.person);
        search.addressesOf(key.person);
    };
}

void byBirthDate(entry::SearchCriteria& c, const Person& p)
{
    c.birthYear = QString::number(p.birthDate.year());
    c.birthMonth = QString::number(p.birthDate.month());
    c.birthDay = QString::number(p.birthDate.day());
}

} // namespace

Q_DECLARE_METATYPE(Path)

class TestQueryPlans : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noWholeReads_data();
    void noWholeReads();
    void surnamePageInIndexOrder_data() { test::addBackendData(); }
    void surnamePageInIndexOrder();
    void baseListReadsFewStatusRows_data() { test::addBackendData(); }
    void baseListReadsFewStatusRows();
};

void TestQueryPlans::noWholeReads_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<Path>("path");
    const QList<std::pair<const char*, Path>> paths{
        {"check of a person after a save",
         [](LargeLookingRegistry& r) {
             errorscan::WarningScanner(r.database.data->database()).scanPersons({r.documentOf(4).person, r.documentOf(5).person});
         }},
        {"document list",
         [](LargeLookingRegistry& r) {
             entry::PersonDocuments& documents = r.database.data->documents();
             const qint64 person = r.documentOf(2).person;
             documents.EditRights(person);
             for (int type : {1, 2, 4, 5})
                 documents.ListDocumentDates(person, type);
             if (documents.FillLinkedPersons(person))
                 documents.ShowLinkedPersons();
             documents.BuildPersonWarnings(person);
         }},
        {"registration card", openAndSave<entry::TfRegCard>(1)},
        {"coupon", openAndSave<entry::TfCodTalon>(2)},
        {"oncology card", openAndSave<entry::TfCancerCard>(4)},
        {"death-cause card", openAndSave<entry::TfDeathCard>(5)},
        {"deletion of a coupon", [](LargeLookingRegistry& r) { r.database.data->documents().DeleteDocument(r.documentOf(2)); }},
        {"search by OKPO", search([](entry::SearchCriteria& c, const Person& p) { c.okpo = QString::number(*p.okpo); })},
        {"search by registration number",
         search([](entry::SearchCriteria& c, const Person& p) { c.regNumber = QString::number(*p.registrationNumber); })},
        {"search by surname", search([](entry::SearchCriteria& c, const Person& p) { c.surname = p.surname.toLower(); })},
        {"search by surname prefix",
         search([](entry::SearchCriteria& c, const Person& p) { c.surname = p.surname.left(3) + QLatin1Char('%'); })},
        {"search by birth date", search(byBirthDate)},
        {"search by birth year",
         search([](entry::SearchCriteria& c, const Person& p) { c.birthYear = QString::number(p.birthDate.year()); })},
        {"search by everything",
         search([](entry::SearchCriteria& c, const Person& p) {
             byBirthDate(c, p);
             c.surname = p.surname;
             c.firstName = p.name;
             c.okpo = QString::number(*p.okpo);
             c.regNumber = QString::number(*p.registrationNumber);
         })},
    };
    for (const QString& backend : test::backendNames())
        for (const auto& [name, path] : paths)
            QTest::addRow("%s %s", qPrintable(backend), name) << backend << path;
}

void TestQueryPlans::noWholeReads()
{
    QFETCH(QString, backend);
    QFETCH(Path, path);
    LargeLookingRegistry registry(backend);
    PlanInspector inspector(registry.database.data->database());
    path(registry);
    QVERIFY(inspector.planned > 0);
    inspector.faults.removeDuplicates();
    QVERIFY2(inspector.faults.isEmpty(), qPrintable(inspector.faults.join(QStringLiteral("\n"))));
}

// The first page of a surname typed whole is read through the index in the
// order shown and stops there: no sort of every person of the surname.
void TestQueryPlans::surnamePageInIndexOrder()
{
    QFETCH(QString, backend);
    LargeLookingRegistry registry(backend);
    entry::TdmData& data = *registry.database.data;
    db::Database& db = data.database();
    Person person;
    data.search().loadFromDatabase(registry.documentOf(1).person, person);
    entry::SearchCriteria criteria;
    criteria.surname = person.surname.toLower();
    db::BoundSql page = entry::searchStatements(db.dialect(), criteria).bySurnameKey;
    QVERIFY(!page.text.isEmpty());
    page.binds.insert(QStringLiteral("found_first"), 0);
    const QString index = QStringLiteral("Человек порядок Фамилия, Имя, Отчество, Идентификатор");

    if (db.engine() == db::Engine::Postgres) {
        QSqlQuery plan(db.connection());
        QVERIFY2(plan.exec(QStringLiteral("EXPLAIN (FORMAT JSON) ") + withLiterals(page.text, page.binds, *db.connection().driver()))
                     && plan.next(),
                 qPrintable(plan.lastError().text()));
        const QJsonObject top = QJsonDocument::fromJson(plan.value(0).toString().toUtf8()).array().first().toObject();
        // The page merges the two parts in order; the surname's part reads the index.
        const QJsonObject merge = top.value(QStringLiteral("Plan")).toObject().value(QStringLiteral("Plans")).toArray().first().toObject();
        QCOMPARE(merge.value(QStringLiteral("Node Type")).toString(), QStringLiteral("Merge Append"));
        QVERIFY2(QJsonDocument(merge).toJson().contains(("\"Index Name\": \"" + db::fittedName(index) + "\"").toUtf8()),
                 QJsonDocument(top).toJson().constData());
        return;
    }
    QSqlQuery plan(db.connection());
    QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + page.text));
    for (auto it = page.binds.cbegin(); it != page.binds.cend(); ++it)
        plan.bindValue(QLatin1Char(':') + it.key(), it.value());
    QVERIFY2(plan.exec(), qPrintable(plan.lastError().text()));
    QMultiMap<int, QString> children;
    int surnamePart = -1;
    QStringList lines;
    while (plan.next()) {
        const QString detail = plan.value(3).toString();
        children.insert(plan.value(1).toInt(), detail);
        if (detail == QLatin1String("CO-ROUTINE by_surname"))
            surnamePart = plan.value(0).toInt();
        lines << detail;
    }
    const QStringList steps = children.values(surnamePart);
    QVERIFY2(steps.contains(QStringLiteral("SEARCH Ч USING INDEX %1 (<expr>=?)").arg(index)), qPrintable(lines.join(u'\n')));
    QVERIFY2(!steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY")), qPrintable(lines.join(u'\n')));
}

// The base list reads every document and address on purpose; what makes
// the registration status is in few rows, read through their indexes.
void TestQueryPlans::baseListReadsFewStatusRows()
{
    QFETCH(QString, backend);
    LargeLookingRegistry registry(backend);
    PlanInspector inspector(registry.database.data->database());
    entry::lists::buildBasePersonList(*registry.database.data, {}, QDate::currentDate().year());
    QVERIFY(inspector.planned > 0);
    static const QRegularExpression statusTables(QStringLiteral("^(Заболевание|Физ состояние) read whole"));
    const QStringList faults = inspector.faults.filter(statusTables);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TestQueryPlans)
#include "tst_queryplans.moc"
