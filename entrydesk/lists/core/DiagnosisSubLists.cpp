#include "PersonSubLists.h"

#include <QStringList>

namespace tolma::entry::lists {

namespace {

using K = db::ColumnKind;

QString sql(const char* text) { return QString::fromUtf8(text); }

/// "%" and "_" keep their meaning; "!" escapes itself, so nothing else typed is special.
QString likePattern(const QString& pattern) { return QString(pattern).replace(u'!', QStringLiteral("!!")); }

/// Codes compare character by character on both engines, whatever the server's locale.
QString code(const db::Dialect& dialect)
{
    return QStringLiteral("D.\"Код заболевания\" COLLATE ") + dialect.bytewiseCollation();
}

const char* const PersonDiseases = R"(FROM "Заболевание" D WHERE D."Идентификатор человека" = {S}."Ч_Идентификатор")";

// ---- Kind 8: the current disability.

SubList disability()
{
    SubList subList;
    subList.columns = {{QStringLiteral("Ч_Идентификатор_группы_инвалидности_Тек"), K::TinyInt},
                       {QStringLiteral("Ч_Год_установ_группы_инвалидности_Тек"), K::SmallInt},
                       {QStringLiteral("Ч_Код_заболевания_ТекИнв"), K::Text, 5}};
    subList.shown = sql(R"(, X."Ч_Идентификатор_группы_инвалидности_Тек" AS "Группа инв",
 X."Ч_Год_установ_группы_инвалидности_Тек" AS "Год инв", X."Ч_Код_заболевания_ТекИнв" AS "МКБ инв")");
    const QString sameExamination = sql(R"(F."Идентификатор человека" = D."Идентификатор человека"
 AND F."Дата обследования Год" = D."Дата обследования Год" AND F."Дата обследования Месяц" = D."Дата обследования Месяц"
 AND F."Дата обследования День" = D."Дата обследования День" AND F."Тип обследования" = D."Тип обследования")");
    const QString latestExamination
        = sql(R"(D."Дата обследования Год" DESC, D."Дата обследования Месяц" DESC, D."Дата обследования День" DESC)");
    const QString withGroup = sql(R"( AND F."Идентификатор группы инвалидности" IS NOT NULL AND F."Отчётный год" IS NOT NULL)");
    // An oncology form's diagnosis whose state row has a disability group: its reporting year.
    const QString oncology = sql(R"(FROM "Заболевание" D INNER JOIN "Физ состояние" F ON )") + sameExamination
                             + sql(R"( WHERE D."Идентификатор человека" = {S}."Ч_Идентификатор" AND D."Тип обследования" = 4
 AND D."Подтип обследования" = 1)") + withGroup;
    // The disability diagnoses of the base persons, coupons' (2, 7) and
    // oncology forms' (4, 1), are found in one pass over the index that holds
    // the diagnoses' types, then read by their identifiers.
    const QString collected = sql(R"( FROM {D} CROSS JOIN "Заболевание" D )");
    const QString ofKind = sql(R"({D}.type = %1 AND D."Идентификатор" = {D}.diagnosis)");
    subList.usesDiagnoses = true;
    // Only the persons with a disability diagnosis are written: first each
    // one's latest coupon diagnosis (by detection year, then examination;
    // the first row of a person stays), then those with an oncology one.
    subList.steps
        << SubListStep{sql(R"(INSERT INTO {D} (id, type, subtype, diagnosis)
SELECT W."Идентификатор человека", W."Тип обследования", W."Подтип обследования", W."Идентификатор" FROM "Заболевание" W
WHERE (W."Тип обследования" = 2 AND W."Подтип обследования" = 7 OR W."Тип обследования" = 4 AND W."Подтип обследования" = 1)
 AND W."Идентификатор человека" IN (SELECT "Ч_Идентификатор" FROM {T}))")}
        << SubListStep{sql(R"(INSERT INTO {S} ("Ч_Идентификатор", "Ч_Идентификатор_группы_инвалидности_Тек",
 "Ч_Год_установ_группы_инвалидности_Тек", "Ч_Код_заболевания_ТекИнв")
SELECT {D}.id, F."Идентификатор группы инвалидности", D."Дата выявления Год", D."Код заболевания")")
                       + collected + sql(R"(LEFT OUTER JOIN "Физ состояние" F ON )") + sameExamination
                       + QStringLiteral(" WHERE ") + ofKind.arg(2) + sql(R"( AND D."Дата выявления Год" IS NOT NULL
ORDER BY {D}.id, D."Дата выявления Год" DESC, )")
                       + latestExamination + sql(R"(, D."Идентификатор" ON CONFLICT DO NOTHING)")}
        << SubListStep{QStringLiteral("INSERT INTO {S} (\"Ч_Идентификатор\") SELECT {D}.id") + collected
                       + sql(R"(CROSS JOIN "Физ состояние" F WHERE )") + ofKind.arg(4) + QStringLiteral(" AND ")
                       + sameExamination + withGroup + QStringLiteral(" ON CONFLICT DO NOTHING")}
        // A later oncology year replaces the coupon's.
        << SubListStep{sql(R"(UPDATE {S} SET ("Ч_Идентификатор_группы_инвалидности_Тек",
 "Ч_Год_установ_группы_инвалидности_Тек", "Ч_Код_заболевания_ТекИнв") = )")
                       + QStringLiteral("(SELECT F.\"Идентификатор группы инвалидности\", F.\"Отчётный год\", "
                                        "D.\"Код заболевания\" ")
                       + oncology + QStringLiteral(" ORDER BY F.\"Отчётный год\" DESC, ") + latestExamination
                       + QStringLiteral(" LIMIT 1) WHERE COALESCE(\"Ч_Год_установ_группы_инвалидности_Тек\", 0) < ")
                       + QStringLiteral("(SELECT MAX(F.\"Отчётный год\") ") + oncology + u')'};
    return subList;
}

// ---- Kind 9: the deceased and the cause of death.

SubList death(const AdditionalCriteria& criteria)
{
    SubList subList;
    subList.columns = {{QStringLiteral("Ч_Год_смерти"), K::SmallInt},
                       {QStringLiteral("Ч_Код_диаг_причины_смерти"), K::Text, 5},
                       {QStringLiteral("Ч_Есть_КПС"), K::TinyInt}};
    subList.shown = sql(R"(, X."Ч_Год_смерти" AS "Год смерти", X."Ч_Код_диаг_причины_смерти" AS "Основ прич смерти",
 CASE WHEN X."Ч_Есть_КПС" = 1 THEN 'Да' ELSE 'Нет' END AS "Есть СПС")");
    const QString causes = sql(PersonDiseases) + sql(R"( AND D."Код заболевания" IS NOT NULL
 AND D."Тип обследования" * 100 + D."Подтип обследования" IN (201, 402, 403, 505, 506, 507, 509, 510, 511, 512, 513, 514))");
    const QString cause = sql(R"(UPDATE {S} SET ("Ч_Год_смерти", "Ч_Код_диаг_причины_смерти", "Ч_Есть_КПС") =
 (SELECT D."Дата выявления Год", D."Код заболевания", %1 )");
    subList.steps << SubListStep{sql(R"(INSERT INTO {S} ("Ч_Идентификатор") SELECT "Ч_Идентификатор" FROM {T}
 WHERE "Ч_Статус" = 3)")};
    if (criteria.useDiagCode)
        subList.steps << SubListStep{QStringLiteral("DELETE FROM {S} WHERE NOT EXISTS (SELECT 1 ") + causes
                                         + QStringLiteral(" AND ci(D.\"Код заболевания\") LIKE ci(:code) ESCAPE '!')"),
                                     {{QStringLiteral("code"), likePattern(criteria.diagCode.trimmed()) + u'%'}}};
    if (criteria.useDiagYear) {
        const auto year = [](const std::optional<int>& value) {
            return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
        };
        subList.steps << SubListStep{QStringLiteral("DELETE FROM {S} WHERE NOT EXISTS (SELECT 1 ") + causes
                                         + QStringLiteral(" AND D.\"Дата выявления Год\" BETWEEN :low AND :high)"),
                                     {{QStringLiteral("low"), year(criteria.diagYearLow)},
                                      {QStringLiteral("high"), year(criteria.diagYearHigh)}}};
    }
    // A death-cause form's diagnosis first (the latest subtype), then an
    // oncology form's (the first subtype), then the latest detected.
    subList.steps << SubListStep{cause.arg(1) + causes
                                 + QStringLiteral(" AND D.\"Тип обследования\" = 5 AND D.\"Подтип обследования\" BETWEEN 5 "
                                                  "AND 7 ORDER BY D.\"Подтип обследования\" DESC, D.\"Код заболевания\" LIMIT 1)")}
                  << SubListStep{cause.arg(0) + causes
                                 + QStringLiteral(" AND D.\"Тип обследования\" = 4 ORDER BY D.\"Подтип обследования\", "
                                                  "D.\"Код заболевания\" LIMIT 1) WHERE \"Ч_Есть_КПС\" IS NULL")}
                  << SubListStep{cause.arg(0) + causes
                                 + QStringLiteral(" AND D.\"Дата выявления Год\" IS NOT NULL ORDER BY D.\"Дата выявления Год\" "
                                                  "DESC, D.\"Код заболевания\" LIMIT 1) WHERE \"Ч_Есть_КПС\" IS NULL")};
    return subList;
}

// ---- Kinds 10 to 12: diagnoses gathered into the work table of diagnoses.

/// The diagnosis's own code; as an expression, so that the engine reaches
/// the person's diagnoses by the person's index and never by the code's,
/// which holds every person with that code.
QString sameCode() { return sql(R"(W."Код заболевания" || '')"); }

/// Withdrawn diagnoses (type 2, subtypes @p subtypes) of the same person and
/// code; with @p yearColumn, only those withdrawn in the row's year or later.
QString withdrawn(const char* subtypes, bool byYear)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM \"Заболевание\" W WHERE W.\"Идентификатор человека\" = {D}.id AND "
                          "W.\"Тип обследования\" = 2 AND W.\"Подтип обследования\" %1 AND %2 = {D}.code%3)")
        .arg(QString::fromUtf8(subtypes), sameCode(),
             byYear ? QStringLiteral(" AND {D}.year <= W.\"Год снятия\"") : QString());
}

/// An oncology form's diagnosis of the same person and code whose state is
/// "not confirmed"; with @p byYear, only one reported in the row's year or later.
QString notConfirmed(bool byYear)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM \"Заболевание\" W INNER JOIN \"Физ состояние\" F ON "
                          "F.\"Идентификатор человека\" = W.\"Идентификатор человека\" AND F.\"Дата обследования Год\" = "
                          "W.\"Дата обследования Год\" AND F.\"Дата обследования Месяц\" = W.\"Дата обследования Месяц\" AND "
                          "F.\"Дата обследования День\" = W.\"Дата обследования День\" AND F.\"Тип обследования\" = 4 "
                          "WHERE W.\"Идентификатор человека\" = {D}.id AND W.\"Тип обследования\" = 4 AND "
                          "W.\"Подтип обследования\" = 1 AND %1 = {D}.code AND F.\"Идентификатор шифра состояния\" = 7%2)")
        .arg(sameCode(), byYear ? QStringLiteral(" AND {D}.year <= F.\"Отчётный год\"") : QString());
}

