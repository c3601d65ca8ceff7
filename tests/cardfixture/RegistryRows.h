/*
 * Builds identifiers for the fixture's own and subordinate organisations and writes person rows
 * straight into the registry through TdmData::ExecMyQuery with named binds. Most methods insert
 * one row, registration() and rights() update rows, and document() writes a form record and the
 * examination row that points at it. Several values are fixed, such as the person's first name,
 * birth date and sex, and the address street. registration() only updates, so it needs the "Учёт"
 * row that document() creates for types 0 and 1.
 */
#pragma once

#include "TestDatabases.h"

#include "Identifiers.h"
#include "data/TdmData.h"
#include "db/Database.h"

#include <QDate>
#include <QMap>

namespace tolma::test {

// The base identifier of the fixture organisation, with sequence 0.
inline const qint64 Own = schema::composeIdentifier(FixtureCentre, FixtureOrganisation, 0);
// Plain addition to the base, so ownId(5) is Own + 5.
inline qint64 ownId(qint64 sequence) { return Own + sequence; }
// Composed from the fixture centre, the given organisation and the sequence, rather than by adding
// to Own.
inline qint64 subordinateId(int organisation, qint64 sequence)
{
    return schema::composeIdentifier(FixtureCentre, organisation, sequence);
}

/// Writes person rows straight into the registry, as a saved card leaves them.
struct RegistryRows {
    // Held by reference: the TdmData must outlive these rows.
    entry::TdmData& data;

    // Every helper goes through here, and no statement result is checked.
    void exec(const QString& sql, const db::Binds& binds) { data.ExecMyQuery(sql, binds); }

