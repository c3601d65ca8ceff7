/*
 * Writes small person cards straight into a registry with SQL for the redistribution tests, and
 * reads them back in forms that can be compared before and after a move. Rows fixes every value
 * except the identifiers and keys the caller passes, so each test chooses its identifiers itself,
 * usually through id. Each card method writes its record rows, then the Обследование row that
 * points to them through a named column, then any disease with the same person, date and type.
 * personContent, personProfiles and brokenLinks only read, so they can be called on both sides of
 * a change.
 */
#include "ShiftFixture.h"

#include "TableDump.h"
#include "TestDatabases.h"

#include "DatabaseSetup.h"
#include "Identifiers.h"
#include "RegistrySchema.h"

namespace tolma::test::shift {

qint64 id(int organisation, qint64 sequence)
{
    return schema::composeIdentifier(Centre, organisation, sequence);
}

bool inRange(qint64 value, int organisation)
{
    // Half-open range: sequence 0 of the organisation is inside, the identifier one
    // OrganisationFactor above it is not.
    return value >= id(organisation, 0) && value < id(organisation, 0) + schema::OrganisationFactor;
}

std::unique_ptr<db::Database> segmentRegistry(const QString& backend, db::ConnectionParams* params)
{
    auto db = freshRegistry(backend, params);
    // Organisation 0 is the segment itself; the subordinate rows below give centre, organisation,
    // name, code and the two edit flags by position.
    schema::setOwnOrganisation(*db, Centre, 0, QStringLiteral("Сегмент «Ёлкино»"), QStringLiteral("ЁЛ"));
    const QString insert = QStringLiteral("INSERT INTO \"Подчинённые организации\" VALUES (:centre, :id, :name, :code, :onc, :death)");
    const struct {
        int id;
        const char* name;
        const char* code;
        int oncology, death;
    } organisations[] = {{1, "Поликлиника «Берёзка»", "БЁ", 0, 0},
                         {2, "Диспансер «Ёлочка»", "ДЁ", 1, 1},
                         {3, "Онкодиспансер", "ОД", 1, 0}};
    for (const auto& row : organisations)
        db->exec(insert, {{QStringLiteral("centre"), Centre},
                          {QStringLiteral("id"), row.id},
                          {QStringLiteral("name"), QString::fromUtf8(row.name)},
                          {QStringLiteral("code"), QString::fromUtf8(row.code)},
                          {QStringLiteral("onc"), row.oncology},
                          {QStringLiteral("death"), row.death}});
    return db;
}

void Rows::person(qint64 person, const QString& surname, qint64 child, QDate birth)
{
    // A child of 0 is written as a typed NULL, so the person gets no child link; the birth date is
    // bound as midnight of that day.
    m_db.exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Имя\", \"Отчество\", \"Пол\", "
                             "\"Дата рождения\", \"Идентификатор ребёнка\") VALUES (:id, :surname, 'Пётр', 'Семёнович', 1, "
                             ":birth, :child)"),
              {{QStringLiteral("id"), person},
               {QStringLiteral("surname"), surname},
               {QStringLiteral("birth"), QDateTime(birth, QTime(0, 0))},
               {QStringLiteral("child"), child ? QVariant(child) : QVariant(QMetaType(QMetaType::LongLong))}});
}

// Writes a card's Обследование row dated 15 March of year; column is quoted and spliced into the
// SQL and names the column that carries record, such as Идентификатор учёта for a registration.
void Rows::document(qint64 person, int year, int type, const QString& column, qint64 record)
{
    m_db.exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                             "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", %1) "
                             "VALUES (:person, :year, 3, 15, :type, :record)")
                  .arg(db::quoted(column)),
              {{QStringLiteral("person"), person},
               {QStringLiteral("year"), year},
               {QStringLiteral("type"), type},
               {QStringLiteral("record"), record}});
}

// Uses the same 15 March date and the type of the card, so the disease repeats the key of the
// document row written before it; one Лечение row is always added, which personProfiles counts
// through the disease.
void Rows::disease(qint64 disease, qint64 person, int year, int type)
{
    m_db.exec(QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                             "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                             "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\") "
                             "VALUES (:id, :person, :year, 3, 15, :type, 1, 'C50.1')"),
              {{QStringLiteral("id"), disease},
               {QStringLiteral("person"), person},
               {QStringLiteral("year"), year},
               {QStringLiteral("type"), type}});
    m_db.exec(QStringLiteral("INSERT INTO \"Лечение\" (\"Идентификатор заболевания\", \"Длительность\") VALUES (:id, 12)"),
              {{QStringLiteral("id"), disease}});
}