/// Collects the base persons' diagnoses that @p condition keeps, code by
/// code through the code's index (the codes asked for are a small part of
/// all diagnoses), each looked up in the base list. The cross join keeps
/// that order on the embedded engine; the server plans it as an inner join.
SubListStep collect(const QString& priority, const QString& year, const QString& condition, const db::Binds& binds = {})
{
    return {QStringLiteral("INSERT INTO {D} (id, type, subtype, priority, code, year) SELECT D.\"Идентификатор человека\", "
                           "D.\"Тип обследования\", D.\"Подтип обследования\", %1, D.\"Код заболевания\", %2 FROM "
                           "\"Заболевание\" D CROSS JOIN {T} P WHERE P.\"Ч_Идентификатор\" = D.\"Идентификатор человека\" "
                           "AND %3")
                .arg(priority, year, condition),
            binds};
}

/// One row per person: the earliest year, then the order @p then.
QList<SubListStep> firstPerPerson(const QString& then)
{
    return {SubListStep{QStringLiteral("INSERT INTO {S} (\"Ч_Идентификатор\") SELECT DISTINCT id FROM {D}")},
            SubListStep{QStringLiteral("UPDATE {S} SET (\"Ч_Год\", \"Ч_Код\") = (SELECT year, code FROM {D} WHERE {D}.id = "
                                       "{S}.\"Ч_Идентификатор\" ORDER BY year, %1 LIMIT 1)")
                            .arg(then)}};
}

