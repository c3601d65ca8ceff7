#include "BasePersonList.h"

#include "Identifiers.h"
#include "data/TdmData.h"

#include <QStringList>

namespace tolma::entry::lists {

namespace {

using K = db::ColumnKind;

struct WorkColumn {
    const char* name;
    K kind;
    int width = 0;
};

const WorkColumn Columns[] = {
    {"Ч_Идентификатор", K::Id64},
    {"Ч_Идентификатор_РЦ", K::Id64},
    {"Ч_Идентификатор_организации", K::Id64},
    {"Ч_Год_регистрации", K::SmallInt},
    {"Ч_Код_ОКПО", K::Int},
    {"Ч_Дополнительный_код_ОКПО", K::Int},
    {"Ч_Номер_регистрационной_карты", K::Int},
    {"Ч_Фамилия", K::Text, 40},
    {"Ч_Девичья_фамилия", K::Text, 40},
    {"Ч_Имя", K::Text, 40},
    {"Ч_Отчество", K::Text, 40},
    {"Ч_Пол", K::Digit},
    {"Ч_Дата_рождения", K::DateTime},
    {"Ч_Возрастная_группа", K::Int},
    {"Ч_Субъект_РФ_или_СССР", K::Text, 25},
    {"Ч_Район", K::Text, 25},
    {"Ч_Сельсовет", K::Text, 25},
    {"Ч_Населённый_пункт", K::Text, 25},
    {"Ч_Код_ТЕРСОН_пункта", K::Id64},
    {"Ч_Код_ОКТМО_пункта", K::Id64},
    {"Ч_Улица", K::Text, 40},
    {"Ч_Дом_корпус_квартира", K::Text, 20},
    {"Ч_Мин_категория", K::TinyInt},
    {"Ч_Макс_категория", K::TinyInt},
    {"Ч_Статус", K::TinyInt},
    {"Ч_Отч_год_выбытия", K::SmallInt},
    {"Ч_Мин_Ид_Связанного_лица", K::Id64},
};

/// "%" and "_" keep their meaning; "!" escapes itself, so nothing else typed is special.
QString likePattern(const QString& pattern) { return QString(pattern).replace(u'!', QStringLiteral("!!")); }

QString sql(const char* text) { return QString::fromUtf8(text); }

/// The statements of one build, each run with its bound values.
/// In their texts "{T}" names the base list and "{A}" the persons' activity years.
class Statements {
public:
    Statements(TdmData& data, QString table, QString activity)
        : m_data(data), m_table(std::move(table)), m_activity(std::move(activity))
    {
    }

    void run(const QString& statement, const db::Binds& binds = {})
    {
        m_data.ExecMyQuery(QString(statement).replace(QStringLiteral("{T}"), m_table).replace(QStringLiteral("{A}"), m_activity),
                           binds);
    }

private:
    TdmData& m_data;
    QString m_table;
    QString m_activity;
};

// Registration status rules, first match wins; each sets "Ч_Статус" and
// "Ч_Отч_год_выбытия" of the persons that have no status yet.
const char* const ActivityYears = R"(INSERT INTO {A} (id, year)
SELECT id, MAX(year) FROM (
 SELECT E."Идентификатор человека" AS id, M."Отчётный год" AS year FROM "Обследование" E
  INNER JOIN "Медицинское обследование" M ON M."Идентификатор" = E."Идентификатор МО"
  WHERE E."Идентификатор человека" IN (SELECT "Ч_Идентификатор" FROM {T})
 UNION ALL
 SELECT D."Идентификатор человека", D."Дата выявления Год" FROM "Заболевание" D
  WHERE D."Тип обследования" = 4 AND D."Подтип обследования" = 1
  AND D."Идентификатор человека" IN (SELECT "Ч_Идентификатор" FROM {T})
 UNION ALL
 SELECT P."Идентификатор человека", P."Отчётный год" FROM "Физ состояние" P
  WHERE P."Тип обследования" = 4 AND P."Идентификатор человека" IN (SELECT "Ч_Идентификатор" FROM {T})
) A GROUP BY id)";

/// The largest reporting year of the person's examinations with deregistration reason @p reason.
QString reasonYear(int reason)
{
    return QStringLiteral("(SELECT MAX(M.\"Отчётный год\") FROM \"Обследование\" E INNER JOIN \"Медицинское "
                          "обследование\" M ON M.\"Идентификатор\" = E.\"Идентификатор МО\" WHERE "
                          "E.\"Идентификатор человека\" = {T}.\"Ч_Идентификатор\" AND "
                          "M.\"Идентификатор причины снятия с учёта\" = %1)")
        .arg(reason);
}

const char* const DeathCouponDiseases = R"(FROM "Заболевание" D INNER JOIN "Обследование" E
 ON E."Идентификатор человека" = D."Идентификатор человека" AND E."Дата обследования Год" = D."Дата обследования Год"
 AND E."Дата обследования Месяц" = D."Дата обследования Месяц" AND E."Дата обследования День" = D."Дата обследования День"
 AND E."Тип обследования" = 2
 INNER JOIN "Медицинское обследование" M ON M."Идентификатор" = E."Идентификатор МО"
 WHERE D."Идентификатор человека" = {T}."Ч_Идентификатор" AND D."Тип обследования" = 2 AND D."Подтип обследования" = 1
 AND M."Идентификатор причины снятия с учёта" = 3)";

