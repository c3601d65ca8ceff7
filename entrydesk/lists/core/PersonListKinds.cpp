/*
 * Builds the select statement of each person-list kind over the base list. Every kind shares the
 * person, organisation, address and status columns and the organisation joins. Kinds with a
 * sub-list first rebuild it in a transaction, then join it as X and add its shown columns. Kinds
 * 1, 2, 7 and 13 instead add their own filter or columns. "{T}" is replaced with the base list's
 * table only at the end, so it also reaches the sub-list join.
 */
#include "PersonListKinds.h"

#include "BasePersonList.h"
#include "PersonSubLists.h"

#include "core/Error.h"
#include "data/TdmData.h"

#include <QStringList>

namespace tolma::entry::lists {

namespace {

QString sql(const char* text) { return QString::fromUtf8(text); }

// %1 is the birth date and %2 the organisation name. A name in the own data is preferred to a
// subordinate's.
const char* const Leading = R"(SELECT P."Ч_Идентификатор" AS "Ид лица",
 %2 AS "Название орг-и",
 COALESCE(S."Код организации", O."Код организации") AS "Код орг-и",
 P."Ч_Год_регистрации" AS "Год рег", P."Ч_Код_ОКПО" AS "ОКПО", P."Ч_Дополнительный_код_ОКПО" AS "Доп ОКПО",
 P."Ч_Номер_регистрационной_карты" AS "Рег номер", P."Ч_Фамилия" AS "Фамилия", P."Ч_Девичья_фамилия" AS "Преж фамилия",
 P."Ч_Имя" AS "Имя", P."Ч_Отчество" AS "Отчество", P."Ч_Пол" AS "Пол", %1 AS "Дата рожд",
 CASE P."Ч_Возрастная_группа" WHEN 1 THEN 'Дети' WHEN 2 THEN 'Подростки' ELSE 'Взрослые' END AS "Возраст",
 P."Ч_Субъект_РФ_или_СССР" AS "Субъект РФ", P."Ч_Район" AS "Район", P."Ч_Сельсовет" AS "Сельсовет",
 P."Ч_Населённый_пункт" AS "Нас пункт", P."Ч_Код_ТЕРСОН_пункта" AS "Код ТЕРСОН", P."Ч_Код_ОКТМО_пункта" AS "Код ОКТМО",
 P."Ч_Улица" AS "Улица", P."Ч_Дом_корпус_квартира" AS "Дом корп кв", P."Ч_Мин_категория" AS "Мин категория учёта",
 P."Ч_Макс_категория" AS "Макс категория учёта",
 CASE P."Ч_Статус" WHEN 0 THEN 'Состоит на учёте' WHEN 1 THEN 'Выбыл' WHEN 2 THEN 'Исключён из регистра'
  WHEN 3 THEN 'Умер' END AS "Статус",
 P."Ч_Отч_год_выбытия" AS "Год снят", P."Ч_Мин_Ид_Связанного_лица" AS "Мин ид связанного лица")";

// The LEFT joins keep persons whose organisation is in neither table, with empty organisation
// columns.
const char* const From = R"( FROM {T} P
 LEFT OUTER JOIN "Собственные данные" S ON S."Идентификатор РЦ" = P."Ч_Идентификатор_РЦ"
  AND S."Идентификатор организации" = P."Ч_Идентификатор_организации"
 LEFT OUTER JOIN "Подчинённые организации" O ON O."Идентификатор РЦ" = P."Ч_Идентификатор_РЦ"
  AND O."Идентификатор организации" = P."Ч_Идентификатор_организации")";

// A subquery per person gives the latest reporting year of their medical examinations; only kind 2
// adds it.
const char* const LatestCoupon = R"(, (SELECT MAX(M."Отчётный год") FROM "Обследование" E
 INNER JOIN "Медицинское обследование" M ON M."Идентификатор" = E."Идентификатор МО"
 WHERE E."Идентификатор человека" = P."Ч_Идентификатор") AS "Макс год СИСЗ")";

QString personSubListTable(TdmData& data) { return data.withSuffix(QStringLiteral("_Temp_PersList_Sub")); }

