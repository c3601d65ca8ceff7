/*
 * Defines the person side of the register schema: personTables() returns each table as a Table
 * built from positional lists — name, columns, key columns, references, checks, indexes, then for
 * some tables two further column lists and a filtered index with its condition. The six tables
 * whose key is a required Идентификатор are the six that nextIdentifier allocates for. Each target
 * named in a toRecord call or an explicit reference is listed before the table pointing at it. The
 * two SQL conditions defined first pick the rows of the registration-status filtered indexes.
 */
#include "TableDefinitions.h"

namespace tolma::schema {

// AND binds tighter than OR in SQL, so this reads as three alternatives: type 2 with subtype 1,
// type 4 with subtype 1, 2 or 3, or type 5 with subtype 5 or 7. A row of type 4, subtype 2
// matches; type 2, subtype 3 does not. The raw string needs no escaped quotes, and its line break
// is only whitespace to SQL.
const char* const StatusDiagnoses = R"("Тип обследования" = 2 AND "Подтип обследования" = 1
 OR "Тип обследования" = 4 AND "Подтип обследования" IN (1, 2, 3) OR "Тип обследования" = 5 AND "Подтип обследования" IN (5, 7))";
// Matches any row of type 4 whatever its state code, and any row with state code 5; both
// conditions stay char arrays and are read with fromUtf8 where used.
const char* const StatusStates = R"("Тип обследования" = 4 OR "Идентификатор шифра состояния" = 5)";

} // namespace tolma::schema