const char* const DeathCouponExams = R"(FROM "Обследование" E
 INNER JOIN "Медицинское обследование" M ON M."Идентификатор" = E."Идентификатор МО"
 WHERE E."Идентификатор человека" = {T}."Ч_Идентификатор" AND E."Тип обследования" = 2
 AND M."Идентификатор причины снятия с учёта" = 3)";

const char* const DeceasedStates = R"(FROM "Физ состояние" P WHERE P."Идентификатор человека" = {T}."Ч_Идентификатор"
 AND P."Тип обследования" = 4 AND P."Идентификатор шифра состояния" IN (2, 3, 4))";

const char* const DeathDiseases = R"(FROM "Заболевание" D WHERE D."Идентификатор человека" = {T}."Ч_Идентификатор"
 AND D."Тип обследования" * 100 + D."Подтип обследования" IN (201, 402, 403, 505, 507))";

/// Sets status @p status and the year @p year where @p condition holds and no status is set yet.
QString rule(int status, const QString& year, const QString& condition)
{
    return QStringLiteral("UPDATE {T} SET \"Ч_Статус\" = %1, \"Ч_Отч_год_выбытия\" = %2 WHERE \"Ч_Статус\" IS NULL AND %3")
        .arg(QString::number(status), year, condition);
}

QString activity() { return QStringLiteral("(SELECT year FROM {A} Y WHERE Y.id = {T}.\"Ч_Идентификатор\")"); }

} // namespace

QString basePersonListTable(TdmData& data) { return data.withSuffix(QStringLiteral("_Temp_PersList")); }

