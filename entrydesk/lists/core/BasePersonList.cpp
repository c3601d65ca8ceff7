#include "BasePersonList.h"

#include "Identifiers.h"
#include "RegistrySchema.h"
#include "data/TdmData.h"

#include <QDate>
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

/// The work tables of one build, each keyed by the person: "{F}" the
/// registration card and the facts that make the registration status, "{A}"
/// the date and kind of the current address.
const WorkColumn Facts[] = {
    {"id", K::Id64},
    {"first_card", K::Int},            ///< the date of the first registration card asked for, yyyymmdd
    {"record", K::Id64},               ///< its registration record (the smallest of the cards' until corrected)
    {"last_record", K::Id64},          ///< the largest record of those cards: several when it differs
    {"activity", K::SmallInt},         ///< the latest activity year (complete where excluded or left_year is known)
    {"excluded", K::SmallInt},         ///< the latest year of a coupon excluding from the registry
    {"left_year", K::SmallInt},        ///< the latest year of leaving, by coupon or state code
    {"death_coupon", K::TinyInt},      ///< 1: a death coupon
    {"death_coupon_year", K::SmallInt},
    {"coupon_diagnosis", K::TinyInt},  ///< 1: a death coupon's diagnosis
    {"coupon_diagnosis_year", K::SmallInt},
    {"deceased_state", K::TinyInt},    ///< 1: an oncology state code of death
    {"deceased_state_year", K::SmallInt},
    {"death_kind", K::Int},            ///< see DeathKind
    {"min_category", K::TinyInt},
    {"max_category", K::TinyInt},
};
const WorkColumn Addresses[] = {
    {"id", K::Id64}, {"year", K::SmallInt}, {"month", K::TinyInt}, {"day", K::TinyInt}, {"type", K::TinyInt}, {"subtype", K::TinyInt}};

/// "%" and "_" keep their meaning; "!" escapes itself, so nothing else typed is special.
QString likePattern(const QString& pattern) { return QString(pattern).replace(u'!', QStringLiteral("!!")); }

QString sql(const char* text) { return QString::fromUtf8(text); }

/// The statements of one build, each run with its bound values; in their
/// texts "{T}" names the base list and other placeholders the work tables.
class Statements {
public:
    Statements(TdmData& data, QString list) : m_data(data), m_list(std::move(list)) {}

    void work(const QString& placeholder, const QString& table) { m_work.append({placeholder, table}); }

    void run(const QString& statement, const db::Binds& binds = {})
    {
        QString text = QString(statement).replace(QStringLiteral("{T}"), m_list);
        for (const auto& [placeholder, table] : m_work)
            text.replace(placeholder, table);
        m_data.ExecMyQuery(text, binds);
    }

    template<size_t N>
    void create(const QString& placeholder, const WorkColumn (&columns)[N])
    {
        const db::Dialect& dialect = m_data.database().dialect();
        QStringList definitions;
        for (const WorkColumn& column : columns)
            definitions << db::quoted(QString::fromUtf8(column.name)) + u' ' + dialect.columnType(column.kind, column.width, 0);
        definitions.first() += QStringLiteral(" PRIMARY KEY");
        run(QStringLiteral("CREATE TEMPORARY TABLE ") + placeholder + QStringLiteral(" (") + definitions.join(QStringLiteral(", "))
            + u')');
    }

    /// Drops the work tables, and the list too when @p withList.
    void drop(bool withList)
    {
        if (withList)
            m_data.database().tryExec(QStringLiteral("DROP TABLE ") + m_list);
        for (const auto& [placeholder, table] : m_work)
            m_data.database().tryExec(QStringLiteral("DROP TABLE ") + table);
    }

private:
    TdmData& m_data;
    QString m_list;
    QList<std::pair<QString, QString>> m_work;
};

/// A registration card: the documents of type 1 with a record; the
/// criteria of the record follow as conditions. "{CardDate}" is its date.
const char* const Card = R"(E."Тип обследования" = 1 AND E."Идентификатор учёта" IS NOT NULL)";
const char* const CardDate = R"(E."Дата обследования Год" * 10000 + E."Дата обследования Месяц" * 100 + E."Дата обследования День")";