const char* const BeforeRadiation = "до возд. радиации";

QString yearShown(const char* zero)
{
    return QStringLiteral("CASE WHEN X.\"Ч_Год\" = 0 THEN '%1' ELSE CAST(X.\"Ч_Год\" AS VARCHAR(4)) END")
        .arg(QString::fromUtf8(zero));
}

SubList cancer(const db::Dialect& dialect)
{
    SubList subList;
    subList.usesDiagnoses = true;
    subList.columns = {{QStringLiteral("Ч_Год"), K::SmallInt},
                       {QStringLiteral("Ч_Код"), K::Text, 5},
                       {QStringLiteral("Ч_Есть_РКОЗ"), K::TinyInt}};
    subList.shown = QStringLiteral(", %1 AS \"Год перв ЗНО\", X.\"Ч_Код\" AS \"Код перв ЗНО\", CASE WHEN X.\"Ч_Есть_РКОЗ\" = 1 "
                                   "THEN 'Да' ELSE 'Нет' END AS \"Есть СОЗ\"")
                        .arg(yearShown(BeforeRadiation));
    // Sources in the order of their priority, 1 to 14.
    const int sources[] = {401, 402, 505, 506, 507, 504, 508, 201, 207, 208, 203, 202, 209, 101};
    QString priority = QStringLiteral("CASE D.\"Тип обследования\" * 100 + D.\"Подтип обследования\"");
    QStringList kinds;
    for (int i = 0; i < 14; ++i) {
        priority += QStringLiteral(" WHEN %1 THEN %2").arg(sources[i]).arg(i + 1);
        kinds << QString::number(sources[i]);
    }
    priority += QStringLiteral(" END");
    subList.steps << collect(priority, QStringLiteral("COALESCE(D.\"Дата выявления Год\", 0)"),
                             QStringLiteral("%1 >= 'C' AND %1 < 'D' AND D.\"Тип обследования\" * 100 + "
                                            "D.\"Подтип обследования\" IN (%2)")
                                 .arg(code(dialect), kinds.join(QStringLiteral(", "))))
                  << SubListStep{QStringLiteral("DELETE FROM {D} WHERE priority = 14 AND (%1 OR %2)")
                                     .arg(withdrawn("BETWEEN 4 AND 6", false), notConfirmed(false))}
                  << SubListStep{QStringLiteral("DELETE FROM {D} WHERE priority IN (1, 9, 10, 11, 12, 13) AND (%1 OR %2)")
                                     .arg(withdrawn("BETWEEN 4 AND 6", true), notConfirmed(true))};
    subList.steps << firstPerPerson(QStringLiteral("priority, code"))
                  << SubListStep{sql(R"(UPDATE {S} SET "Ч_Есть_РКОЗ" = CASE WHEN EXISTS (SELECT 1 FROM "Обследование" E
 WHERE E."Идентификатор человека" = {S}."Ч_Идентификатор" AND E."Тип обследования" = 4) THEN 1 ELSE 0 END)")};
    return subList;
}