void Rows::registration(qint64 person, qint64 record, int okpo, int number, int category)
{
    m_db.exec(QStringLiteral("INSERT INTO \"Учёт\" (\"Идентификатор\", \"Код ОКПО\", \"Регистрационный номер\") "
                             "VALUES (:id, :okpo, :number)"),
              {{QStringLiteral("id"), record}, {QStringLiteral("okpo"), okpo}, {QStringLiteral("number"), number}});
    m_db.exec(QStringLiteral("INSERT INTO \"Категоризация\" (\"Идентификатор учёта\", \"Идентификатор категории\") "
                             "VALUES (:id, :category)"),
              {{QStringLiteral("id"), record}, {QStringLiteral("category"), category}});
    // Registration cards are always dated 2001, whatever the person.
    document(person, 2001, 1, QStringLiteral("Идентификатор учёта"), record);
}

void Rows::coupon(qint64 person, qint64 medical, qint64 diseaseId, int year)
{
    // The coupon's own rows come first, Медицинское обследование then Осмотр with specialist 3,
    // both keyed by medical.
    m_db.exec(QStringLiteral("INSERT INTO \"Медицинское обследование\" (\"Идентификатор\", \"Отчётный год\") VALUES (:id, :year)"),
              {{QStringLiteral("id"), medical}, {QStringLiteral("year"), year}});
    m_db.exec(QStringLiteral("INSERT INTO \"Осмотр\" (\"Идентификатор МО\", \"Идентификатор специалиста\") VALUES (:id, 3)"),
              {{QStringLiteral("id"), medical}});
    document(person, year, 2, QStringLiteral("Идентификатор МО"), medical);
    // The document row goes in before the disease that repeats its person, year and type.
    disease(diseaseId, person, year, 2);
}

void Rows::oncology(qint64 person, qint64 record, qint64 diseaseId)
{
    m_db.exec(QStringLiteral("INSERT INTO \"Онкологическое обследование\" (\"Идентификатор\", \"Признак повторности\") "
                             "VALUES (:id, 0)"),
              {{QStringLiteral("id"), record}});
    // Oncology cards are always dated 2015 and death-cause cards 2019.
    document(person, 2015, 4, QStringLiteral("Идентификатор ОО"), record);
    disease(diseaseId, person, 2015, 4);
    m_db.exec(QStringLiteral("INSERT INTO \"Клиника опухоли\" (\"Идентификатор заболевания\", \"Стадия заболевания\") "
                             "VALUES (:id, 2)"),
              {{QStringLiteral("id"), diseaseId}});
}

void Rows::deathCause(qint64 person, qint64 record, qint64 diseaseId)
{
    m_db.exec(QStringLiteral("INSERT INTO \"Исследование причин смерти\" (\"Идентификатор\", \"Регистрационный номер КПС\") "
                             "VALUES (:id, 77)"),
              {{QStringLiteral("id"), record}});
    document(person, 2019, 5, QStringLiteral("Идентификатор ПС"), record);
    disease(diseaseId, person, 2019, 5);
}

void Rows::address(qint64 person, int year, int postcode, const QString& subject, const QString& place)
{
    // An address is a type 6 document dated 1 June with no record column, followed by a Место
    // жительства row carrying the same key.
    m_db.exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                             "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\") "
                             "VALUES (:person, :year, 6, 1, 6)"),
              {{QStringLiteral("person"), person}, {QStringLiteral("year"), year}});
    m_db.exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                             "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                             "\"Подтип обследования\", \"Почтовый индекс\", \"Субъект РФ или СССР\", \"Населённый пункт\") "
                             "VALUES (:person, :year, 6, 1, 6, 1, :postcode, :subject, :place)"),
              {{QStringLiteral("person"), person},
               {QStringLiteral("year"), year},
               {QStringLiteral("postcode"), postcode},
               {QStringLiteral("subject"), subject},
               {QStringLiteral("place"), place}});
}

void Rows::warning(qint64 person)
{
    // Positional insert: only the person varies, every other value is fixed.
    m_db.exec(QStringLiteral("INSERT INTO \"Предупреждение\" VALUES (:person, 2001, 3, 15, 1, 1053, 1)"),
              {{QStringLiteral("person"), person}});
}