/// What the documents tell of each person with a registration card asked
/// for: the first card's date and record and the categories of the records.
/// Only the documents with a record are read, once, in the order of the
/// persons, from the partial index that holds them: the card's record is
/// known when the cards share one (FirstCardRecord finds it otherwise).
const char* const DocumentFacts = R"(INSERT INTO {F} (id, first_card, record, last_record, min_category, max_category)
SELECT E."Идентификатор человека", MIN(CASE WHEN {Card} THEN {CardDate} END),
 MIN(CASE WHEN {Card} THEN E."Идентификатор учёта" END), MAX(CASE WHEN {Card} THEN E."Идентификатор учёта" END),
 MIN(C."Идентификатор категории"), MAX(C."Идентификатор категории")
FROM "Обследование" E
 LEFT JOIN "Категоризация" C ON C."Идентификатор учёта" = E."Идентификатор учёта"{Records}
WHERE E."Идентификатор учёта" IS NOT NULL{Persons}
GROUP BY E."Идентификатор человека" HAVING MIN(CASE WHEN {Card} THEN {CardDate} END) IS NOT NULL)";

/// The persons with a registration card whose record meets the criteria:
/// where a criterion of the record is given, only their documents are read.
const char* const CardPersons = R"( E."Идентификатор человека" IN (SELECT E."Идентификатор человека" FROM "Обследование" E
 INNER JOIN "Учёт" R ON R."Идентификатор" = E."Идентификатор учёта" WHERE {Card}))";

/// The record is looked up only for the cards whose records differ.
const char* const FirstCardRecord = R"(UPDATE {F} SET record = (SELECT E."Идентификатор учёта" FROM "Обследование" E
 WHERE E."Идентификатор человека" = {F}.id AND E."Дата обследования Год" = {F}.first_card / 10000
 AND E."Дата обследования Месяц" = {F}.first_card / 100 % 100 AND E."Дата обследования День" = {F}.first_card % 100
 AND E."Тип обследования" = 1)
WHERE record < last_record)";

/// Death diagnoses of the largest kind win, then their latest detection year:
/// kind * 10000 + the year + 1 (0 when unknown), the largest of a person's.
const char* const DeathKind = R"((D."Тип обследования" * 100 + D."Подтип обследования") * 10000
 + COALESCE(D."Дата выявления Год" + 1, 0))";

/// What the diagnoses, the coupons with a reason and the states add: activity
/// years of oncology forms, death diagnoses, years of exclusion, leaving and
/// death by coupon with the death coupons' diagnoses, state codes of death
/// and of leaving. These rows are few: the diagnoses and the states are read
/// from the partial indexes that hold them ({StatusDiagnoses} and
/// {StatusStates} repeat their conditions), the coupons are found by their
/// reason. The first part gives the server the types of the columns that it
/// leaves empty.
const char* const OtherFacts = R"(INSERT INTO {F} AS F (id, activity, excluded, left_year, death_coupon, death_coupon_year,
 coupon_diagnosis, coupon_diagnosis_year, death_kind, deceased_state, deceased_state_year)