/// Kind 11 (haemoblastoses, one row per person and code) and kind 12 (the
/// first diagnosis of a code range): the diagnoses that are not withdrawn
/// and not disproved.
SubList diagnoses(const QString& codes, const db::Binds& binds, bool perCode)
{
    SubList subList;
    subList.usesDiagnoses = true;
    subList.repeatsPersons = perCode;
    subList.columns = {{QStringLiteral("Ч_Год"), K::SmallInt}, {QStringLiteral("Ч_Код"), K::Text, 5}};
    subList.shown = perCode ? QStringLiteral(", X.\"Ч_Код\" AS \"Код Гем\", %1 AS \"Перв год Гем\"")
                                  .arg(yearShown(" до возд. радиации"))
                            : QStringLiteral(", %1 AS \"Год перв диаг\", X.\"Ч_Код\" AS \"Код перв диаг\"")
                                  .arg(yearShown(BeforeRadiation));
    subList.steps
        << collect(QStringLiteral("0"),
                   perCode ? QStringLiteral("D.\"Дата выявления Год\"") : QStringLiteral("COALESCE(D.\"Дата выявления Год\", 0)"),
                   QStringLiteral("(%1) AND NOT (D.\"Тип обследования\" = 2 AND D.\"Подтип обследования\" BETWEEN 4 AND 6)")
                       .arg(codes),
                   binds)
        << SubListStep{QStringLiteral("DELETE FROM {D} WHERE type = 1 AND subtype = 1 AND (%1 OR %2)")
                           .arg(withdrawn("= 4", false), notConfirmed(false))}
        << SubListStep{QStringLiteral("DELETE FROM {D} WHERE type * 10 + subtype IN (22, 23, 27, 28, 29, 41) AND (%1 OR %2)")
                           .arg(withdrawn("= 4", true), notConfirmed(true))};
    if (perCode)
        subList.steps << SubListStep{QStringLiteral("INSERT INTO {S} (\"Ч_Идентификатор\", \"Ч_Код\", \"Ч_Год\") SELECT id, "
                                                    "code, MIN(COALESCE(year, 0)) FROM {D} GROUP BY id, code")};
    else
        subList.steps << firstPerPerson(QStringLiteral("code"));
    return subList;
}

} // namespace

std::optional<SubList> diagnosisSubList(int kind, const AdditionalCriteria& criteria, const db::Dialect& dialect)
{
    const QString diseaseCode = code(dialect);
    switch (kind) {
    case 8:
        return disability();
    case 9:
        return death(criteria);
    case 10:
        return cancer(dialect);
    case 11:
        return diagnoses(QStringLiteral("%1 BETWEEN 'C81' AND 'C96.9' OR %1 BETWEEN 'D45' AND 'D47.9'").arg(diseaseCode), {},
                         true);
    case 12:
        return diagnoses(QStringLiteral("%1 BETWEEN :low AND :high").arg(diseaseCode),
                         {{QStringLiteral("low"), criteria.diagCodeLow.trimmed()},
                          {QStringLiteral("high"), criteria.diagCodeHigh.trimmed()}},
                         false);
    default:
        return std::nullopt;
    }
}

} // namespace tolma::entry::lists