    // The first name, sex 2 and birth date 17.05.1960 are fixed. A missing @p child is bound as a
    // LongLong null.
    void person(qint64 id, const QString& surname, std::optional<qint64> child = {})
    {
        exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Имя\", \"Пол\", "
                            "\"Дата рождения\", \"Идентификатор ребёнка\") VALUES (:id, :surname, 'Алёна', 2, :birth, :child)"),
             {{QStringLiteral("id"), id},
              {QStringLiteral("surname"), surname},
              {QStringLiteral("birth"), QDate(1960, 5, 17)},
              {QStringLiteral("child"), child ? QVariant(*child) : QVariant(QMetaType(QMetaType::LongLong))}});
    }
    /// A document of @p type dated @p date bound to a new form record @p record.
    void document(qint64 person, int type, QDate date, qint64 record)
    {
        // Maps a document type to its form table and to the column of "Обследование" that links to
        // it. Types 0 and 1 share "Учёт", and there is no entry for type 3.
        static const QMap<int, std::pair<QString, QString>> forms{
            {0, {QStringLiteral("Учёт"), QStringLiteral("Идентификатор учёта")}},
            {1, {QStringLiteral("Учёт"), QStringLiteral("Идентификатор учёта")}},
            {2, {QStringLiteral("Медицинское обследование"), QStringLiteral("Идентификатор МО")}},
            {4, {QStringLiteral("Онкологическое обследование"), QStringLiteral("Идентификатор ОО")}},
            {5, {QStringLiteral("Исследование причин смерти"), QStringLiteral("Идентификатор ПС")}}};
        const auto& [table, column] = forms.value(type);
        // The form record is inserted first, with only its key, so the examination row below can
        // refer to it through the linking column.
        exec(QStringLiteral("INSERT INTO %1 (\"Идентификатор\") VALUES (:id)").arg(db::quoted(table)),
             {{QStringLiteral("id"), record}});
        exec(QStringLiteral("INSERT INTO \"Обследование\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                            "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", %1) "
                            "VALUES (:person, :year, :month, :day, :type, :record)")
                 .arg(db::quoted(column)),
             {{QStringLiteral("person"), person},
              {QStringLiteral("year"), date.year()},
              {QStringLiteral("month"), date.month()},
              {QStringLiteral("day"), date.day()},
              {QStringLiteral("type"), type},
              {QStringLiteral("record"), record}});
    }
    // The address subtype is always 3, and the street is fixed.
    void address(qint64 person, int type, QDate date)
    {
        exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                            "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                            "\"Подтип обследования\", \"Улица\") VALUES (:person, :year, :month, :day, :type, 3, 'Ёлочная')"),
             {{QStringLiteral("person"), person},
              {QStringLiteral("year"), date.year()},
              {QStringLiteral("month"), date.month()},
              {QStringLiteral("day"), date.day()},
              {QStringLiteral("type"), type}});
    }
    // A pair of linked person identifiers, in the table's column order.
    void link(qint64 first, qint64 second)
    {
        exec(QStringLiteral("INSERT INTO \"Идентификационная связь\" VALUES (:first, :second)"),
             {{QStringLiteral("first"), first}, {QStringLiteral("second"), second}});
    }
    // The values are positional, in the column order of "Предупреждение".
    void warning(qint64 person, int type, QDate date, int check, int count)
    {
        exec(QStringLiteral("INSERT INTO \"Предупреждение\" VALUES (:person, :year, :month, :day, :type, :check, :count)"),
             {{QStringLiteral("person"), person},
              {QStringLiteral("year"), date.year()},
              {QStringLiteral("month"), date.month()},
              {QStringLiteral("day"), date.day()},
              {QStringLiteral("type"), type},
              {QStringLiteral("check"), check},
              {QStringLiteral("count"), count}});
    }
    // "Собственные данные" is updated without a WHERE clause, so every row of that table changes.
    // Any other table changes only the rows of @p organisation.
    void rights(const QString& table, int organisation, int oncology, int deathCause)
    {
        const QString where = table == QStringLiteral("Собственные данные")
                                  ? QString()
                                  : QStringLiteral(" WHERE \"Идентификатор организации\" = :organisation");
        exec(QStringLiteral("UPDATE %1 SET \"Редактирование формы СОЗ\" = :oncology, "
                            "\"Редактирование формы СПС\" = :death%2")
                 .arg(db::quoted(table), where),
             {{QStringLiteral("oncology"), oncology},
              {QStringLiteral("death"), deathCause},
              {QStringLiteral("organisation"), organisation}});
    }
    // The centre is always FixtureCentre, and the name and short name are fixed.
    void subordinate(int organisation, int oncology, int deathCause)
    {
        exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" VALUES (:centre, :organisation, 'Филиал №2', "
                            "'ФЛ', :oncology, :death)"),
             {{QStringLiteral("centre"), FixtureCentre},
              {QStringLiteral("organisation"), organisation},
              {QStringLiteral("oncology"), oncology},
              {QStringLiteral("death"), deathCause}});
    }
    /// The registration record of a registration card: OKPO code and number.
    void registration(qint64 record, int okpo, int number)
    {
        // An UPDATE, so it changes nothing unless document() already inserted the "Учёт" row with
        // key @p record.
        exec(QStringLiteral("UPDATE \"Учёт\" SET \"Код ОКПО\" = :okpo, \"Регистрационный номер\" = :number "
                            "WHERE \"Идентификатор\" = :record"),
             {{QStringLiteral("okpo"), okpo}, {QStringLiteral("number"), number}, {QStringLiteral("record"), record}});
    }
    // Only the record and the category key are filled.
    void category(qint64 record, int category)
    {
        exec(QStringLiteral("INSERT INTO \"Категоризация\" (\"Идентификатор учёта\", \"Идентификатор категории\") "
                            "VALUES (:record, :category)"),
             {{QStringLiteral("record"), record}, {QStringLiteral("category"), category}});
    }
    /// The address of section IV of the registration card dated @p date.
    void residence(qint64 person, QDate date, const QString& oblast, const QString& place)
    {
        // The examination type and subtype are both 1, the pair that addressSources() describes
        // first.
        exec(QStringLiteral("INSERT INTO \"Место жительства\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                            "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                            "\"Подтип обследования\", \"Субъект РФ или СССР\", \"Населённый пункт\") "
                            "VALUES (:person, :year, :month, :day, 1, 1, :oblast, :place)"),
             {{QStringLiteral("person"), person},
              {QStringLiteral("year"), date.year()},
              {QStringLiteral("month"), date.month()},
              {QStringLiteral("day"), date.day()},
              {QStringLiteral("oblast"), oblast},
              {QStringLiteral("place"), place}});
    }
    /// The address sources of the registration card; a fresh registry has no dictionary rows.
    void addressSources()
    {
        // Two sources, (1, 1) and (1, 2), both under examination type 1.
        exec(QStringLiteral("INSERT INTO \"Источник адресной информации\" VALUES "
                            "(1, 1, 'СЗЛ, раздел IV. Адрес места жительства или пребывания'), "
                            "(1, 2, 'СЗЛ, раздел IX. Адрес на дату катастрофы на ЧАЭС (26.04.1986)')"),
             {});
    }
    // Returns the first value of the query as an int, and 0 when it is not numeric.
    int count(const QString& sql, const db::Binds& binds = {}) { return data.Select1Value(sql, binds).toInt(); }
};

} // namespace tolma::test