SELECT id, MAX(activity), MAX(excluded), MAX(left_year), MAX(death_coupon), MAX(death_coupon_year), MAX(coupon_diagnosis),
 MAX(coupon_diagnosis_year), MAX(death_kind), MAX(deceased_state), MAX(deceased_state_year) FROM (
 SELECT D."Идентификатор человека" AS id,
  CASE WHEN D."Тип обследования" = 4 AND D."Подтип обследования" = 1 THEN D."Дата выявления Год" END AS activity,
  CAST(NULL AS INTEGER) AS excluded, CAST(NULL AS INTEGER) AS left_year, CAST(NULL AS INTEGER) AS death_coupon,
  CAST(NULL AS INTEGER) AS death_coupon_year, CAST(NULL AS INTEGER) AS coupon_diagnosis,
  CAST(NULL AS INTEGER) AS coupon_diagnosis_year,
  CASE WHEN D."Тип обследования" * 100 + D."Подтип обследования" IN (201, 402, 403, 505, 507) THEN {DeathKind} END
   AS death_kind,
  CAST(NULL AS INTEGER) AS deceased_state, CAST(NULL AS INTEGER) AS deceased_state_year
 FROM "Заболевание" D WHERE {StatusDiagnoses}
 UNION ALL
 SELECT E."Идентификатор человека", NULL,
  CASE WHEN M."Идентификатор причины снятия с учёта" = 2 THEN M."Отчётный год" END,
  CASE WHEN M."Идентификатор причины снятия с учёта" = 1 THEN M."Отчётный год" END,
  CASE WHEN E."Тип обследования" = 2 AND M."Идентификатор причины снятия с учёта" = 3 THEN 1 END,
  CASE WHEN E."Тип обследования" = 2 AND M."Идентификатор причины снятия с учёта" = 3 THEN M."Отчётный год" END,
  CASE WHEN D."Идентификатор" IS NOT NULL THEN 1 END, D."Дата выявления Год",
  NULL, NULL, NULL
 FROM "Медицинское обследование" M CROSS JOIN "Обследование" E
  LEFT JOIN "Заболевание" D ON E."Тип обследования" = 2 AND M."Идентификатор причины снятия с учёта" = 3
   AND D."Идентификатор человека" = E."Идентификатор человека" AND D."Дата обследования Год" = E."Дата обследования Год"
   AND D."Дата обследования Месяц" = E."Дата обследования Месяц" AND D."Дата обследования День" = E."Дата обследования День"
   AND D."Тип обследования" = 2 AND D."Подтип обследования" = 1
 WHERE M."Идентификатор причины снятия с учёта" IN (1, 2, 3) AND E."Идентификатор МО" = M."Идентификатор"
 UNION ALL
 SELECT P."Идентификатор человека", CASE WHEN P."Тип обследования" = 4 THEN P."Отчётный год" END, NULL,
  CASE WHEN P."Идентификатор шифра состояния" = 5 THEN P."Отчётный год" END, NULL, NULL, NULL, NULL, NULL,
  CASE WHEN P."Тип обследования" = 4 AND P."Идентификатор шифра состояния" IN (2, 3, 4) THEN 1 END,
  CASE WHEN P."Тип обследования" = 4 AND P."Идентификатор шифра состояния" IN (2, 3, 4) THEN P."Отчётный год" END
 FROM "Физ состояние" P WHERE {StatusStates}
) X WHERE id IN (SELECT id FROM {F}) GROUP BY id
ON CONFLICT (id) DO UPDATE SET )";

/// The latest activity year tells a status only where it equals a year of
/// exclusion or leaving: the coupons' reporting years are read for those
/// persons alone.
const char* const CouponActivity = R"(INSERT INTO {F} AS F (id, activity)
SELECT E."Идентификатор человека", MAX(M."Отчётный год")
FROM "Обследование" E CROSS JOIN "Медицинское обследование" M
WHERE E."Идентификатор человека" IN (SELECT id FROM {F} WHERE excluded IS NOT NULL OR left_year IS NOT NULL)
 AND M."Идентификатор" = E."Идентификатор МО"
GROUP BY E."Идентификатор человека"
ON CONFLICT (id) DO UPDATE SET )";

/// The latest of the known value and the new one.
QString later(const char* column)
{
    return QStringLiteral("%1 = CASE WHEN F.%1 >= excluded.%1 THEN F.%1 ELSE COALESCE(excluded.%1, F.%1) END")
        .arg(QLatin1String(column));
}

