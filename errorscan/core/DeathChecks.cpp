/*
 * Builds the checks of death-cause cards, form type 5. cardCheck puts the fired select for alias o
 * before deathCards, which joins each card's record ps and ends in an open WHERE on the form type,
 * then appends its condition after "AND "; conditions can therefore use o, ps and p. cardDiagnosis
 * wraps a condition on diagnosis rows z of the same document, limited to the listed subtype
 * sections, in an EXISTS subquery.
 */
#include "Check.h"
#include "CheckSql.h"

namespace tolma::errorscan {

namespace {

const QString O = QStringLiteral("o");

/// Death-cause cards of the checked persons with their record ps.
QString deathCards()
{
    return sql::documentsOfChecked()
        + QStringLiteral("JOIN \"Исследование причин смерти\" ps ON ps.\"Идентификатор\" = o.\"Идентификатор ПС\" "
                         "WHERE o.\"Тип обследования\" = 5 ");
}

Check cardCheck(const QString& name, int error, const QString& condition)
{
    return {name, sql::fired(O, error) + deathCards() + QStringLiteral("AND ") + condition};
}

/// A diagnosis of the card in the section that satisfies the condition.
QString cardDiagnosis(const char* sections, const QString& condition)
{
    // The sections text goes into the IN list unchanged, for example "5, 6, 7, 8".
    return QStringLiteral("EXISTS (SELECT 1 FROM \"Заболевание\" z WHERE %1 AND z.\"Подтип обследования\" IN (%2) AND %3)")
        .arg(sql::sameDocument(O, QStringLiteral("z")), QString::fromUtf8(sections), condition);
}

/// Age in whole years at the death recorded in z, from the yyyymmdd numbers.
QString ageAtDeath()
{
    // With integer division, birth 20000315 and death 20180314 give 179999 / 10000 = 17; a death
    // on 20180315 gives 18.
    return QStringLiteral("(%1 - p.birth) / 10000").arg(sql::earliestDate(QStringLiteral("z"), QStringLiteral("Дата выявления")));
}

// True when any source flag is 1; when none is 1 and some are NULL the result is NULL, which the
// sources check turns into false with COALESCE so such a card still fires.
const QString SourceFlags = QStringLiteral(
    "1 IN (ps.\"Использовалась запись акта о смерти ЗАГС\", ps.\"Использовалось медицинское свидетельство о смерти\", "
    "ps.\"Использовалась медицинская карта амбулаторного больного\", "
    "ps.\"Использовалась медицинская карта стационарного больного\", ps.\"Использовалась история родов\", "
    "ps.\"Использовался протокол патолого анатомического исследования\", "
    "ps.\"Использовался акт судебно-медицинского исследования\", ps.\"Использовались другие документы\")");

} // namespace

QList<Check> deathChecks()
{
    // Bound to the z of each cardDiagnosis subquery; the 5014 condition compares it with the
    // section 6 code of z6.
    const QString code = QStringLiteral("z.\"Код заболевания\"");
    // 5001 fires when no diagnosis in sections 5 to 8 has a year found; 5013 when section 7 has no
    // non-blank code; 5019 when section 7 holds a C00–C97 code and the person has no form type 4
    // document; 5022 for a P code at age 1 or over; 5023 for a section 12 diagnosis at age 18 or
    // over.
    return {
        cardCheck(QStringLiteral("Дата смерти"), 5001,
                  QStringLiteral("NOT ") + cardDiagnosis("5, 6, 7, 8", QStringLiteral("z.\"Дата выявления Год\" IS NOT NULL"))),
        cardCheck(QStringLiteral("Документы, использованные при заполнении"), 5005,
                  QStringLiteral("NOT COALESCE(%1, 1 = 0)").arg(SourceFlags)),
        cardCheck(QStringLiteral("Место смерти"), 5007, QStringLiteral("ps.\"Идентификатор места смерти\" IS NULL")),
        cardCheck(QStringLiteral("Род смерти"), 5008, QStringLiteral("ps.\"Идентификатор рода смерти\" IS NULL")),
        cardCheck(QStringLiteral("Регистрационный номер формы"), 5012, QStringLiteral("ps.\"Регистрационный номер КПС\" IS NULL")),
        cardCheck(QStringLiteral("Первоначальная причина смерти"), 5013,
                  QStringLiteral("NOT ") + cardDiagnosis("7", QStringLiteral("NOT ") + sql::blank(code))),
        cardCheck(QStringLiteral("Непосредственная причина совпадает с патологическим состоянием"), 5014,
                  cardDiagnosis("5", QStringLiteral("EXISTS (SELECT 1 FROM \"Заболевание\" z6 WHERE %1 "
                                                    "AND z6.\"Подтип обследования\" = 6 AND z6.\"Код заболевания\" = %2)")
                                         .arg(sql::sameDocument(O, QStringLiteral("z6")), code))),
        cardCheck(QStringLiteral("Злокачественная причина смерти без формы СОЗ"), 5019,
                  cardDiagnosis("7", sql::codeIn(code, {{"C00", "C97"}}))
                      + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM \"Обследование\" c WHERE "
                                       "c.\"Идентификатор человека\" = o.\"Идентификатор человека\" AND c.\"Тип обследования\" = 4)")),
        cardCheck(QStringLiteral("Перинатальная причина смерти"), 5022,
                  cardDiagnosis("7", QStringLiteral("SUBSTR(%1, 1, 1) = 'P' AND %2 >= 1").arg(code, ageAtDeath()))),
        cardCheck(QStringLiteral("Школьная травма"), 5023, cardDiagnosis("12", ageAtDeath() + QStringLiteral(" >= 18"))),
    };
}

} // namespace tolma::errorscan