void Rows::link(qint64 first, qint64 second)
{
    // Positional insert, so first and second land in the table's first and second columns.
    m_db.exec(QStringLiteral("INSERT INTO \"Идентификационная связь\" VALUES (:first, :second)"),
              {{QStringLiteral("first"), first}, {QStringLiteral("second"), second}});
}

qint64 single(db::Database& db, const QString& sql, const db::Binds& binds)
{
    // A NULL result, such as MIN over no rows, comes back as 0.
    return db.scalar(sql, binds).toLongLong();
}

QMap<QString, QStringList> personContent(db::Database& db)
{
    QStringList tables = schema::personDataTables();
    // The link and subordinate-organisation tables are compared along with the person data.
    tables << QStringLiteral("Идентификационная связь") << QStringLiteral("Подчинённые организации");
    return registryContent(db, tables);
}

QStringList personProfiles(db::Database& db)
{
    // count builds a correlated subquery counting rows of table whose column equals the outer
    // person's identifier.
    const auto count = [](const QString& table, const QString& column) {
        return QStringLiteral("(SELECT COUNT(*) FROM %1 x WHERE x.%2 = h.\"Идентификатор\")")
            .arg(db::quoted(table), db::quoted(column));
    };
    const QString person = QStringLiteral("Идентификатор человека");
    // Selects surname, name, birth date, the surname of the person in Идентификатор ребёнка (empty
    // when none), five counts built by count, the treatments reached through the person's diseases
    // and the categorisations reached through his documents' Идентификатор учёта: 11 values in
    // all.
    QSqlQuery rows = db.query(
        QStringLiteral("SELECT h.\"Фамилия\", h.\"Имя\", h.\"Дата рождения\", c.\"Фамилия\", %1, %2, %3, %4, %5, "
                       "(SELECT COUNT(*) FROM \"Лечение\" t JOIN \"Заболевание\" z ON z.\"Идентификатор\" = "
                       "t.\"Идентификатор заболевания\" WHERE z.\"Идентификатор человека\" = h.\"Идентификатор\"), "
                       "(SELECT COUNT(*) FROM \"Категоризация\" k JOIN \"Обследование\" o ON o.\"Идентификатор учёта\" = "
                       "k.\"Идентификатор учёта\" WHERE o.\"Идентификатор человека\" = h.\"Идентификатор\") "
                       "FROM \"Человек\" h LEFT JOIN \"Человек\" c ON c.\"Идентификатор\" = h.\"Идентификатор ребёнка\"")
            .arg(count(QStringLiteral("Обследование"), person), count(QStringLiteral("Заболевание"), person),
                 count(QStringLiteral("Место жительства"), person), count(QStringLiteral("Предупреждение"), person),
                 count(QStringLiteral("Идентификационная связь"), QStringLiteral("Идентификатор человека 1"))));
    QStringList profiles;
    while (rows.next()) {
        QStringList values;
        // 11 matches the select list above; a column added there must be counted here.
        for (int column = 0; column < 11; ++column)
            values << rows.value(column).toString();
        profiles << values.join(QLatin1Char('|'));
    }
    // Sorting makes the result independent of the order the query, which has no ORDER BY, returns
    // rows in.
    profiles.sort();
    return profiles;
}

QStringList brokenLinks(db::Database& db)
{
    QStringList broken;
    for (const schema::Table& table : schema::registryTables()) {
        for (const schema::ForeignKey& key : table.foreignKeys) {
            QStringList present, match;
            for (qsizetype i = 0; i < key.columns.size(); ++i) {
                // Only child rows with every key column set are checked; a row with any NULL key
                // column is never counted as broken.
                present << QStringLiteral("c.%1 IS NOT NULL").arg(db::quoted(key.columns.at(i)));
                // Composite keys pair child and parent columns by position, so columns and
                // parentColumns are read with the same index.
                match << QStringLiteral("p.%1 = c.%2").arg(db::quoted(key.parentColumns.at(i)), db::quoted(key.columns.at(i)));
            }
            const qint64 orphans = single(db, QStringLiteral("SELECT COUNT(*) FROM %1 c WHERE %2 AND NOT EXISTS "
                                                             "(SELECT 1 FROM %3 p WHERE %4)")
                                                  .arg(db::quoted(table.name), present.join(QStringLiteral(" AND ")),
                                                       db::quoted(key.parent), match.join(QStringLiteral(" AND "))));
            // Keys with no orphans are left out, so an empty list means every link holds.
            if (orphans)
                broken << QStringLiteral("%1: %2").arg(key.name).arg(orphans);
        }
    }
    return broken;
}

} // namespace tolma::test::shift
