/*
 * Builds the checks of the oncology card, form type 4: tumour checks, treatment checks and range
 * checks on "Физ состояние". tumourCheck appends tumours(), which ends in an open WHERE on subtype
 * 1, and then its condition after "AND "; treatment checks append theirs straight after
 * treatments(), which already ends in "AND ". The clinic row c is LEFT JOINed, so conditions on
 * its flags use COALESCE to turn a NULL result into false.
 */
#include "Check.h"
#include "CheckSql.h"

namespace tolma::errorscan {

namespace {

const QString Z = QStringLiteral("z");

/// Tumours (section III of the oncology card) of the checked persons with
/// their clinic data c, when there are any.
QString tumours()
{
    // A tumour without a clinic row stays, with every c column NULL.
    return sql::diagnosesOfChecked()
        + QStringLiteral("LEFT JOIN \"Клиника опухоли\" c ON c.\"Идентификатор заболевания\" = z.\"Идентификатор\" "
                         "WHERE z.\"Тип обследования\" = 4 AND z.\"Подтип обследования\" = 1 ");
}

// The condition is ANDed onto the tumour filter, so it may refer to z, c and p.
Check tumourCheck(const QString& name, int error, const QString& condition)
{
    return {name, sql::fired(Z, error) + tumours() + QStringLiteral("AND ") + condition};
}

const QString Morphology = QStringLiteral("c.\"Код морфологического типа опухоли\"");
const QString Site = QStringLiteral("z.\"Код заболевания\"");
// True when either flag is 1, NULL when neither is 1 and one is NULL; 4010 then does not fire,
// while 4014 counts NULL as unconfirmed through COALESCE.
const QString Confirmed = QStringLiteral(
    "(c.\"Диагноз подтверждён морфологически\" = 1 OR c.\"Диагноз подтверждён цитологически\" = 1)");

/// Morphology codes whose first four digits lie in the range.
QString morphologyIn(const char* first, const char* last)
{
    // Compares four-digit strings, which order as numbers; a code starting 9650, for example, lies
    // in 9590–9989.
    return QStringLiteral("SUBSTR(%1, 1, 4) BETWEEN '%2' AND '%3'").arg(Morphology, QString::fromUtf8(first), QString::fromUtf8(last));
}

// Eight methods; 4008 wraps this in COALESCE so a tumour with no method ticked, or with no clinic
// row at all, fires.
const QString AnyConfirmation = QStringLiteral(
    "1 IN (c.\"Диагноз подтверждён морфологически\", c.\"Диагноз подтверждён цитологически\", "
    "c.\"Диагноз подтверждён рентгенологически\", c.\"Диагноз подтверждён при эксплоративной операции\", "
    "c.\"Диагноз подтверждён эндоскопически\", c.\"Диагноз подтверждён изотопным методом\", "
    "c.\"Диагноз подтверждён только клинически\", c.\"Диагноз подтверждён УЗИ\")");

// The same list without the clinical-only flag, so 4009 fires when clinical-only is ticked
// together with any other method.
const QString OtherThanClinical = QStringLiteral(
    "1 IN (c.\"Диагноз подтверждён морфологически\", c.\"Диагноз подтверждён цитологически\", "
    "c.\"Диагноз подтверждён рентгенологически\", c.\"Диагноз подтверждён при эксплоративной операции\", "
    "c.\"Диагноз подтверждён эндоскопически\", c.\"Диагноз подтверждён изотопным методом\", "
    "c.\"Диагноз подтверждён УЗИ\")");

/// Special treatment of the tumours of the checked persons, t.
QString treatments()
{
    // No subtype filter here: 4027 adds subtype 1 itself, while 4028 and 4029 check treatment rows
    // of any form-4 diagnosis.
    return sql::diagnosesOfChecked()
        + QStringLiteral("JOIN \"Лечение опухоли\" t ON t.\"Идентификатор заболевания\" = z.\"Идентификатор\" "
                         "WHERE z.\"Тип обследования\" = 4 AND ");
}

/// Oncology-card rows of "Физ состояние" of the checked persons whose column is
/// out of range. The person and the form stay inside each branch of the union:
/// the aggregate around a check keeps the engine from pushing them in later.
QString physicalStateCheck(int error, const QString& outOfRange)
{
    // The caller's text follows "f.", so it must start with a bare column name of f.
    return sql::fired(QStringLiteral("f"), error)
        + QStringLiteral("FROM \"Физ состояние\" f JOIN checked_person p ON p.id = f.\"Идентификатор человека\" "
                         "WHERE f.\"Тип обследования\" = 4 AND f.") + outOfRange;
}

} // namespace

QList<Check> oncologyChecks()
{
    // Lymphoma and leukaemia sites: 4013 flags lymphoid morphology 9590–9989 outside them, 4036
    // carcinoma morphology 8010–8589 inside them.
    const QList<sql::CodeRange> lymphoid{{"C81", "C96"}};
    // 4012 requires the sixth morphology character to be 3, 6 or 9 when the site starts with C.
    // Range checks such as 4029, 4025 and 4026 do not fire on a NULL value, since NOT BETWEEN on
    // NULL is not true.
    return {
        tumourCheck(QStringLiteral("Топография опухоли"), 4001,
                    QStringLiteral("NOT %1").arg(sql::codeIn(Site, {{"C00", "C97"}, {"D00", "D09"}}))),
        tumourCheck(QStringLiteral("Дата установления диагноза"), 4002, QStringLiteral("z.\"Дата выявления Год\" IS NULL")),
        tumourCheck(QStringLiteral("Подтверждение диагноза"), 4008, QStringLiteral("NOT COALESCE(%1, 1 = 0)").arg(AnyConfirmation)),
        tumourCheck(QStringLiteral("Только клинически вместе с другими"), 4009,
                    QStringLiteral("c.\"Диагноз подтверждён только клинически\" = 1 AND %1").arg(OtherThanClinical)),
        tumourCheck(QStringLiteral("Морфология не указана"), 4010, Confirmed + QStringLiteral(" AND ") + sql::blank(Morphology)),
        tumourCheck(QStringLiteral("Морфология вне справочника"), 4011,
                    QStringLiteral("NOT %1 AND NOT EXISTS (SELECT 1 FROM \"Код МКБ-О\" k WHERE k.\"Код\" = %2)")
                        .arg(sql::blank(Morphology), Morphology)),
        tumourCheck(QStringLiteral("Характер новообразования"), 4012,
                    QStringLiteral("SUBSTR(%1, 1, 1) = 'C' AND SUBSTR(%2, 6, 1) NOT IN ('3', '6', '9')").arg(Site, Morphology)),
        tumourCheck(QStringLiteral("Лимфома или лейкоз вне рубрик C81–C96"), 4013,
                    QStringLiteral("%1 AND NOT %2").arg(morphologyIn("9590", "9989"), sql::codeIn(Site, lymphoid))),
        tumourCheck(QStringLiteral("Морфология без подтверждения"), 4014,
                    QStringLiteral("NOT %1 AND NOT COALESCE(%2, 1 = 0)").arg(sql::blank(Morphology), Confirmed)),
        tumourCheck(QStringLiteral("Карцинома в рубриках C81–C96"), 4036,
                    QStringLiteral("%1 AND %2").arg(morphologyIn("8010", "8589"), sql::codeIn(Site, lymphoid))),
        {QStringLiteral("Лечение до диагноза"),
         sql::fired(Z, 4027) + treatments()
             + QStringLiteral("z.\"Подтип обследования\" = 1 AND %1 < %2")
                   .arg(sql::latestDate(QStringLiteral("t"), QStringLiteral("Дата начала")),
                        sql::earliestDate(Z, QStringLiteral("Дата выявления")))},
        {QStringLiteral("Окончание лечения ранее начала"),
         sql::fired(Z, 4028) + treatments()
             + QStringLiteral("%1 < %2").arg(sql::latestDate(QStringLiteral("t"), QStringLiteral("Дата окончания")),
                                              sql::earliestDate(QStringLiteral("t"), QStringLiteral("Дата начала")))},
        {QStringLiteral("Вид лечения"),
         sql::fired(Z, 4029) + treatments() + QStringLiteral("t.\"Идентификатор вида лечения\" NOT BETWEEN 0 AND 6")},
        {QStringLiteral("Шифр состояния и клиническая группа"),
         physicalStateCheck(4025, QStringLiteral("\"Идентификатор шифра состояния\" NOT BETWEEN 1 AND 7"))
             + QStringLiteral(" UNION ALL ")
             + physicalStateCheck(4026, QStringLiteral("\"Клиническая группа\" NOT BETWEEN 1 AND 4"))},
    };
}

} // namespace tolma::errorscan
