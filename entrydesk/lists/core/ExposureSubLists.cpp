/*
 * Builds sub-list definitions for list kinds 3 to 6: dose sections of the registration card, the
 * address at the time of the disaster, and the descendants of a category with their mothers and
 * fathers. Each SubList collects typed columns, a select fragment that names the shown columns,
 * and ordered SQL steps. {S} in a step stands for the sub-list's table and {T} for the base list's
 * table. A first step inserts the matching persons' identifiers, and later UPDATE steps copy
 * fields from the first matching source row or delete persons.
 */
#include "PersonSubLists.h"

#include <QStringList>

namespace tolma::entry::lists {

namespace {

using K = db::ColumnKind;

QString sql(const char* text) { return QString::fromUtf8(text); }

/// A sub-list column copied from a source row and shown under its own title.
struct Copied {
    QString column;
    K kind;
    // width and scale stay 0 unless given, as for the doses (Decimal 11, 4) or text columns.
    int width;
    int scale;
    QString source;  ///< expression over the source row
    QString shown;   ///< the list's title; empty when not shown
};

// The arguments come in a different order than the fields: the source comes before the title, and
// the width and scale come last.
Copied copied(const QString& column, K kind, const QString& source, const QString& shown = {}, int width = 0, int scale = 0)
{
    return {column, kind, width, scale, source, shown};
}

/// Sets the @p fields of every sub-list row from the first row of @p from.
SubListStep copy(const QList<Copied>& fields, const QString& from, const QString& where = {})
{
    // For fields A and B with sources a and b read "FROM X", the result is "UPDATE {S} SET ("A",
    // "B") = (SELECT a, b FROM X)". Any where text follows that.
    QStringList columns;
    QStringList sources;
    for (const Copied& field : fields) {
        columns << db::quoted(field.column);
        sources << field.source;
    }
    // where is appended as given, so a caller passes it with its own leading space, as " WHERE …".
    return {QStringLiteral("UPDATE {S} SET (%1) = (SELECT %2 %3)%4")
                .arg(columns.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")), from, where)};
}

void add(SubList& subList, const QList<Copied>& fields)
{
    for (const Copied& field : fields) {
        // Every field becomes a sub-list column. Only titled fields also add ", X."column" AS
        // "title"" to the shown fragment.
        subList.columns << SubListColumn{field.column, field.kind, field.width, field.scale};
        if (!field.shown.isEmpty())
            subList.shown += QStringLiteral(", X.%1 AS %2").arg(db::quoted(field.column), db::quoted(field.shown));
    }
}

/// A ticked section box keeps the persons whose section is filled, a clear one those whose section is empty.
SubListStep keep(bool filled, const QString& filledCondition)
{
    // With filled true and the condition "c IS NOT NULL", this gives "DELETE FROM {S} WHERE NOT c
    // IS NOT NULL", which removes the persons without the value.
    return {QStringLiteral("DELETE FROM {S} WHERE ") + (filled ? QStringLiteral("NOT ") : QString()) + filledCondition};
}

/// The base list's persons that meet all @p conditions over {T}, written
/// once rather than all written and then deleted.
SubListStep personsWhere(const QStringList& conditions)
{
    // The conditions are joined with AND, so a person is inserted only when every one holds.
    return {QStringLiteral("INSERT INTO {S} (\"Ч_Идентификатор\") SELECT \"Ч_Идентификатор\" FROM {T} WHERE ")
            + conditions.join(QStringLiteral(" AND "))};
}

/// The doses of sections @p subtypes of the person of @p owner ("{S}" or "{T}").
QString doseRows(const QString& subtypes, const QString& owner = QStringLiteral("{S}"))
{
    // Only doses of "Тип обследования" 1 count. subtypes is SQL list text, such as "1, 2".
    return QStringLiteral("FROM \"Доза\" D WHERE D.\"Идентификатор человека\" = %1.\"Ч_Идентификатор\" "
                          "AND D.\"Тип обследования\" = 1 AND D.\"Подтип обследования\" IN (%2)")
        .arg(owner, subtypes);
}

/// One dose section of the registration card: subtype, the number its
/// sub-list columns end with, its Roman numeral, and which row counts.
struct DoseSection {
    int subtype;
    int number;
    const char* roman;
    // SQL ORDER BY text that picks which of a person's doses is copied.
    const char* order;
};

QList<Copied> doseFields(const DoseSection& section)
{
    // For section number 6, column("Ч_Доза") gives "Ч_Доза6" and shown("Доза р") gives "Доза
    // рVII".
    const auto column = [&](const char* name) { return QString::fromUtf8(name) + QString::number(section.number); };
    const auto shown = [&](const char* title, const char* part = "") {
        return QString::fromUtf8(title) + QString::fromUtf8(section.roman) + QString::fromUtf8(part);
    };
    const auto source = [](const char* name) { return QStringLiteral("D.") + db::quoted(QString::fromUtf8(name)); };
    QList<Copied> fields;
    // Only the section numbered 5 carries a category.
    if (section.number == 5)
        fields << copied(column("Ч_Кат"), K::TinyInt, source("Идентификатор категории"), shown("Категор р"));
    for (const auto& [name, from, title] :
         {std::tuple{"Ч_Дата_начала_", "Дата начала временного интервала ", "Нач облуч р"},
          std::tuple{"Ч_Дата_оконч_", "Дата окончания временного интервала ", "Оконч облуч р"}}) {
        const QString start = QString::fromUtf8(name);
        const QString origin = QString::fromUtf8(from);
        // For example, section 6 gets "Ч_Дата_начала_Год6" from D."Дата начала временного
        // интервала Год", shown as "Нач облуч рVII Год". Month and day follow the same pattern.
        fields << copied(start + QStringLiteral("Год") + QString::number(section.number), K::SmallInt,
                         QStringLiteral("D.") + db::quoted(origin + QStringLiteral("Год")), shown(title, " Год"))
               << copied(start + QStringLiteral("Мес") + QString::number(section.number), K::TinyInt,
                         QStringLiteral("D.") + db::quoted(origin + QStringLiteral("Месяц")), shown(title, " Мес"))
               << copied(start + QStringLiteral("День") + QString::number(section.number), K::TinyInt,
                         QStringLiteral("D.") + db::quoted(origin + QStringLiteral("День")), shown(title, " День"));
    }
    fields << copied(column("Ч_Доза"), K::Decimal, source("Значение дозы"), shown("Доза р"), 11, 4);
    // Section 7 keeps the unit as a code. The other sections keep it as text of up to 20
    // characters.
    if (section.number == 7)
        fields << copied(column("Ч_ЕдИзм"), K::TinyInt, source("Идентификатор кода единицы измерения"), shown("ЕдИзм р"));
    else
        fields << copied(column("Ч_ЕдИзм"), K::Text, source("Единица измерения текстом"), shown("ЕдИзм р"), 20);
    if (section.number == 6)
        fields << copied(column("Ч_Тип_метода_оценки"), K::TinyInt, source("Идентификатор типа метода оценки"),
                         shown("Тип мет оценки р"));
    // The evaluating organisation is copied for sections 5 and 6 only.
    if (section.number != 7)
        fields << copied(column("Ч_ОцОрг"), K::LongText, source("Оценившая организация"), shown("Оцен орг р"));
    return fields;
}

SubList exposure(const AdditionalCriteria& criteria)
{
    // Subtype 3 (section 5) puts doses with a category first, lowest category first. Subtype 1
    // (section 6) takes the earliest start, read as one number with missing parts as 0, so 26
    // April 1986 becomes 19860426. Subtype 2 (section 7) takes the latest examination date.
    const DoseSection sections[] = {
        {3, 5, "VI", R"(CASE WHEN D."Идентификатор категории" IS NULL THEN 1 ELSE 0 END, D."Идентификатор категории")"},
        {1, 6, "VII", R"(COALESCE(D."Дата начала временного интервала Год", 0) * 10000
 + COALESCE(D."Дата начала временного интервала Месяц", 0) * 100 + COALESCE(D."Дата начала временного интервала День", 0))"},
        {2, 7, "VIII", R"(D."Дата обследования Год" DESC, D."Дата обследования Месяц" DESC, D."Дата обследования День" DESC)"}};
    const bool filled[] = {criteria.isFrag5Filled, criteria.isFrag6Filled, criteria.isFrag7Filled};
    // The sections that must be empty are looked up at once, the filled ones each.
    QStringList empty;
    QStringList conditions;
    // With only section 5 ticked, the conditions become "NOT EXISTS … IN (1, 2)" followed by
    // "EXISTS … IN (3)". The first comes from the prepend below.
    for (int i = 0; i < 3; ++i) {
        if (filled[i])
            conditions << QStringLiteral("EXISTS (SELECT 1 %1)").arg(doseRows(QString::number(sections[i].subtype), QStringLiteral("{T}")));
        else
            empty << QString::number(sections[i].subtype);
    }
    if (!empty.isEmpty())
        conditions.prepend(QStringLiteral("NOT EXISTS (SELECT 1 %1)").arg(doseRows(empty.join(QStringLiteral(", ")), QStringLiteral("{T}"))));
    SubList subList;
    subList.steps << personsWhere(conditions);
    // Only the persons left are copied, and a section that must be empty has nothing to copy.
    for (int i = 0; i < 3; ++i) {
        // Columns are added for all three sections whatever the boxes say. A section with a clear
        // box gets no copy step, and its columns keep what the insert left.
        const QList<Copied> fields = doseFields(sections[i]);
        add(subList, fields);
        if (filled[i])
            subList.steps << copy(fields, doseRows(QString::number(sections[i].subtype)) + QStringLiteral(" ORDER BY ")
                                              + sql(sections[i].order) + QStringLiteral(" LIMIT 1"));
    }
    return subList;
}

SubList disasterAddress(const AdditionalCriteria& criteria)
{
    const auto rows = [](const char* owner) {
        // Only addresses of type 1, subtype 2 are read. owner is "{T}" in the filter and "{S}" in
        // the copy.
        return QStringLiteral("FROM \"Место жительства\" A WHERE A.\"Идентификатор человека\" = %1.\"Ч_Идентификатор\" "
                              "AND A.\"Тип обследования\" = 1 AND A.\"Подтип обследования\" = 2")
            .arg(QLatin1String(owner));
    };
    const QList<Copied> fields{
        copied(QStringLiteral("Ч_Область_СССР_Авар"), K::Text, sql(R"(A."Субъект РФ или СССР")"),
               QStringLiteral("Обл СССР Авар"), 25),
        copied(QStringLiteral("Ч_Район_Авар"), K::Text, sql(R"(A."Район")"), QStringLiteral("Район Авар"), 25),
        copied(QStringLiteral("Ч_Сельсовет_Авар"), K::Text, sql(R"(A."Сельсовет")"), QStringLiteral("Сельсовет Авар"), 25),
        copied(QStringLiteral("Ч_Населённый_пункт_Авар"), K::Text, sql(R"(A."Населённый пункт")"),
               QStringLiteral("Нас пункт Авар"), 25),
        copied(QStringLiteral("Ч_Код_ТЕРСОН_пункта_Авар"), K::Text, sql(R"(CAST(A."Код ТЕРСОН пункта" AS VARCHAR(25)))"),
               QStringLiteral("Код ТЕРСОН Авар"), 25)};
    SubList subList;
    add(subList, fields);
    // A ticked box keeps the persons who have such an address, and a clear one keeps those who
    // have none.
    subList.steps << personsWhere({(criteria.isFrag8Filled ? QStringLiteral("EXISTS (SELECT 1 ") : QStringLiteral("NOT EXISTS (SELECT 1 "))
                                   + rows("{T}") + u')'});
    // The address with the latest examination date is copied.
    if (criteria.isFrag8Filled)
        subList.steps << copy(fields, rows("{S}") + QStringLiteral(" ORDER BY A.\"Дата обследования Год\" DESC, A.\"Дата "
                                                            "обследования Месяц\" DESC, A.\"Дата обследования День\" DESC LIMIT 1"));
    return subList;
}

/// The mother (sex 2, prefix "Мат") or the father (sex 1, "Отц") of the listed persons.
void addParent(SubList& subList, const db::Dialect& dialect, int sex, const QString& prefix, bool filled)
{
    // With the prefix "Мат", column("_Фамилия") gives "Ч_Мат_Фамилия" and title(" Фамилия") gives
    // "Мат Фамилия".
    const auto column = [&](const char* name) { return QStringLiteral("Ч_") + prefix + QString::fromUtf8(name); };
    const auto title = [&](const char* name) { return prefix + QString::fromUtf8(name); };
    const QString id = column("_Идентификатор");
    // The birth date is built from the dialect's year, month and day expressions of H."Дата
    // рождения".
    const auto part = [&](db::DatePart datePart) { return dialect.datePart(datePart, QStringLiteral("H.\"Дата рождения\"")); };
    const QString birth = QStringLiteral("dmy(%1, %2, %3)")
                              .arg(part(db::DatePart::Year), part(db::DatePart::Month), part(db::DatePart::Day));

    const QList<Copied> record{copied(column("_ОКПО"), K::Int, sql(R"(R."Код ОКПО")"), title(" ОКПО")),
                               copied(column("_Рег_номер"), K::Int, sql(R"(R."Регистрационный номер")"), title(" Рег номер"))};
    QList<Copied> person{copied(id, K::Id64, sql(R"(H."Идентификатор")")),
                         copied(column("_Фамилия"), K::Text, sql(R"(H."Фамилия")"), title(" Фамилия"), 40)};
    // Only the mother gets a previous-surname column.
    if (sex == 2)
        person << copied(column("_Преж_фамилия"), K::Text, sql(R"(H."Прежняя фамилия")"), title(" преж фамилия"), 40);
    person << copied(column("_Имя"), K::Text, sql(R"(H."Имя")"), title(" Имя"), 40)
           << copied(column("_Отчество"), K::Text, sql(R"(H."Отчество")"), title(" Отчество"), 40)
           << copied(column("_Дата_рожд"), K::Text, birth, title(" Дата рожд"), 10);
    const QList<Copied> document{
        copied(column("_Тип_уд"), K::TinyInt, sql(R"(U."Идентификатор типа удостоверения")"), title(" Тип уд личн")),
        copied(column("_Серия_уд"), K::Text, sql(R"(U."Серия")"), title(" Серия уд личн"), 8),
        copied(column("_Номер_уд"), K::Id64, sql(R"(U."Номер")"), title(" Номер уд личн"))};
    add(subList, record);
    add(subList, person);
    add(subList, document);

    // The record and the document are copied only for rows where a parent was found.
    const QString known = QStringLiteral(" WHERE %1 IS NOT NULL").arg(db::quoted(id));
    // The order matters. The parent is found first, as the person of that sex with the lowest
    // "Идентификатор" naming the child. keep then filters by whether a parent was found. The
    // record and the document are looked up last, because they read the parent identifier that the
    // first step wrote.
    subList.steps << copy(person,
                          QStringLiteral("FROM \"Человек\" H WHERE H.\"Идентификатор ребёнка\" = {S}.\"Ч_Идентификатор\" "
                                         "AND H.\"Пол\" = %1 ORDER BY H.\"Идентификатор\" LIMIT 1")
                              .arg(sex))
                  << keep(filled, db::quoted(id) + QStringLiteral(" IS NOT NULL"))
                  << copy(record,
                          QStringLiteral("FROM \"Обследование\" E INNER JOIN \"Учёт\" R ON R.\"Идентификатор\" = "
                                         "E.\"Идентификатор учёта\" WHERE E.\"Идентификатор человека\" = {S}.%1 AND "
                                         "E.\"Тип обследования\" = 0 LIMIT 1")
                              .arg(db::quoted(id)),
                          known)
                  << copy(document,
                          QStringLiteral("FROM \"Удостоверение личности\" U WHERE U.\"Идентификатор человека\" = {S}.%1 "
                                         "AND U.\"Тип обследования\" = 0 LIMIT 1")
                              .arg(db::quoted(id)),
                          known);
}

SubList descendants(int category, const AdditionalCriteria& criteria, const db::Dialect& dialect)
{
    SubList subList;
    // A person can appear once for each matching registration record.
    subList.repeatsPersons = true;
    // One row per registration record that carries the category and
    // generation, person by person from the base list (the cross joins keep
    // that order on the embedded engine; the server plans them as inner joins).
    // The base list's range of each person's categories passes over those
    // without the category before any of their documents is read.
    subList.steps << SubListStep{
        sql(R"(INSERT INTO {S} ("Ч_Идентификатор") SELECT P."Ч_Идентификатор" FROM {T} P
 CROSS JOIN "Обследование" E CROSS JOIN "Категоризация" C
 WHERE P."Ч_Мин_категория" <= :category AND P."Ч_Макс_категория" >= :category
 AND E."Идентификатор человека" = P."Ч_Идентификатор" AND E."Тип обследования" = 1
 AND C."Идентификатор учёта" = E."Идентификатор учёта"
 AND C."Идентификатор категории" = :category AND C."Идентификатор поколения" = :generation)"),
        {{QStringLiteral("category"), category}, {QStringLiteral("generation"), criteria.generation}}};
    // The mother's columns come before the father's, and each parent is filtered by its own box.
    addParent(subList, dialect, 2, QStringLiteral("Мат"), criteria.isFrag11Filled);
    addParent(subList, dialect, 1, QStringLiteral("Отц"), criteria.isFrag12Filled);
    return subList;
}

} // namespace

std::optional<SubList> exposureSubList(int kind, const AdditionalCriteria& criteria, const db::Dialect& dialect)
{
    // Kind 5 lists the descendants of category 12 and kind 6 those of category 20. Any kind
    // outside 3 to 6 has no sub-list.
    switch (kind) {
    case 3:
        return exposure(criteria);
    case 4:
        return disasterAddress(criteria);
    case 5:
        return descendants(12, criteria, dialect);
    case 6:
        return descendants(20, criteria, dialect);
    default:
        return std::nullopt;
    }
}

} // namespace tolma::entry::lists