/// Builds the sub-list of @p subList in one transaction, replacing the previous one.
void buildSubList(TdmData& data, const SubList& subList)
{
    const db::Dialect& dialect = data.database().dialect();
    const QString table = personSubListTable(data);
    const QString diagnoses = data.withSuffix(QStringLiteral("_Temp_Diag"));
    // Fills the placeholders of a step: "{T}" with the base list, "{S}" with the sub-list and
    // "{D}" with the diagnoses table.
    const auto text = [&](const QString& statement) {
        return QString(statement)
            .replace(QStringLiteral("{T}"), basePersonListTable(data))
            .replace(QStringLiteral("{S}"), table)
            .replace(QStringLiteral("{D}"), diagnoses);
    };
    const auto type = [&](db::ColumnKind kind, int width = 0, int scale = 0) { return dialect.columnType(kind, width, scale); };
    data.BeginWork();
    try {
        // Drops what a previous build left, so the CREATE statements below start from nothing.
        data.database().tryExec(QStringLiteral("DROP TABLE ") + table);
        data.database().tryExec(QStringLiteral("DROP TABLE ") + diagnoses);
        QStringList columns{QStringLiteral("\"Ч_Идентификатор\" ") + type(db::ColumnKind::Id64)
                            + (subList.repeatsPersons ? QString() : QStringLiteral(" PRIMARY KEY"))};
        for (const SubListColumn& column : subList.columns)
            columns << db::quoted(column.name) + u' ' + type(column.kind, column.width, column.scale);
        data.ExecMyQuery(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
        if (subList.repeatsPersons)
            data.ExecMyQuery(QStringLiteral("CREATE INDEX %1 ON %2 (\"Ч_Идентификатор\")")
                                 .arg(data.withSuffix(QStringLiteral("_Temp_PersList_Sub_Person")), table));
        if (subList.usesDiagnoses) {
            data.ExecMyQuery(
                QStringLiteral("CREATE TEMPORARY TABLE %1 (id %2, type %3, subtype %3, priority %3, code %4, year %5, diagnosis %2)")
                    .arg(diagnoses, type(db::ColumnKind::Id64), type(db::ColumnKind::TinyInt), type(db::ColumnKind::Text, 5),
                         type(db::ColumnKind::SmallInt)));
            data.ExecMyQuery(QStringLiteral("CREATE INDEX %1 ON %2 (id, code)")
                                 .arg(data.withSuffix(QStringLiteral("_Temp_Diag_Person")), diagnoses));
        }
        for (const SubListStep& step : subList.steps)
            data.ExecMyQuery(text(step.sql), step.binds);
        // The diagnoses table only serves the steps. The sub-list itself stays for the list's
        // statement.
        if (subList.usesDiagnoses)
            data.ExecMyQuery(QStringLiteral("DROP TABLE ") + diagnoses);
        data.CommitWork();
    } catch (...) {
        // Rolls back every step, so no half-built sub-list survives; the error still reaches the
        // caller.
        data.RollbackWork();
        throw;
    }
}

} // namespace

Condition personListQuery(TdmData& data, int kind, const AdditionalCriteria& criteria)
{
    const db::Dialect& dialect = data.database().dialect();
    const auto part = [&](db::DatePart datePart) {
        return dialect.datePart(datePart, QStringLiteral("P.\"Ч_Дата_рождения\""));
    };
    const QString organisation = QStringLiteral("COALESCE(S.\"Название организации\", O.\"Название организации\")");
    // Kind 10 shows at most 50 characters of the organisation name.
    QString select = sql(Leading).arg(QStringLiteral("dmy(%1, %2, %3)")
                                          .arg(part(db::DatePart::Year), part(db::DatePart::Month), part(db::DatePart::Day)),
                                      kind == 10 ? QStringLiteral("SUBSTR(%1, 1, 50)").arg(organisation) : organisation);
    QString from = sql(From);
    QString where;
    db::Binds binds;
    std::optional<SubList> subList = exposureSubList(kind, criteria, dialect);
    if (!subList)
        subList = diagnosisSubList(kind, criteria, dialect);
    if (subList) {
        buildSubList(data, *subList);
        select += subList->shown;
        // The inner join to the sub-list keeps only its persons. A repeating sub-list gives such a
        // person one row per sub-list row.
        from.replace(QStringLiteral("{T} P"), QStringLiteral("%1 X INNER JOIN {T} P ON P.\"Ч_Идентификатор\" = X.\"Ч_Идентификатор\"")
                                                  .arg(personSubListTable(data)));
    } else {
        switch (kind) {
        case 1:
            break;
        case 2:
            select += sql(LatestCoupon);
            where = sql(R"( WHERE P."Ч_Статус" = 0)");
            break;
        case 7:
            where = sql(R"( WHERE P."Ч_Статус" = 1)");
            break;
        // Each chosen type gets its own bind: [4, 7] gives IN (:error0, :error1). The inner join
        // keeps persons with at least one chosen error, summing their counts.
        case 13: {
            const QList<int>& errorTypes = criteria.errorTypes;
            if (errorTypes.isEmpty())
                throw Error(QStringLiteral("Не выбран ни один тип ошибок."));
            QStringList ids;
            for (int i = 0; i < errorTypes.size(); ++i) {
                ids << QStringLiteral(":error%1").arg(i);
                binds.insert(QStringLiteral("error%1").arg(i), errorTypes.at(i));
            }
            select += sql(R"(, W."Ошибок" AS "Ошибок")");
            from += QStringLiteral(" INNER JOIN (SELECT \"Идентификатор человека\" AS id, SUM(\"Число ошибок\") AS \"Ошибок\" "
                                   "FROM \"Предупреждение\" WHERE \"Идентификатор ошибки\" IN (%1) "
                                   "GROUP BY \"Идентификатор человека\") W ON W.id = P.\"Ч_Идентификатор\"")
                        .arg(ids.join(QStringLiteral(", ")));
            break;
        }
        default:
            // Any other kind without a sub-list has no statement.
            throw Error(QStringLiteral("Нет списка лиц с номером %1.").arg(kind));
        }
    }
    QString text = select + from + where;
    // Replaced last, so "{T}" in the sub-list join is filled too.
    return {text.replace(QStringLiteral("{T}"), basePersonListTable(data)), binds};
}

void dropPersonSubList(TdmData& data) { data.database().tryExec(QStringLiteral("DROP TABLE ") + personSubListTable(data)); }

} // namespace tolma::entry::lists
