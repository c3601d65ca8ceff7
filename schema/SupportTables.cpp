/*
 * Declares the registry's support tables: dictionaries, warnings, identity links, the two
 * organisation tables, code lists, the version table and the form No. 15 tables. Small builders
 * share layouts, supportTables() fixes the order they are created in, and statFormTables() lists
 * the form tables' names. The Table initialisers give name, columns, primary key, foreign keys,
 * checks and plain indexes in that order. The later index lists keep their empty defaults.
 */
#include "TableDefinitions.h"

namespace tolma::schema::define {

namespace {

const QString Id = QStringLiteral("Идентификатор");
const QString Name = QStringLiteral("Наименование");

// A keyed id plus a name of the given width, keyed on the id.
Table dictionary(const QString& table, K keyKind, int nameWidth)
{
    return {table, {required(Id, keyKind), col(Name, K::Text, nameWidth)}, {Id}, {}, {}, {}};
}

// Keyed on "Код"; a width of 0 is passed when the code kind is numeric.
Table codeDictionary(const QString& table, K codeKind, int codeWidth)
{
    return {table,
            {required(QStringLiteral("Код"), codeKind, codeWidth), col(Name, K::LongText)},
            {QStringLiteral("Код")}, {}, {}, {}};
}

// Keyed on the pair of examination type and subtype.
Table sectionNames(const QString& table)
{
    return {table,
            {required(QStringLiteral("Тип обследования"), K::TinyInt),
             required(QStringLiteral("Подтип обследования"), K::TinyInt), col(QStringLiteral("Описание"), K::Text, 255)},
            {QStringLiteral("Тип обследования"), QStringLiteral("Подтип обследования")}, {}, {}, {}};
}

/// Both organisation tables share one layout: rows are copied between them as they are.
Table organisations(const QString& table, bool keyed)
{
    const QStringList key{QStringLiteral("Идентификатор РЦ"), QStringLiteral("Идентификатор организации")};
    // With keyed false the table gets no primary key, so "Собственные данные" may hold several
    // rows. The range checks apply either way.
    return {table,
            {required(QStringLiteral("Идентификатор РЦ"), K::TinyInt),
             required(QStringLiteral("Идентификатор организации"), K::Int),
             col(QStringLiteral("Название организации"), K::Text, 8000), col(QStringLiteral("Код организации"), K::Text, 2),
             col(QStringLiteral("Редактирование формы СОЗ"), K::TinyInt),
             col(QStringLiteral("Редактирование формы СПС"), K::TinyInt)},
            keyed ? key : QStringList(),
            {},
            {inRange(QStringLiteral("Номер организации вне 0-999"), QStringLiteral("Идентификатор организации"), 0, 999),
             inRange(QStringLiteral("Признак ввода СОЗ: 0 или 1"), QStringLiteral("Редактирование формы СОЗ"), 0, 1),
             inRange(QStringLiteral("Признак ввода СПС: 0 или 1"), QStringLiteral("Редактирование формы СПС"), 0, 1)},
            {}};
}

// No key, foreign keys, checks or indexes: scratch tables that form scripts fill freely.
Table plain(const QString& table, const QList<Column>& columns)
{
    return {table, columns, {}, {}, {}, {}};
}

QList<Table> formTables()
{
    // The lambdas take UTF-8 literals, so column names can be written inline as plain C strings.
    const auto small = [](const char* name) { return col(QString::fromUtf8(name), K::SmallInt); };
    const auto person = [](const char* name) { return col(QString::fromUtf8(name), K::Id64); };
    // Three leading columns plus "Кол3" to "Кол20" gives 21 columns in all.
    QList<Column> medstat{small("Таблица"), small("Строка"), col(QStringLiteral("Номер строки"), K::Text, 10)};
    for (int column = 3; column <= 20; ++column)
        medstat << col(QStringLiteral("Кол%1").arg(column), K::Int);
    // Thirteen tables, all without foreign keys; "ФС Отчёт" is the only one with a primary key.
    return {
        plain(QStringLiteral("ФС Категоризация"),
              {person("Идентификатор человека"), small("Категория учёта"), small("Строка")}),
        plain(QStringLiteral("ФС Колонка"), {small("Колонка"), col(Name, K::Text, 255)}),
        plain(QStringLiteral("ФС Колонка 16"), {small("Таблица"), small("Колонка"), col(Name, K::Text, 255)}),
        Table{QStringLiteral("ФС Отчёт"), {required(Id, K::SmallInt), col(QStringLiteral("Параметр"), K::Text, 255)},
              {Id}, {}, {}, {}},
        plain(QStringLiteral("ФС Результат"), {small("Строка"), small("Колонка"), col(QStringLiteral("Результат"), K::Int)}),
        plain(QStringLiteral("ФС Результат 16"),
              {small("Таблица"), small("Строка"), small("Колонка"), col(QStringLiteral("Результат"), K::Int)}),
        plain(QStringLiteral("ФС Связанные"), {person("Идентификатор человека 1"), person("Идентификатор человека 2")}),
        plain(QStringLiteral("ФС Строка"), {small("Строка"), col(QStringLiteral("Категория учёта"), K::Text, 255),
                                            col(QStringLiteral("Номер строки"), K::Text, 10)}),
        plain(QStringLiteral("ФС Факты документов"),
              {person("Идентификатор человека"), small("Тип обследования"), small("Отчётный год"),
               col(QStringLiteral("Код заболевания"), K::Text, 5), small("Строка"), small("Колонка")}),
        plain(QStringLiteral("ФС Хранилище"), {small("Строка"), small("Колонка"), person("Идентификатор человека")}),
        plain(QStringLiteral("ФС Хранилище 16"),
              {small("Таблица"), small("Строка"), small("Колонка"), person("Идентификатор человека")}),
        plain(QStringLiteral("ФС Кодификатор"), {col(QStringLiteral("Код"), K::Text, 10), small("Номер")}),
        plain(QStringLiteral("ФС Результат МС"), medstat),
    };
}

} // namespace

QList<Table> supportTables()
{
    QList<Table> tables;
    tables << dictionary(QStringLiteral("Ошибка"), K::SmallInt, 255);
    // tables.last() reaches the dictionary just appended, giving "Ошибка" a third column.
    tables.last().columns << col(QStringLiteral("Идентификатор типа обследования"), K::TinyInt);

    // The six key names must match the column names dateParts builds below; entries 1 to 3 are the
    // "Год", "Месяц" and "День" parts.
    const QStringList warningKey{QStringLiteral("Идентификатор человека"), QStringLiteral("Дата обследования Год"),
                                 QStringLiteral("Дата обследования Месяц"), QStringLiteral("Дата обследования День"),
                                 QStringLiteral("Идентификатор типа обследования"), QStringLiteral("Идентификатор ошибки")};
    tables << Table{QStringLiteral("Предупреждение"),
                    QList<Column>{required(warningKey.at(0), K::Id64)}
                        + dateParts(QStringLiteral("Дата обследования"), true)
                        + QList<Column>{required(warningKey.at(4), K::TinyInt), required(warningKey.at(5), K::SmallInt),
                                        col(QStringLiteral("Число ошибок"), K::Int)},
                    warningKey, {}, {}, {}};

    // The primary key leads with the first person id, so only the second needs its own index for
    // lookups from that side.
    tables << Table{QStringLiteral("Идентификационная связь"),
                    {required(QStringLiteral("Идентификатор человека 1"), K::Id64),
                     required(QStringLiteral("Идентификатор человека 2"), K::Id64)},
                    {QStringLiteral("Идентификатор человека 1"), QStringLiteral("Идентификатор человека 2")},
                    {}, {}, {{QStringLiteral("Идентификатор человека 2")}}};

    // Both tables come from one builder, so their columns line up for copying rows; only the
    // second is keyed.
    tables << organisations(QStringLiteral("Собственные данные"), false)
           << organisations(QStringLiteral("Подчинённые организации"), true);
    tables << Table{QStringLiteral("Региональный сегмент"),
                    {required(QStringLiteral("Номер"), K::TinyInt), col(QStringLiteral("Название"), K::Text, 255)},
                    {QStringLiteral("Номер")}, {}, {}, {}};

    tables << dictionary(QStringLiteral("Категория учёта"), K::TinyInt, 255)
           << dictionary(QStringLiteral("Поколение"), K::TinyInt, 255)
           << dictionary(QStringLiteral("Специалист"), K::TinyInt, 100);
    tables << Table{QStringLiteral("Тип обследования"),
                    {required(QStringLiteral("Тип обследования"), K::TinyInt), col(QStringLiteral("Форма КВИЛ"), K::Text, 255)},
                    {QStringLiteral("Тип обследования")}, {}, {}, {}};
    tables << sectionNames(QStringLiteral("Источник медицинской информации"))
           << sectionNames(QStringLiteral("Источник адресной информации"));

    // The ICD dictionary gets two more columns, an exclusion year and a "Самостоятельный" digit.
    tables << codeDictionary(QStringLiteral("Код МКБ"), K::Text, 5);
    tables.last().columns << col(QStringLiteral("Год исключения"), K::SmallInt)
                          << col(QStringLiteral("Самостоятельный"), K::Digit);
    tables << codeDictionary(QStringLiteral("Код МКБ-О"), K::Text, 6)
           << codeDictionary(QStringLiteral("Код ТЕРСОН"), K::Id64, 0)
           << codeDictionary(QStringLiteral("Код ОКТМО"), K::Id64, 0);

    // A single text column; createRegistry inserts the one version row into it.
    tables << plain(QStringLiteral("Версия"), {col(QStringLiteral("БД"), K::Text, 50)});
    tables += formTables();
    return tables;
}

} // namespace tolma::schema::define

namespace tolma::schema {

// Rebuilds the form tables on each call and keeps only their names, in declaration order.
QStringList statFormTables()
{
    QStringList names;
    for (const Table& table : define::formTables())
        names << table.name;
    return names;
}

} // namespace tolma::schema