void buildBasePersonList(TdmData& data, const BaseCriteria& criteria, int currentYear)
{
    const db::Dialect& dialect = data.database().dialect();
    const QString table = basePersonListTable(data);
    const QString activityTable = data.withSuffix(QStringLiteral("_Temp_PersActivity"));
    Statements statements(data, table, activityTable);
    const QString birthYear = dialect.datePart(db::DatePart::Year, QStringLiteral("H.\"Дата рождения\""));

    data.BeginWork();
    try {
        data.database().tryExec(QStringLiteral("DROP TABLE ") + table);
        data.database().tryExec(QStringLiteral("DROP TABLE ") + activityTable);
        QStringList columns;
        for (const WorkColumn& column : Columns)
            columns << db::quoted(QString::fromUtf8(column.name)) + u' ' + dialect.columnType(column.kind, column.width, 0);
        columns.first() += QStringLiteral(" PRIMARY KEY");
        statements.run(QStringLiteral("CREATE TEMPORARY TABLE {T} (") + columns.join(QStringLiteral(", ")) + u')');

        // 1. The persons.
        QString persons = sql(R"(INSERT INTO {T} ("Ч_Идентификатор", "Ч_Идентификатор_РЦ", "Ч_Идентификатор_организации",
 "Ч_Фамилия", "Ч_Девичья_фамилия", "Ч_Имя", "Ч_Отчество", "Ч_Пол", "Ч_Дата_рождения", "Ч_Возрастная_группа")
SELECT H."Идентификатор", H."Идентификатор" / 10000000000000000, (H."Идентификатор" / 100000000000) % 1000,
 H."Фамилия", H."Прежняя фамилия", H."Имя", H."Отчество", H."Пол", H."Дата рождения",
 CASE WHEN :year - )") + birthYear + sql(R"( < 15 THEN 1 WHEN :year - )") + birthYear
                          + sql(R"( <= 17 THEN 2 ELSE 3 END
FROM "Человек" H WHERE 0 = 0)");
        db::Binds binds{{QStringLiteral("year"), currentYear}};
        if (criteria.organisation) {
            const qint64 first = schema::composeIdentifier(criteria.organisation->first, criteria.organisation->second, 0);
            persons += sql(R"( AND H."Идентификатор" BETWEEN :first AND :last)");
            binds.insert(QStringLiteral("first"), first);
            binds.insert(QStringLiteral("last"), first + schema::composeIdentifier(0, 1, 0) - 1);
        }
        if (criteria.sex) {
            persons += sql(R"( AND H."Пол" = :sex)");
            binds.insert(QStringLiteral("sex"), *criteria.sex);
        }
        if (criteria.ageGroup) {
            persons += QStringLiteral(" AND ") + birthYear
                       + (*criteria.ageGroup == 1   ? QStringLiteral(" > :year - 15")
                          : *criteria.ageGroup == 2 ? QStringLiteral(" BETWEEN :year - 17 AND :year - 15")
                                                    : QStringLiteral(" < :year - 17"));
        }
        statements.run(persons, binds);

        // 2. The registration record; persons without one (or another than asked) leave.
        QString record = sql(R"(UPDATE {T} SET ("Ч_Год_регистрации", "Ч_Код_ОКПО", "Ч_Дополнительный_код_ОКПО",
 "Ч_Номер_регистрационной_карты") = (SELECT E."Дата обследования Год", R."Код ОКПО", R."Дополнительный код ОКПО",
 R."Регистрационный номер" FROM "Обследование" E INNER JOIN "Учёт" R ON R."Идентификатор" = E."Идентификатор учёта"
 WHERE E."Идентификатор человека" = {T}."Ч_Идентификатор" AND E."Тип обследования" = 1)");
        db::Binds recordBinds;
        if (criteria.useOkpo) {
            record += sql(R"( AND R."Код ОКПО" = :okpo)");
            recordBinds.insert(QStringLiteral("okpo"), criteria.okpo ? QVariant(*criteria.okpo) : QVariant(QMetaType(QMetaType::Int)));
            if (criteria.additionalOkpo) {
                record += sql(R"( AND R."Дополнительный код ОКПО" = :additional)");
                recordBinds.insert(QStringLiteral("additional"), *criteria.additionalOkpo);
            }
        }
        if (criteria.category) {
            record += sql(R"( AND EXISTS (SELECT 1 FROM "Категоризация" C WHERE C."Идентификатор учёта" = R."Идентификатор"
 AND C."Идентификатор категории" = :category))");
            recordBinds.insert(QStringLiteral("category"), *criteria.category);
        }
        statements.run(record + QStringLiteral(" LIMIT 1)"), recordBinds);
        statements.run(sql(R"(DELETE FROM {T} WHERE "Ч_Код_ОКПО" IS NULL)"));

        // 3. The current address: the latest document's, section IV of a registration card before a coupon's.
        statements.run(sql(R"(UPDATE {T} SET ("Ч_Субъект_РФ_или_СССР", "Ч_Район", "Ч_Сельсовет", "Ч_Населённый_пункт",
 "Ч_Код_ТЕРСОН_пункта", "Ч_Код_ОКТМО_пункта", "Ч_Улица", "Ч_Дом_корпус_квартира") = (SELECT A."Субъект РФ или СССР",
 A."Район", A."Сельсовет", A."Населённый пункт", A."Код ТЕРСОН пункта", A."Код ОКТМО пункта", A."Улица",
 A."Дом корпус квартира" FROM "Место жительства" A WHERE A."Идентификатор человека" = {T}."Ч_Идентификатор"
 AND A."Тип обследования" * 10 + A."Подтип обследования" IN (11, 21)
 ORDER BY A."Дата обследования Год" DESC, A."Дата обследования Месяц" DESC, A."Дата обследования День" DESC,
 A."Тип обследования" * 10 + A."Подтип обследования" LIMIT 1))"));
        QStringList address{sql(R"("Ч_Субъект_РФ_или_СССР" IS NOT NULL)")};
        db::Binds addressBinds;
        if (criteria.usePlace) {
            address << sql(R"(ci("Ч_Субъект_РФ_или_СССР") LIKE ci(:oblast) ESCAPE '!')")
                    << sql(R"(ci(COALESCE("Ч_Район", '')) LIKE ci(:area) ESCAPE '!')")
                    << sql(R"(ci("Ч_Населённый_пункт") LIKE ci(:place) ESCAPE '!')");
            addressBinds.insert(QStringLiteral("oblast"), likePattern(criteria.oblast));
            addressBinds.insert(QStringLiteral("area"), likePattern(criteria.area));
            addressBinds.insert(QStringLiteral("place"), likePattern(criteria.place));
        }
        if (criteria.useTerson) {
            address << sql(R"("Ч_Код_ТЕРСОН_пункта" = :terson)");
            addressBinds.insert(QStringLiteral("terson"),
                                criteria.terson ? QVariant(*criteria.terson) : QVariant(QMetaType(QMetaType::LongLong)));
        }
        if (criteria.useOktmo) {
            address << sql(R"("Ч_Код_ОКТМО_пункта" = :oktmo)");
            addressBinds.insert(QStringLiteral("oktmo"),
                                criteria.oktmo ? QVariant(*criteria.oktmo) : QVariant(QMetaType(QMetaType::LongLong)));
        }
        // A condition that is unknown (a missing settlement) does not keep the person either.
        statements.run(QStringLiteral("DELETE FROM {T} WHERE CASE WHEN ") + address.join(QStringLiteral(" AND "))
                           + QStringLiteral(" THEN 0 ELSE 1 END = 1"),
                       addressBinds);

        // 4. Registration status, in the order of the rules.
        statements.run(QStringLiteral("CREATE TEMPORARY TABLE {A} (id %1 PRIMARY KEY, year %2)")
                           .arg(dialect.columnType(K::Id64, 0, 0), dialect.columnType(K::SmallInt, 0, 0)));
        statements.run(sql(ActivityYears));
        statements.run(rule(2, activity(), reasonYear(2) + QStringLiteral(" = ") + activity()));
        statements.run(rule(3, QStringLiteral("(SELECT MAX(D.\"Дата выявления Год\") ") + sql(DeathCouponDiseases) + u')',
                            QStringLiteral("EXISTS (SELECT 1 ") + sql(DeathCouponDiseases) + u')'));
        statements.run(rule(3, QStringLiteral("(SELECT MAX(M.\"Отчётный год\") ") + sql(DeathCouponExams) + u')',
                            QStringLiteral("EXISTS (SELECT 1 ") + sql(DeathCouponExams) + u')'));
        statements.run(rule(3, QStringLiteral("(SELECT MAX(P.\"Отчётный год\") ") + sql(DeceasedStates) + u')',
                            QStringLiteral("EXISTS (SELECT 1 ") + sql(DeceasedStates) + u')'));
        statements.run(rule(3,
                            QStringLiteral("(SELECT MAX(D.\"Дата выявления Год\") ") + sql(DeathDiseases)
                                + QStringLiteral(" AND D.\"Тип обследования\" * 100 + D.\"Подтип обследования\" = "
                                                 "(SELECT MAX(D.\"Тип обследования\" * 100 + D.\"Подтип обследования\") ")
                                + sql(DeathDiseases) + QStringLiteral("))"),
                            QStringLiteral("EXISTS (SELECT 1 ") + sql(DeathDiseases) + u')'));
        const QString leftYear = QStringLiteral("(SELECT MAX(year) FROM (SELECT M.\"Отчётный год\" AS year FROM "
                                                "\"Обследование\" E INNER JOIN \"Медицинское обследование\" M ON "
                                                "M.\"Идентификатор\" = E.\"Идентификатор МО\" WHERE E.\"Идентификатор "
                                                "человека\" = {T}.\"Ч_Идентификатор\" AND M.\"Идентификатор причины снятия с "
                                                "учёта\" = 1 UNION ALL SELECT P.\"Отчётный год\" FROM \"Физ состояние\" P "
                                                "WHERE P.\"Идентификатор человека\" = {T}.\"Ч_Идентификатор\" AND "
                                                "P.\"Идентификатор шифра состояния\" = 5) L)");
        statements.run(rule(1, activity(), activity() + QStringLiteral(" = ") + leftYear));
        statements.run(sql(R"(UPDATE {T} SET "Ч_Статус" = 0 WHERE "Ч_Статус" IS NULL)"));
        if (criteria.status)
            statements.run(sql(R"(DELETE FROM {T} WHERE "Ч_Статус" <> :status)"),
                           {{QStringLiteral("status"), *criteria.status}});

        // 5. Categories and the smallest linked person in the list.
        statements.run(sql(R"(UPDATE {T} SET ("Ч_Мин_категория", "Ч_Макс_категория") = (SELECT MIN(C."Идентификатор категории"),
 MAX(C."Идентификатор категории") FROM "Обследование" E INNER JOIN "Категоризация" C
 ON C."Идентификатор учёта" = E."Идентификатор учёта" WHERE E."Идентификатор человека" = {T}."Ч_Идентификатор"))"));
        statements.run(sql(R"(UPDATE {T} SET "Ч_Мин_Ид_Связанного_лица" = (SELECT MIN(other) FROM (
 SELECT L."Идентификатор человека 2" AS other FROM "Идентификационная связь" L
  WHERE L."Идентификатор человека 1" = {T}."Ч_Идентификатор"
 UNION ALL SELECT L."Идентификатор человека 1" FROM "Идентификационная связь" L
  WHERE L."Идентификатор человека 2" = {T}."Ч_Идентификатор") K
 WHERE other IN (SELECT "Ч_Идентификатор" FROM {T})))"));
        data.database().tryExec(QStringLiteral("DROP TABLE ") + activityTable);
        data.CommitWork();
    } catch (...) {
        data.RollbackWork();
        throw;
    }
}

} // namespace tolma::entry::lists