/// The date and kind of each person's current address: the latest
/// document's, section IV of a registration card (11) before a coupon's (21)
/// of the same date. The largest of date * 100 + 99 - kind is that one.
const char* const AddressKeys = R"(INSERT INTO {A} (id, year, month, day, type, subtype)
SELECT id, k / 1000000, k / 10000 % 100, k / 100 % 100, (99 - k % 100) / 10, (99 - k % 100) % 10 FROM (
 SELECT A."Идентификатор человека" AS id, MAX(CAST(A."Дата обследования Год" AS BIGINT) * 1000000
  + A."Дата обследования Месяц" * 10000 + A."Дата обследования День" * 100 + 99 - A."Тип обследования" * 10
  - A."Подтип обследования") AS k
 FROM "Место жительства" A WHERE A."Тип обследования" * 10 + A."Подтип обследования" IN (11, 21){Persons}
 GROUP BY A."Идентификатор человека") K)";

/// A registration status rule: the first that holds gives the status and the year.
struct StatusRule {
    RegistrationStatus status;
    const char* holds;
    const char* year;
};

// A rule applies when the person has a record of its kind; its year may stay unknown.
const StatusRule StatusRules[] = {
    {RegistrationStatus::Excluded, "F.excluded = F.activity", "F.activity"},
    {RegistrationStatus::Deceased, "F.coupon_diagnosis = 1", "F.coupon_diagnosis_year"},
    {RegistrationStatus::Deceased, "F.death_coupon = 1", "F.death_coupon_year"},
    {RegistrationStatus::Deceased, "F.deceased_state = 1", "F.deceased_state_year"},
    {RegistrationStatus::Deceased, "F.death_kind IS NOT NULL", "NULLIF(F.death_kind % 10000, 0) - 1"},
    {RegistrationStatus::Left, "F.left_year = F.activity", "F.activity"},
};

/// The status (@p year false) or its year by the rules in their order.
QString byRules(bool year)
{
    QString expression = QStringLiteral("CASE");
    for (const StatusRule& rule : StatusRules)
        expression += QStringLiteral(" WHEN %1 THEN %2")
                          .arg(QString::fromUtf8(rule.holds),
                               year ? QString::fromUtf8(rule.year) : QString::number(int(rule.status)));
    return expression + (year ? QStringLiteral(" END") : QStringLiteral(" ELSE 0 END"));
}

/// The base list from the work tables, in the order of the persons; their criteria follow as conditions.
const char* const BaseList = R"(INSERT INTO {T} ("Ч_Идентификатор", "Ч_Идентификатор_РЦ", "Ч_Идентификатор_организации",
 "Ч_Год_регистрации", "Ч_Код_ОКПО", "Ч_Дополнительный_код_ОКПО", "Ч_Номер_регистрационной_карты",
 "Ч_Фамилия", "Ч_Девичья_фамилия", "Ч_Имя", "Ч_Отчество", "Ч_Пол", "Ч_Дата_рождения", "Ч_Возрастная_группа",
 "Ч_Субъект_РФ_или_СССР", "Ч_Район", "Ч_Сельсовет", "Ч_Населённый_пункт", "Ч_Код_ТЕРСОН_пункта", "Ч_Код_ОКТМО_пункта",
 "Ч_Улица", "Ч_Дом_корпус_квартира", "Ч_Мин_категория", "Ч_Макс_категория", "Ч_Статус", "Ч_Отч_год_выбытия")
SELECT F.id, F.id / 10000000000000000, (F.id / 100000000000) % 1000, F.first_card / 10000, R."Код ОКПО",
 R."Дополнительный код ОКПО", R."Регистрационный номер",
 H."Фамилия", H."Прежняя фамилия", H."Имя", H."Отчество", H."Пол", H."Дата рождения",
 CASE WHEN H."Дата рождения" >= :children THEN 1 WHEN H."Дата рождения" >= :teenagers THEN 2 ELSE 3 END,
 A."Субъект РФ или СССР", A."Район", A."Сельсовет", A."Населённый пункт", A."Код ТЕРСОН пункта", A."Код ОКТМО пункта",
 A."Улица", A."Дом корпус квартира", F.min_category, F.max_category, {Status}, {Year}
