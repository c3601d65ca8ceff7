/*
 * Test rows for the data lists, written through the shared RegistryRows with named binds: fixed
 * dictionaries of examination types, sections, one specialist, errors and ICD codes, plus
 * per-person diseases, treatments, health rows and examinations. Each method runs its own
 * statements at once, and an absent optional value is bound as a null of type Int. The dates are
 * split into year, month and day columns, as the registry keeps them. Calling dictionaries() twice
 * inserts the same keys again.
 */
#pragma once

#include "RegistryRows.h"

#include <optional>

namespace tolma::test {

/// What the data lists read: the form and section dictionaries, errors,
/// ICD codes, and the diseases, treatments, examinations and health rows of
/// a person, written straight into the registry.
struct DataListRows {
    // Held by reference, so the RegistryRows, and the TdmData behind it, must outlive this struct.
    RegistryRows& rows;

    void dictionaries()
    {
        // Four examination types with the keys 1, 2, 4 and 5; there is no type 3.
        rows.exec(QStringLiteral("INSERT INTO \"Тип обследования\" VALUES (1, 'СЗЛ'), (2, 'СИСЗ'), (4, 'СОЗ'), "
                                 "(5, 'СПС')"),
                  {});
        // Each pair is (type, subtype) and uses only the types inserted above; the name carries
        // both numbers, so {2, 7} becomes "Раздел 2.7 Ёмкий".
        const QList<std::pair<int, int>> sections{{1, 1}, {2, 1}, {2, 2}, {2, 3}, {2, 7}, {2, 9}, {4, 1},
                                                  {5, 4}, {5, 5}, {5, 6}, {5, 7}, {5, 9}};
        for (const auto& [type, subtype] : sections)
            rows.exec(QStringLiteral("INSERT INTO \"Источник медицинской информации\" VALUES (:type, :subtype, :name)"),
                      {{QStringLiteral("type"), type},
                       {QStringLiteral("subtype"), subtype},
                       {QStringLiteral("name"), QStringLiteral("Раздел %1.%2 Ёмкий").arg(type).arg(subtype)}});
        // The only specialist, key 3, for inspection() calls that pass 3.
        rows.exec(QStringLiteral("INSERT INTO \"Специалист\" VALUES (3, 'Терапевт-Ёж')"), {});
        // The type column is chosen per code: 513 gives 1, codes from 439 through 470 (here 439,
        // 440 and 470) give 5, and every other code gives 2. For example, 501 is above 470 and not
        // 513, so it gets 2.
        for (const int error : {190, 191, 195, 196, 439, 440, 470, 501, 513, 514, 520, 521})
            rows.exec(QStringLiteral("INSERT INTO \"Ошибка\" VALUES (:id, :name, :type)"),
                      {{QStringLiteral("id"), error},
                       {QStringLiteral("name"), errorText(error)},
                       {QStringLiteral("type"), error == 513 ? 1 : error >= 439 && error <= 470 ? 5 : 2}});
        // B99 excluded since 2000, B50 since 1950, E10 only alongside another diagnosis.
        rows.exec(QStringLiteral("INSERT INTO \"Код МКБ\" VALUES ('A00', 'Холера', NULL, 1), ('B99', 'Ёмкая', 2000, 1), "
                                 "('B50', 'Старая', 1950, 1), ('E10', 'Диабет', NULL, 0), ('C50.1', 'Грудь', NULL, 1), "
                                 "('I10', 'Гипертония', NULL, 1), ('I21.0', 'Инфаркт', NULL, 1), ('J45.0', 'Астма', NULL, 1)"),
                  {});
    }
    // Shared with the tests, so an expected error name is built the same way: 190 gives "Ошибка
    // №190: Ёлка".
    static QString errorText(int error) { return QStringLiteral("Ошибка №%1: Ёлка").arg(error); }

