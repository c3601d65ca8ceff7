#include "Check.h"
#include "CheckSql.h"

#include <optional>

namespace tolma::errorscan {

namespace {

/// The checks of one kind of ICD-10 fault in one diagnosis section of a form.
struct SectionErrors {
    int missing;    ///< code not in "Код МКБ"
    int withdrawn;  ///< withdrawn not later than the year concerned
    int notAlone;   ///< code that may not stand as a diagnosis on its own
};

/// Diagnosis sections (form type, subtypes) with their error numbers. The
/// care section of the coupon holds care given and care recommended, which
/// the catalogue tells apart.
struct Section {
    int form;
    int firstSubtype;
    int lastSubtype;
    SectionErrors errors;
    std::optional<SectionErrors> recommended = std::nullopt;
};

const QList<Section>& sections()
{
    static const QList<Section> list{
        {1, 1, 1, {194, 513, 1048}},
        {2, 1, 1, {195, 514, 521}},
        {2, 2, 3, {196, 515, 2038}},
        {2, 4, 6, {197, 516, 2049}},
        {2, 7, 7, {198, 517, 522}},
        {2, 8, 8, {199, 518, 523}},
        {2, 9, 9, {501, 519, 2050}, SectionErrors{502, 520, 2051}},
        {4, 1, 1, {265, 270, 273}},
        {4, 2, 2, {266, 271, 274}},
        {4, 3, 3, {267, 272, 275}},
        {5, 1, 1, {5026, 5029, 5032}},
        {5, 2, 2, {5027, 5030, 5033}},
        {5, 3, 3, {5028, 5031, 5034}},
        {5, 4, 4, {454, 464, 5035}},
        {5, 5, 5, {455, 465, 5036}},
        {5, 6, 6, {456, 466, 5037}},
        {5, 7, 7, {457, 467, 470}},
        {5, 8, 8, {458, 468, 5038}},
        {5, 9, 14, {459, 469, 471}},
    };
    return list;
}

const QString RecommendedCare = QStringLiteral(
    "EXISTS (SELECT 1 FROM \"Лечение\" l WHERE l.\"Идентификатор заболевания\" = z.\"Идентификатор\" "
    "AND l.\"Проведение лечения\" = 0)");

/// The error of the kind for the section of diagnosis row z.
QString sectionError(int SectionErrors::*kind)
{
    QString text = QStringLiteral("CASE ") + sql::sectionOf(QStringLiteral("z"));
    for (const Section& section : sections()) {
        for (int subtype = section.firstSubtype; subtype <= section.lastSubtype; ++subtype) {
            const int given = section.errors.*kind;
            const QString error = section.recommended
                ? QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END").arg(RecommendedCare).arg((*section.recommended).*kind).arg(given)
                : QString::number(given);
            text += QStringLiteral(" WHEN %1 THEN %2").arg(section.form * 100 + subtype).arg(error);
        }
    }
    return text + QStringLiteral(" END");
}

QString bySection(int SectionErrors::*kind, const QString& joinsAndCondition)
{
    return QStringLiteral("SELECT %1, z.\"Тип обследования\" AS form, %2 AS error ")
               .arg(sql::keyOf(QStringLiteral("z")), sectionError(kind))
        + sql::diagnosesOfChecked() + joinsAndCondition;
}

const QString Code = QStringLiteral("z.\"Код заболевания\"");

// Sex-specific ICD-10 categories: genital organs, pregnancy and childbirth.
const QList<sql::CodeRange> FemaleOnly{{"C51", "C58"}, {"D06", "D06"}, {"D25", "D28"}, {"D39", "D39"},
                                       {"N70", "N98"}, {"O00", "O99"}};
const QList<sql::CodeRange> MaleOnly{{"C60", "C63"}, {"D29", "D29"}, {"D40", "D40"}, {"N40", "N51"}};

/// Sections whose diagnosis date falls before the person's birth, and those
/// whose date (found or of death) lies after the filling of the form.
const sql::CodeMap DatedBeforeBirth{{201, 2014}, {202, 2053}, {203, 2053}, {204, 2053}, {205, 2053}, {206, 2053},
                                    {207, 2053}, {208, 2053}, {209, 2053}, {401, 4003}, {402, 4033}, {504, 5016},
                                    {507, 5002}};
const sql::CodeMap DatedAfterFilling{{201, 2015}, {401, 4004}, {507, 5003}};

} // namespace

QList<Check> diagnosisChecks()
{
    const QString found = QStringLiteral("Дата выявления");
    const QString z = QStringLiteral("z");
    return {
        {QStringLiteral("Коды МКБ-10, отсутствующие в справочнике"),
         bySection(&SectionErrors::missing,
                   QStringLiteral("WHERE NOT (%1) AND NOT EXISTS (SELECT 1 FROM \"Код МКБ\" k WHERE k.\"Код\" = %2)")
                       .arg(sql::blank(Code), Code))},
        {QStringLiteral("Коды МКБ-10, исключённые из классификации"),
         bySection(&SectionErrors::withdrawn,
                   QStringLiteral("JOIN \"Код МКБ\" k ON k.\"Код\" = %1 WHERE k.\"Год исключения\" <= "
                                  "CASE WHEN z.\"Тип обследования\" = 1 THEN p.birth / 10000 "
                                  "ELSE COALESCE(z.\"Дата выявления Год\", z.\"Дата обследования Год\") END")
                       .arg(Code))},
        {QStringLiteral("Коды МКБ-10, не используемые самостоятельно"),
         bySection(&SectionErrors::notAlone,
                   QStringLiteral("JOIN \"Код МКБ\" k ON k.\"Код\" = %1 WHERE k.\"Самостоятельный\" = 0").arg(Code))},
        {QStringLiteral("Диагнозы, не соответствующие полу"),
         QStringLiteral("SELECT %1, z.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(z), sql::errorBy(QStringLiteral("z.\"Тип обследования\""),
                                                  {{1, 1053}, {2, 2046}, {4, 4030}, {5, 5021}}))
             + sql::diagnosesOfChecked()
             + QStringLiteral("WHERE (p.sex = 1 AND %1) OR (p.sex = 2 AND %2)")
                   .arg(sql::codeIn(Code, FemaleOnly), sql::codeIn(Code, MaleOnly))},
        {QStringLiteral("Даты диагнозов ранее даты рождения"),
         QStringLiteral("SELECT %1, z.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(z), sql::errorBy(sql::sectionOf(z), DatedBeforeBirth))
             + sql::diagnosesOfChecked() + QStringLiteral("WHERE %1 < p.birth").arg(sql::latestDate(z, found))},
        {QStringLiteral("Даты диагнозов позже даты заполнения формы"),
         QStringLiteral("SELECT %1, z.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(z), sql::errorBy(sql::sectionOf(z), DatedAfterFilling))
             + sql::diagnosesOfChecked()
             + QStringLiteral("WHERE %1 > %2").arg(sql::earliestDate(z, found), sql::documentDate(z))},
        // The oncology card's tumour found after its death (section V), the
        // death-cause card's earlier disease (section VII) after the death (VIII.3).
        {QStringLiteral("Диагнозы, установленные после смерти"),
         QStringLiteral("SELECT %1, z.\"Тип обследования\" AS form, %2 AS error")
                 .arg(sql::keyOf(z), sql::errorBy(QStringLiteral("z.\"Тип обследования\""), {{4, 4021}, {5, 5015}}))
             + sql::diagnosesOfChecked()
             + QStringLiteral("JOIN \"Заболевание\" dz ON %1 AND dz.\"Подтип обследования\" = "
                              "CASE z.\"Тип обследования\" WHEN 4 THEN 2 ELSE 7 END "
                              "WHERE %2 IN (401, 504) AND %3 > %4")
                   .arg(sql::sameDocument(z, QStringLiteral("dz")), sql::sectionOf(z), sql::earliestDate(z, found),
                        sql::latestDate(QStringLiteral("dz"), found))},
    };
}

} // namespace tolma::errorscan