FROM {F} F CROSS JOIN "Учёт" R CROSS JOIN "Человек" H CROSS JOIN {A} L CROSS JOIN "Место жительства" A
WHERE R."Идентификатор" = F.record AND H."Идентификатор" = F.id AND L.id = F.id AND A."Идентификатор человека" = F.id
 AND A."Дата обследования Год" = L.year AND A."Дата обследования Месяц" = L.month AND A."Дата обследования День" = L.day
 AND A."Тип обследования" = L.type AND A."Подтип обследования" = L.subtype
 AND R."Код ОКПО" IS NOT NULL AND A."Субъект РФ или СССР" IS NOT NULL)";

/// The smallest linked person in the list, for the persons that have links.
const char* const LinkedPersons = R"(UPDATE {T} SET "Ч_Мин_Ид_Связанного_лица" = (SELECT MIN(other) FROM (
 SELECT L."Идентификатор человека 2" AS other FROM "Идентификационная связь" L
  WHERE L."Идентификатор человека 1" = {T}."Ч_Идентификатор"
 UNION ALL SELECT L."Идентификатор человека 1" FROM "Идентификационная связь" L
  WHERE L."Идентификатор человека 2" = {T}."Ч_Идентификатор") K
 WHERE other IN (SELECT "Ч_Идентификатор" FROM {T}))
WHERE "Ч_Идентификатор" IN (SELECT "Идентификатор человека 1" FROM "Идентификационная связь"
 UNION SELECT "Идентификатор человека 2" FROM "Идентификационная связь"))";

} // namespace

QString basePersonListTable(TdmData& data) { return data.withSuffix(QStringLiteral("_Temp_PersList")); }