    // The row goes into "Заболевание". A missing @p detected year is bound as an Int null, so the
    // column holds NULL rather than 0.
    void disease(qint64 id, qint64 person, QDate exam, int type, int subtype, const QString& code,
                 std::optional<int> detected, const QString& text = QStringLiteral("Диагноз Ёжика"))
    {
        // Only the listed columns are filled; any other column of "Заболевание" takes the table's
        // default.
        rows.exec(QStringLiteral("INSERT INTO \"Заболевание\" (\"Идентификатор\", \"Идентификатор человека\", "
                                 "\"Дата обследования Год\", \"Дата обследования Месяц\", \"Дата обследования День\", "
                                 "\"Тип обследования\", \"Подтип обследования\", \"Код заболевания\", "
                                 "\"Дата выявления Год\", \"Текст диагноза\") VALUES (:id, :person, :year, :month, :day, "
                                 ":type, :subtype, :code, :detected, :text)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("person"), person},
                   {QStringLiteral("year"), exam.year()},
                   {QStringLiteral("month"), exam.month()},
                   {QStringLiteral("day"), exam.day()},
                   {QStringLiteral("type"), type},
                   {QStringLiteral("subtype"), subtype},
                   {QStringLiteral("code"), code},
                   {QStringLiteral("detected"), detected ? QVariant(*detected) : QVariant(QMetaType(QMetaType::Int))},
                   {QStringLiteral("text"), text}});
    }
    // A treatment row linked to the disease key, with @p done stored in "Проведение лечения".
    void treatment(qint64 disease, int done)
    {
        rows.exec(QStringLiteral("INSERT INTO \"Лечение\" (\"Идентификатор заболевания\", \"Проведение лечения\") "
                                 "VALUES (:disease, :done)"),
                  {{QStringLiteral("disease"), disease}, {QStringLiteral("done"), done}});
    }
    // The examination type is always 2. The report year repeats the examination year, because both
    // columns take :year.
    void physical(qint64 person, QDate exam, std::optional<int> healthGroup, std::optional<int> disability)
    {
        // An absent group is bound as an Int null rather than an empty variant, so the column
        // stays typed.
        const auto value = [](std::optional<int> v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); };
        rows.exec(QStringLiteral("INSERT INTO \"Физ состояние\" (\"Идентификатор человека\", \"Дата обследования Год\", "
                                 "\"Дата обследования Месяц\", \"Дата обследования День\", \"Тип обследования\", "
                                 "\"Отчётный год\", \"Группа здоровья\", \"Идентификатор группы инвалидности\") "
                                 "VALUES (:person, :year, :month, :day, 2, :year, :health, :disability)"),
                  {{QStringLiteral("person"), person},
                   {QStringLiteral("year"), exam.year()},
                   {QStringLiteral("month"), exam.month()},
                   {QStringLiteral("day"), exam.day()},
                   {QStringLiteral("health"), value(healthGroup)},
                   {QStringLiteral("disability"), value(disability)}});
    }
    /// A coupon's report year and one specialist's examination on @p date.
    void inspection(qint64 record, int year, int specialist, QDate date)
    {
        // This updates an existing "Медицинское обследование" row. If no row has the key @p
        // record, nothing changes, but the insert below still runs.
        rows.exec(QStringLiteral("UPDATE \"Медицинское обследование\" SET \"Отчётный год\" = :year "
                                 "WHERE \"Идентификатор\" = :record"),
                  {{QStringLiteral("year"), year}, {QStringLiteral("record"), record}});
        // The values are positional, so they follow the column order of "Осмотр": record,
        // specialist, then the date parts.
        rows.exec(QStringLiteral("INSERT INTO \"Осмотр\" VALUES (:record, :specialist, :year, :month, :day)"),
                  {{QStringLiteral("record"), record},
                   {QStringLiteral("specialist"), specialist},
                   {QStringLiteral("year"), date.year()},
                   {QStringLiteral("month"), date.month()},
                   {QStringLiteral("day"), date.day()}});
    }
};

} // namespace tolma::test