namespace tolma::schema::define {

QList<Table> personTables()
{
    // One spelling of the identifier column, shared by the column lists, the key lists and the
    // range query of nextIdentifier.
    const QString id = QStringLiteral("Идентификатор");
    QList<Table> tables;

    // Keyed by Идентификатор alone. The only check allows Пол of 1 or 2, and a NULL Пол still
    // passes, because a SQL check fails only on false. Four single-column indexes cover surname,
    // birth date, СНИЛС and Идентификатор ребёнка; the last two lists group name columns, the
    // final one ending with the key.
    tables << Table{QStringLiteral("Человек"),
                    {required(id, K::Id64), col(QStringLiteral("Фамилия"), K::Text, 40),
                     col(QStringLiteral("Прежняя фамилия"), K::Text, 40), col(QStringLiteral("Имя"), K::Text, 40),
                     col(QStringLiteral("Отчество"), K::Text, 40), col(QStringLiteral("Пол"), K::Digit),
                     col(QStringLiteral("Дата рождения"), K::DateTime),
                     col(QStringLiteral("Идентификатор ребёнка"), K::Id64), col(QStringLiteral("СНИЛС"), K::Text, 14)},
                    {id},
                    {},
                    {{QStringLiteral("Пол: 1 или 2"), QStringLiteral("\"Пол\" IN (1, 2)")}},
                    {{QStringLiteral("Фамилия")}, {QStringLiteral("Дата рождения")}, {QStringLiteral("СНИЛС")},
                     {QStringLiteral("Идентификатор ребёнка")}},
                    {{QStringLiteral("Фамилия"), QStringLiteral("Имя")}, {QStringLiteral("Прежняя фамилия")}},
                    {{QStringLiteral("Фамилия"), QStringLiteral("Имя"), QStringLiteral("Отчество"), id}}};

    // The checks list is empty but written so that the index list stays sixth: Регистрационный
    // номер with Код ОКПО, then Код ОКПО alone. Trailing lists are left out here, as in several
    // tables below.
    tables << Table{QStringLiteral("Учёт"),
                    {required(id, K::Id64), col(QStringLiteral("Взят впервые"), K::Digit),
                     col(QStringLiteral("Код ОКПО"), K::Int), col(QStringLiteral("Дополнительный код ОКПО"), K::Int),
                     col(QStringLiteral("Регистрационный номер"), K::Int)},
                    {id},
                    {},
                    {},
                    {{QStringLiteral("Регистрационный номер"), QStringLiteral("Код ОКПО")}, {QStringLiteral("Код ОКПО")}}};

    // One row per registration record and category, since the key pairs both columns; the
    // reference named "Категория без записи учёта" ties Идентификатор учёта to Учёт, defined just
    // above.
    tables << Table{QStringLiteral("Категоризация"),
                    {required(QStringLiteral("Идентификатор учёта"), K::Id64),
                     required(QStringLiteral("Идентификатор категории"), K::TinyInt),
                     col(QStringLiteral("Серия удостоверения"), K::Text, 8),
                     col(QStringLiteral("Номер удостоверения"), K::Int),
                     col(QStringLiteral("Идентификатор поколения"), K::TinyInt)},
                    {QStringLiteral("Идентификатор учёта"), QStringLiteral("Идентификатор категории")},
                    {toRecord(QStringLiteral("Категория без записи учёта"), QStringLiteral("Идентификатор учёта"),
                              QStringLiteral("Учёт"))},
                    {},
                    {{QStringLiteral("Номер удостоверения")}}};

    // The column list is joined from pieces so dateParts can place the Дата исключения columns
    // between the reason for leaving and the free-text ground; the result keeps the pieces' order.
    tables << Table{QStringLiteral("Медицинское обследование"),
                    QList<Column>{required(id, K::Id64), col(QStringLiteral("Отчётный год"), K::SmallInt),
                                  col(QStringLiteral("Изменение места жительства"), K::Digit),
                                  col(QStringLiteral("Проведение обследования"), K::Digit),
                                  col(QStringLiteral("Идентификатор причины снятия с учёта"), K::Digit)}
                        + dateParts(QStringLiteral("Дата исключения"))
                        + QList<Column>{col(QStringLiteral("Основание исключения из регистра"), K::LongText)},
                    {id},
                    {},
                    {dateCheck(QStringLiteral("Дата исключения"), QStringLiteral("Дата исключения")),
                     inRange(QStringLiteral("Отчётный год вне 1986-2200"), QStringLiteral("Отчётный год"), 1986, 2200)},
                    // The few coupons with a reason for leaving, found by the person lists.
                    {{QStringLiteral("Идентификатор причины снятия с учёта")}}};

    // Holds only the key and one flag; its Идентификатор is what the Идентификатор ОО reference of
    // Обследование points at.
    tables << Table{QStringLiteral("Онкологическое обследование"),
                    {required(id, K::Id64), col(QStringLiteral("Признак повторности"), K::Digit)},
                    {id}, {}, {}, {}};

    // Columns are gathered in order: the key, eight source flags, the КПС number, six code
    // columns, then the kind of death.
    QList<Column> deathColumns{required(id, K::Id64)};
    // Loop items are plain char pointers, which QStringLiteral cannot take, so QString::fromUtf8
    // decodes each name instead.
    for (const char* source : {"Использовалась запись акта о смерти ЗАГС", "Использовалось медицинское свидетельство о смерти",
                               "Использовалась медицинская карта амбулаторного больного",
                               "Использовалась медицинская карта стационарного больного", "Использовалась история родов",
                               "Использовался протокол патолого анатомического исследования",
                               "Использовался акт судебно-медицинского исследования", "Использовались другие документы"})
        deathColumns << col(QString::fromUtf8(source), K::Digit);
    deathColumns << col(QStringLiteral("Регистрационный номер КПС"), K::Int);
    for (const char* code : {"Идентификатор учреждения, выдавшего документ о смерти", "Идентификатор лица, выдавшего документ",
                             "Идентификатор места регистрации", "Идентификатор места смерти",
                             "Идентификатор лица, установившего причину смерти", "Идентификатор удостоверения причины смерти"})
        deathColumns << col(QString::fromUtf8(code), K::Digit);
    deathColumns << col(QStringLiteral("Идентификатор рода смерти"), K::TinyInt);
    // Keyed by Идентификатор, with no references, checks or indexes.
    tables << Table{QStringLiteral("Исследование причин смерти"), deathColumns, {id}, {}, {}, {}};

    // Keyed by the document columns. The first reference is spelt out in full — name, local
    // columns, target table, target columns — and ties Идентификатор человека to the Идентификатор
    // of Человек; the other four tie each record identifier to its record table, and each of those
    // four columns is indexed. Тип обследования and Дата обследования, checked here, are not in
    // the explicit list, so documentKey() supplies them. The two empty lists keep the filtered
    // entry in ninth place; its condition leaves out documents with no Идентификатор учёта.
    tables << Table{QStringLiteral("Обследование"),
                    documentKey()
                        + QList<Column>{col(QStringLiteral("Идентификатор учёта"), K::Id64),
                                        col(QStringLiteral("Идентификатор МО"), K::Id64),
                                        col(QStringLiteral("Идентификатор ОО"), K::Id64),
                                        col(QStringLiteral("Идентификатор ПС"), K::Id64),
                                        col(QStringLiteral("ФИО заполнившего"), K::LongText)},
                    documentKeyNames(),
                    {{QStringLiteral("Документ без лица"), {QStringLiteral("Идентификатор человека")},
                      QStringLiteral("Человек"), {id}},
                     toRecord(QStringLiteral("Документ без записи учёта"), QStringLiteral("Идентификатор учёта"),
                              QStringLiteral("Учёт")),
                     toRecord(QStringLiteral("Документ без записи СИСЗ"), QStringLiteral("Идентификатор МО"),
                              QStringLiteral("Медицинское обследование")),
                     toRecord(QStringLiteral("Документ без записи СОЗ"), QStringLiteral("Идентификатор ОО"),
                              QStringLiteral("Онкологическое обследование")),
                     toRecord(QStringLiteral("Документ без записи СПС"), QStringLiteral("Идентификатор ПС"),
                              QStringLiteral("Исследование причин смерти"))},
                    {dateCheck(QStringLiteral("Дата заполнения"), QStringLiteral("Дата обследования")),
                     inRange(QStringLiteral("Тип обследования вне 0-6"), QStringLiteral("Тип обследования"), 0, 6)},
                    {{QStringLiteral("Идентификатор учёта")}, {QStringLiteral("Идентификатор МО")},
                     {QStringLiteral("Идентификатор ОО")}, {QStringLiteral("Идентификатор ПС")}},
                    {},
                    {},
                    // The documents with a registration record, in the persons'
                    // order: what the person lists read of them, without the table.
                    {{QStringLiteral("Обследование с записью учёта"),
                      documentKeyNames() << QStringLiteral("Идентификатор учёта"),
                      QStringLiteral("\"Идентификатор учёта\" IS NOT NULL")}}};

    // Keyed by the document columns, so a document has at most one identity row; Номер gets its
    // own index.
    tables << Table{QStringLiteral("Удостоверение личности"),
                    documentKey()
                        + QList<Column>{col(QStringLiteral("Идентификатор типа удостоверения"), K::Digit),
                                        col(QStringLiteral("Серия"), K::Text, 8), col(QStringLiteral("Номер"), K::Id64)}
                        + dateParts(QStringLiteral("Дата выдачи"))
                        + QList<Column>{col(QStringLiteral("Выдавший орган"), K::LongText)},
                    documentKeyNames(),
                    {toDocument(QStringLiteral("Удостоверение"))},
                    {dateCheck(QStringLiteral("Дата выдачи"), QStringLiteral("Дата выдачи"))},
                    {{QStringLiteral("Номер")}}};

    // The key adds Подтип обследования to the document columns, so one document may hold one
    // address per subtype.
    tables << Table{QStringLiteral("Место жительства"),
                    documentKey()
                        + QList<Column>{required(QStringLiteral("Подтип обследования"), K::TinyInt),
                                        col(QStringLiteral("Почтовый индекс"), K::Int),
                                        col(QStringLiteral("Субъект РФ или СССР"), K::Text, 25),
                                        col(QStringLiteral("Район"), K::Text, 25), col(QStringLiteral("Сельсовет"), K::Text, 25),
                                        col(QStringLiteral("Населённый пункт"), K::Text, 25),
                                        col(QStringLiteral("Код ТЕРСОН пункта"), K::Id64),
                                        col(QStringLiteral("Код ОКТМО пункта"), K::Id64), col(QStringLiteral("Улица"), K::Text, 40),
                                        col(QStringLiteral("Дом корпус квартира"), K::Text, 20)},
                    documentKeyNames() << QStringLiteral("Подтип обследования"),
                    {toDocument(QStringLiteral("Адрес"))},
                    {},
                    {}};

    // No key is declared, so nothing here limits a document to one dose row; the document columns
    // are indexed instead. Each interval end gets its own dateCheck, named by the prefix given to
    // dateParts.
    tables << Table{QStringLiteral("Доза"),
                    documentKey() + QList<Column>{required(QStringLiteral("Подтип обследования"), K::TinyInt)}
                        + dateParts(QStringLiteral("Дата начала временного интервала"))
                        + dateParts(QStringLiteral("Дата окончания временного интервала"))
                        + QList<Column>{col(QStringLiteral("Значение дозы"), K::Decimal, 11, 4),
                                        col(QStringLiteral("Идентификатор кода единицы измерения"), K::Digit),
                                        col(QStringLiteral("Единица измерения текстом"), K::Text, 20),
                                        col(QStringLiteral("Идентификатор типа метода оценки"), K::TinyInt),
                                        col(QStringLiteral("Оценившая организация"), K::LongText),
                                        col(QStringLiteral("Идентификатор категории"), K::TinyInt)},
                    {},
                    {toDocument(QStringLiteral("Доза"))},
                    {dateCheck(QStringLiteral("Начало облучения"), QStringLiteral("Дата начала временного интервала")),
                     dateCheck(QStringLiteral("Конец облучения"), QStringLiteral("Дата окончания временного интервала"))},
                    {documentKeyNames()}};

    // Has no document columns: each row belongs to a Медицинское обследование record through
    // Идентификатор МО, one per specialist, as the key pairs both columns.
    tables << Table{QStringLiteral("Осмотр"),
                    QList<Column>{required(QStringLiteral("Идентификатор МО"), K::Id64),
                                  required(QStringLiteral("Идентификатор специалиста"), K::TinyInt)}
                        + dateParts(QStringLiteral("Дата осмотра")),
                    {QStringLiteral("Идентификатор МО"), QStringLiteral("Идентификатор специалиста")},
                    {toRecord(QStringLiteral("Осмотр без записи СИСЗ"), QStringLiteral("Идентификатор МО"),
                              QStringLiteral("Медицинское обследование"))},
                    {dateCheck(QStringLiteral("Дата осмотра"), QStringLiteral("Дата осмотра"))},
                    {}};

    // Unkeyed like Доза, with the document columns indexed. Its filtered index covers person,
    // type, state code and reporting year over the rows StatusStates selects, for example any
    // type-4 row.
    tables << Table{QStringLiteral("Физ состояние"),
                    documentKey()
                        + QList<Column>{col(QStringLiteral("Отчётный год"), K::SmallInt), col(QStringLiteral("Рост"), K::Int),
                                        col(QStringLiteral("Вес"), K::Decimal, 4, 1),
                                        col(QStringLiteral("Уровень холестерина"), K::Decimal, 4, 2),
                                        col(QStringLiteral("Идентификатор курения"), K::Digit),
                                        col(QStringLiteral("Идентификатор употребления алкоголя"), K::Digit),
                                        col(QStringLiteral("Группа здоровья"), K::Digit),
                                        col(QStringLiteral("Идентификатор группы инвалидности"), K::Digit),
                                        col(QStringLiteral("Идентификатор шифра состояния"), K::TinyInt),
                                        col(QStringLiteral("Клиническая группа"), K::TinyInt)},
                    {},
                    {toDocument(QStringLiteral("Физ. состояние"))},
                    {},
                    {documentKeyNames()},
                    {},
                    {},
                    {{QStringLiteral("Физ состояние статус регистрации"),
                      {QStringLiteral("Идентификатор человека"), QStringLiteral("Тип обследования"),
                       QStringLiteral("Идентификатор шифра состояния"), QStringLiteral("Отчётный год")},
                      QString::fromUtf8(StatusStates)}}};

    // Carries both its own allocated Идентификатор, which is the key, and the document columns;
    // the disease tables below carry Идентификатор заболевания and a toDisease reference. The
    // filtered index names "Дата выявления Год", one of the columns dateParts adds for "Дата
    // выявления".
    tables << Table{QStringLiteral("Заболевание"),
                    QList<Column>{required(id, K::Id64)} + documentKey()
                        + QList<Column>{required(QStringLiteral("Подтип обследования"), K::TinyInt),
                                        col(QStringLiteral("Код заболевания"), K::Text, 5)}
                        + dateParts(QStringLiteral("Дата выявления"))
                        + QList<Column>{col(QStringLiteral("Год снятия"), K::SmallInt),
                                        col(QStringLiteral("Текст диагноза"), K::LongText)},
                    {id},
                    {toDocument(QStringLiteral("Заболевание"))},
                    {dateCheck(QStringLiteral("Дата выявления"), QStringLiteral("Дата выявления"))},
                    {documentKeyNames() << QStringLiteral("Подтип обследования"), {QStringLiteral("Код заболевания")}},
                    {},
                    {},
                    {{QStringLiteral("Заболевание статус регистрации"),
                      {QStringLiteral("Идентификатор человека"), QStringLiteral("Тип обследования"),
                       QStringLiteral("Подтип обследования"), QStringLiteral("Дата выявления Год")},
                      QString::fromUtf8(StatusDiagnoses)}}};

    // No key, so a disease may have several treatment rows; the check limits Проведение лечения to
    // 0 or 1, and NULL still passes.
    tables << Table{QStringLiteral("Лечение"),
                    {required(QStringLiteral("Идентификатор заболевания"), K::Id64),
                     col(QStringLiteral("Идентификатор типа учреждения"), K::TinyInt),
                     col(QStringLiteral("Идентификатор уровня учреждения"), K::TinyInt),
                     col(QStringLiteral("Идентификатор типа лечения"), K::TinyInt), col(QStringLiteral("Длительность"), K::SmallInt),
                     col(QStringLiteral("Проведение лечения"), K::TinyInt)},
                    {},
                    {toDisease(QStringLiteral("Лечение"))},
                    {inRange(QStringLiteral("Проведение лечения: 0 или 1"), QStringLiteral("Проведение лечения"), 0, 1)},
                    {{QStringLiteral("Идентификатор заболевания")}}};

    // Built in steps so the loop can insert one flag per confirmation method between the stage
    // columns and the morphology columns.
    QList<Column> clinic{required(QStringLiteral("Идентификатор заболевания"), K::Id64),
                         col(QStringLiteral("Порядковый номер опухоли"), K::Digit),
                         col(QStringLiteral("Стадия заболевания"), K::Digit), col(QStringLiteral("Стадия заболевания T"), K::Text, 2),
                         col(QStringLiteral("Стадия заболевания N"), K::Text, 1),
                         col(QStringLiteral("Стадия заболевания M"), K::Text, 1),
                         col(QStringLiteral("Стадия заболевания M1"), K::Text, 3),
                         col(QStringLiteral("Стадия заболевания in situ"), K::Digit)};
    // Each name is "Диагноз подтверждён " plus the method, giving for example "Диагноз подтверждён
    // УЗИ"; the prefix's trailing space separates the words.
    for (const char* method : {"морфологически", "цитологически", "рентгенологически", "при эксплоративной операции",
                               "эндоскопически", "изотопным методом", "только клинически", "УЗИ"})
        clinic << col(QStringLiteral("Диагноз подтверждён ") + QString::fromUtf8(method), K::Digit);
    clinic << col(QStringLiteral("Морфологический тип опухоли"), K::LongText)
           << col(QStringLiteral("Код морфологического типа опухоли"), K::Text, 6)
           << col(QStringLiteral("Номер морфологического исследования"), K::Text, 20);
    // += appends the whole dateParts list, where << adds one column at a time.
    clinic += dateParts(QStringLiteral("Дата морфологического исследования"));
    clinic << col(QStringLiteral("Идентификатор обстоятельства выявления опухоли"), K::Digit)
           << col(QStringLiteral("Идентификатор результата аутопсии"), K::Digit);
    // One clinic row per disease, the key being Идентификатор заболевания alone.
    tables << Table{QStringLiteral("Клиника опухоли"), clinic, {QStringLiteral("Идентификатор заболевания")},
                    {toDisease(QStringLiteral("Клиника опухоли"))},
                    {dateCheck(QStringLiteral("Дата морфологии"), QStringLiteral("Дата морфологического исследования"))},
                    {}};

    // Its date columns are written out rather than made by dateParts; the prefixes given to
    // dateCheck, "Дата начала" and "Дата окончания", match them. With no key, one disease may have
    // several rows.
    tables << Table{QStringLiteral("Лечение опухоли"),
                    {required(QStringLiteral("Идентификатор заболевания"), K::Id64),
                     col(QStringLiteral("Дата начала Год"), K::SmallInt), col(QStringLiteral("Дата начала Месяц"), K::TinyInt),
                     col(QStringLiteral("Идентификатор вида лечения"), K::TinyInt),
                     col(QStringLiteral("Дата начала День"), K::TinyInt), col(QStringLiteral("Дата окончания Год"), K::SmallInt),
                     col(QStringLiteral("Дата окончания Месяц"), K::TinyInt),
                     col(QStringLiteral("Дата окончания День"), K::TinyInt)},
                    {},
                    {toDisease(QStringLiteral("Лечение опухоли"))},
                    {dateCheck(QStringLiteral("Начало лечения"), QStringLiteral("Дата начала")),
                     dateCheck(QStringLiteral("Окончание лечения"), QStringLiteral("Дата окончания"))},
                    {{QStringLiteral("Идентификатор заболевания")}}};
    return tables;
}

} // namespace tolma::schema::define