void buildBasePersonList(TdmData& data, const BaseCriteria& criteria, int currentYear)
{
    Statements statements(data, basePersonListTable(data));
    statements.work(QStringLiteral("{F}"), data.withSuffix(QStringLiteral("_Temp_PersFacts")));
    statements.work(QStringLiteral("{A}"), data.withSuffix(QStringLiteral("_Temp_PersAddresses")));

    data.BeginWork();
    try {
        statements.drop(true);
        statements.create(QStringLiteral("{T}"), Columns);
        statements.create(QStringLiteral("{F}"), Facts);
        statements.create(QStringLiteral("{A}"), Addresses);

        // An organisation is a range of the persons' identifiers.
        db::Binds range;
        const auto persons = [&](const char* column, const char* joint) {
            return criteria.organisation ? QStringLiteral(" %1 %2 BETWEEN :first AND :last")
                                               .arg(QLatin1String(joint), QString::fromUtf8(column))
                                         : QString();
        };
        if (criteria.organisation) {
            const qint64 first = schema::composeIdentifier(criteria.organisation->first, criteria.organisation->second, 0);
            range.insert(QStringLiteral("first"), first);
            range.insert(QStringLiteral("last"), first + schema::composeIdentifier(0, 1, 0) - 1);
        }

        // 1. The first registration card whose record meets the criteria and
        // what the documents tell; persons without such a card leave.
        QString card = sql(Card);
        QString records;
        db::Binds cardBinds = range;
        if (criteria.useOkpo) {
            records = sql(R"( LEFT JOIN "Учёт" R ON R."Идентификатор" = E."Идентификатор учёта" AND E."Тип обследования" = 1)");
            card += sql(R"( AND R."Код ОКПО" = :okpo)");
            cardBinds.insert(QStringLiteral("okpo"), criteria.okpo ? QVariant(*criteria.okpo) : QVariant(QMetaType(QMetaType::Int)));
            if (criteria.additionalOkpo) {
                card += sql(R"( AND R."Дополнительный код ОКПО" = :additional)");
                cardBinds.insert(QStringLiteral("additional"), *criteria.additionalOkpo);
            }
        }
        if (criteria.category) {
            card += sql(R"( AND EXISTS (SELECT 1 FROM "Категоризация" K WHERE K."Идентификатор учёта" = E."Идентификатор учёта"
 AND K."Идентификатор категории" = :category))");
            cardBinds.insert(QStringLiteral("category"), *criteria.category);
        }
        QString documentPersons = persons("E.\"Идентификатор человека\"", "AND");
        if (criteria.useOkpo || criteria.category)
            documentPersons += QStringLiteral(" AND") + sql(CardPersons);
        statements.run(sql(DocumentFacts)
                           .replace(QStringLiteral("{Records}"), records)
                           .replace(QStringLiteral("{Persons}"), documentPersons)
                           .replace(QStringLiteral("{Card}"), card)
                           .replace(QStringLiteral("{CardDate}"), sql(CardDate)),
                       cardBinds);
        statements.run(sql(FirstCardRecord));

        // 2. The rest of what makes the registration status, and the current address.
        statements.run(sql(OtherFacts)
                           .replace(QStringLiteral("{DeathKind}"), sql(DeathKind))
                           .replace(QStringLiteral("{StatusDiagnoses}"), sql(schema::StatusDiagnoses))
                           .replace(QStringLiteral("{StatusStates}"), sql(schema::StatusStates))
                       + QStringList{later("activity"), later("excluded"), later("left_year"), later("death_coupon"),
                                     later("death_coupon_year"), later("coupon_diagnosis"), later("coupon_diagnosis_year"),
                                     later("death_kind"), later("deceased_state"), later("deceased_state_year")}
                             .join(QStringLiteral(", ")));
        statements.run(sql(CouponActivity) + later("activity"));
        statements.run(sql(AddressKeys).replace(QStringLiteral("{Persons}"), persons("A.\"Идентификатор человека\"", "AND")),
                       range);

        // 3. The list: the persons, their address and status, as asked.
        QString list = sql(BaseList)
                           .replace(QStringLiteral("{Status}"), byRules(false))
                           .replace(QStringLiteral("{Year}"), byRules(true));
        // The age groups go by the year of birth: children were born in the
        // current year or the 14 before it, teenagers in the three years
        // before those. The dates compare as stored; no year is taken from each.
        db::Binds binds{{QStringLiteral("children"), QDate(currentYear - 14, 1, 1)},
                        {QStringLiteral("teenagers"), QDate(currentYear - 17, 1, 1)}};
        if (criteria.sex) {
            list += sql(R"( AND H."Пол" = :sex)");
            binds.insert(QStringLiteral("sex"), *criteria.sex);
        }
        if (criteria.ageGroup) {
            list += *criteria.ageGroup == 1   ? sql(R"( AND H."Дата рождения" >= :children)")
                    : *criteria.ageGroup == 2 ? sql(R"( AND H."Дата рождения" >= :teenagers AND H."Дата рождения" < :children)")
                                              : sql(R"( AND H."Дата рождения" < :teenagers)");
        }
        if (criteria.usePlace) {
            list += sql(R"( AND ci(A."Субъект РФ или СССР") LIKE ci(:oblast) ESCAPE '!'
 AND ci(COALESCE(A."Район", '')) LIKE ci(:area) ESCAPE '!' AND ci(A."Населённый пункт") LIKE ci(:place) ESCAPE '!')");
            binds.insert(QStringLiteral("oblast"), likePattern(criteria.oblast));
            binds.insert(QStringLiteral("area"), likePattern(criteria.area));
            binds.insert(QStringLiteral("place"), likePattern(criteria.place));
        }
        if (criteria.useTerson) {
            list += sql(R"( AND A."Код ТЕРСОН пункта" = :terson)");
            binds.insert(QStringLiteral("terson"), criteria.terson ? QVariant(*criteria.terson) : QVariant(QMetaType(QMetaType::LongLong)));
        }
        if (criteria.useOktmo) {
            list += sql(R"( AND A."Код ОКТМО пункта" = :oktmo)");
            binds.insert(QStringLiteral("oktmo"), criteria.oktmo ? QVariant(*criteria.oktmo) : QVariant(QMetaType(QMetaType::LongLong)));
        }
        if (criteria.status) {
            list += QStringLiteral(" AND ") + byRules(false) + QStringLiteral(" = :status");
            binds.insert(QStringLiteral("status"), *criteria.status);
        }
        statements.run(list, binds);
        statements.run(sql(LinkedPersons));

        statements.drop(false);
        data.CommitWork();
    } catch (...) {
        data.RollbackWork();
        throw;
    }
}

} // namespace tolma::entry::lists
