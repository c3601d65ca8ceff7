/*
 * Checks the registry schema definition on its own and against a fresh registry on each backend
 * listed by addBackendData. bindingOrders gives the column order that some tables must keep, and
 * findTable must return exactly that order. The static tests check the constraint names of each
 * table. The database tests compare the catalogue with the definition and restore dropped indexes.
 * They also check that check and foreign key violations come back as DbError and can be
 * recognised.
 */
#include "RegistryIndexes.h"
#include "RegistrySchema.h"
#include "SchemaBuilder.h"
#include "TestDatabases.h"
#include "core/Progress.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Transaction.h"

#include <QSet>
#include <QTest>

using namespace tolma;

namespace {

/// Tables that receive inserts without a column list or are read by
/// position: their column order is a file format, written out here by hand.
QMap<QString, QStringList> bindingOrders()
{
    // Each entry maps a table name to its complete ordered column list, and the whole list is
    // compared, not a prefix.
    return {
        {QStringLiteral("Лечение"),
         {QStringLiteral("Идентификатор заболевания"), QStringLiteral("Идентификатор типа учреждения"),
          QStringLiteral("Идентификатор уровня учреждения"), QStringLiteral("Идентификатор типа лечения"),
          QStringLiteral("Длительность"), QStringLiteral("Проведение лечения")}},
        {QStringLiteral("Лечение опухоли"),
         {QStringLiteral("Идентификатор заболевания"), QStringLiteral("Дата начала Год"), QStringLiteral("Дата начала Месяц"),
          QStringLiteral("Идентификатор вида лечения"), QStringLiteral("Дата начала День"),
          QStringLiteral("Дата окончания Год"), QStringLiteral("Дата окончания Месяц"),
          QStringLiteral("Дата окончания День")}},
        {QStringLiteral("Осмотр"),
         {QStringLiteral("Идентификатор МО"), QStringLiteral("Идентификатор специалиста"), QStringLiteral("Дата осмотра Год"),
          QStringLiteral("Дата осмотра Месяц"), QStringLiteral("Дата осмотра День")}},
        {QStringLiteral("Категоризация"),
         {QStringLiteral("Идентификатор учёта"), QStringLiteral("Идентификатор категории"),
          QStringLiteral("Серия удостоверения"), QStringLiteral("Номер удостоверения"),
          QStringLiteral("Идентификатор поколения")}},
        {QStringLiteral("Идентификационная связь"),
         {QStringLiteral("Идентификатор человека 1"), QStringLiteral("Идентификатор человека 2")}},
        {QStringLiteral("Человек"),
         {QStringLiteral("Идентификатор"), QStringLiteral("Фамилия"), QStringLiteral("Прежняя фамилия"),
          QStringLiteral("Имя"), QStringLiteral("Отчество"), QStringLiteral("Пол"), QStringLiteral("Дата рождения"),
          QStringLiteral("Идентификатор ребёнка"), QStringLiteral("СНИЛС")}},
        {QStringLiteral("Учёт"),
         {QStringLiteral("Идентификатор"), QStringLiteral("Взят впервые"), QStringLiteral("Код ОКПО"),
          QStringLiteral("Дополнительный код ОКПО"), QStringLiteral("Регистрационный номер")}},
        {QStringLiteral("Собственные данные"),
         {QStringLiteral("Идентификатор РЦ"), QStringLiteral("Идентификатор организации"),
          QStringLiteral("Название организации"), QStringLiteral("Код организации"),
          QStringLiteral("Редактирование формы СОЗ"), QStringLiteral("Редактирование формы СПС")}},
    };
}

} // namespace

class TestRegistrySchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bindingOrderIsKept()
    {
        const auto orders = bindingOrders();
        for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
            // findTable gives null for a name not in the schema; the message then names the table.
            const schema::Table* table = schema::findTable(it.key());
            QVERIFY2(table, qPrintable(it.key()));
            QCOMPARE(table->columnNames(), it.value());
        }
    }

    void constraintNamesFitTheServer()
    {
        // The server engine cuts names at 63 bytes; a cut name could collide
        // and would no longer tell the operator what is wrong.
        for (const schema::Table& table : schema::registryTables()) {
            // One set per table for both foreign keys and checks. If the set is smaller than the
            // two counts together, two constraints share a name.
            QSet<QString> names;
            for (const schema::ForeignKey& key : table.foreignKeys)
                names << key.name;
            for (const schema::Check& check : table.checks)
                names << check.name;
            QCOMPARE(names.size(), table.foreignKeys.size() + table.checks.size());
            for (const QString& name : names)
                QVERIFY2(name.toUtf8().size() <= 63, qPrintable(name));
        }
    }

    void catalogueMatchesDefinition_data()
    {
        test::addBackendData();
    }

    void catalogueMatchesDefinition()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        QStringList expectedTables;
        for (const schema::Table& table : schema::registryTables()) {
            expectedTables << table.name;
            QStringList stored;
            for (const QString& name : table.columnNames())
                stored << (db->engine() == db::Engine::Postgres ? db::fittedName(name) : name);
            QCOMPARE(db->columns(table.name), stored);
        }
        // Tables are listed in no set order, so both lists are sorted before they are compared.
        QStringList actual = db->tables();
        actual.sort();
        expectedTables.sort();
        QCOMPARE(actual, expectedTables);
        // The version row must carry the schema version of the definition.
        QCOMPARE(db->scalar(QStringLiteral("SELECT \"БД\" FROM \"Версия\"")).toString(), schema::schemaVersion());
    }

    void missingIndexesAreCreated_data()
    {
        test::addBackendData();
    }

    // A registry made before an index joined the schema gets it, and only it.
    void missingIndexesAreCreated()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        // A fresh registry must already have every index.
        QVERIFY(schema::missingIndexes(*db).isEmpty());
        const QStringList dropped{QStringLiteral("Человек ix1"),
                                  QStringLiteral("Человек порядок Фамилия, Имя, Отчество, Идентификатор")};
        for (const QString& index : dropped)
            db->exec(QStringLiteral("DROP INDEX ") + db::quoted(index));
        QStringList missing;
        for (const schema::IndexSql& index : schema::missingIndexes(*db))
            missing << index.name;
        // The comparison keeps order, so missingIndexes must report the two indexes in the order
        // of the dropped list.
        QCOMPARE(missing, dropped);
        NoProgress quiet;
        QCOMPARE(schema::createMissingIndexes(*db, quiet), dropped);
        QVERIFY(schema::missingIndexes(*db).isEmpty());
        // Once the gaps are filled, a second run finds and creates nothing.
        QVERIFY(schema::createMissingIndexes(*db, quiet).isEmpty());
    }

    void checkViolationIsNamed_data()
    {
        test::addBackendData();
    }

    void checkViolationIsNamed()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        try {
            // Sex 3 breaks the check on "Пол", and the error must name that check.
            db->exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Пол\") VALUES (:id, :name, 3)"),
                     {{QStringLiteral("id"), 930000700000000001LL}, {QStringLiteral("name"), QStringLiteral("Ёжикова")}});
            QFAIL("a sex of 3 was accepted");
        } catch (const db::DbError& error) {
            QCOMPARE(error.constraintName(), QStringLiteral("Пол: 1 или 2"));
        }
        // The failed insert must leave no row behind.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toInt(), 0);
    }

    void foreignKeyViolationIsRecognised_data()
    {
        test::addBackendData();
    }

    void foreignKeyViolationIsRecognised()
    {
        QFETCH(QString, backend);
        auto db = test::freshRegistry(backend);
        try {
            db->exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                    "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\") "
                                    "VALUES (:id, 2020, 1, 1, 1)"),
                     {{QStringLiteral("id"), 930000700000000099LL}});
            QFAIL("a document of a missing person was accepted");
        } catch (const db::DbError& error) {
            // The dialect must classify the driver text as a foreign key violation on both
            // engines.
            const db::ConstraintViolation violation = db->dialect().parseConstraint(error.driverText());
            QCOMPARE(violation.kind, db::ConstraintKind::ForeignKey);
            // The embedded engine does not name foreign keys in its errors.
            if (db->engine() == db::Engine::Postgres)
                QCOMPARE(error.constraintName(), QStringLiteral("Документ без лица"));
        }
    }
};

QTEST_GUILESS_MAIN(TestRegistrySchema)
#include "tst_registryschema.moc"
