/*
 * Supplies the fixed catalogue of thirteen person-list kinds and the choices the criteria window
 * offers. Organisations come from the own-data row plus the subordinate ones, and dictionary rows
 * come by identifier. On a federal database, whose own centre identifier is 0, subordinate
 * organisations are prefixed with their region's name. The base list's table is also dropped here.
 */
#include "PersonListChoices.h"

#include "BasePersonList.h"

#include "core/Error.h"
#include "data/TdmData.h"

namespace tolma::entry::lists {

namespace {

// The statements are UTF-8 raw literals, read here into QString.
QString sql(const char* text) { return QString::fromUtf8(text); }

// UNION drops rows repeated across both tables. ORDER BY 1 sorts by name; the columns are name,
// organisation, then centre.
const char* const Organisations = R"(SELECT "Название организации", "Идентификатор организации", "Идентификатор РЦ"
 FROM "Собственные данные" UNION SELECT "Название организации", "Идентификатор организации", "Идентификатор РЦ"
 FROM "Подчинённые организации" ORDER BY 1)";

// The federal database shows each region's organisation under the region's name.
const char* const RegionOrganisations = R"(SELECT "Название организации", "Идентификатор организации", "Идентификатор РЦ"
 FROM "Собственные данные" UNION SELECT CASE WHEN R."Номер" > 0 THEN R."Название" || ': ' || O."Название организации"
 ELSE O."Название организации" END, O."Идентификатор организации", O."Идентификатор РЦ"
 FROM "Подчинённые организации" O LEFT OUTER JOIN "Региональный сегмент" R ON O."Идентификатор организации" > 0
 AND O."Идентификатор РЦ" = R."Номер" ORDER BY 1)";

} // namespace

const QList<PersonListKind>& personListKinds()
{
    using E = PersonExtraCriteria;
    // Built once. Each kind sits at position number - 1, which personListKind() relies on.
    static const QList<PersonListKind> kinds{
        {1, QStringLiteral("1. Список зарегистрированных"), E::None},
        {2, QStringLiteral("2. Список состоящих на учёте"), E::None},
        {3, QStringLiteral("3. Список лиц с информацией об облучении"), E::Exposure},
        {4, QStringLiteral("4. Список лиц с информацией о месте жительства на 26.04.1986 г."), E::Residence1986},
        {5, QStringLiteral("5. Список лиц из категории ЧАЭС-потомки"), E::Descendants},
        {6, QStringLiteral("6. Список лиц из категории МАЯКТЕЧА-потомки"), E::Descendants},
        {7, QStringLiteral("7. Список выбывших"), E::None},
        {8, QStringLiteral("8. Список инвалидов"), E::None},
        {9, QStringLiteral("9. Список умерших"), E::Deceased},
        {10, QStringLiteral("10. Список больных ЗНО"), E::None},
        {11, QStringLiteral("11. Список случаев гемобластозов"), E::None},
        {12, QStringLiteral("12. Список лиц с выявленным диагнозом из какой-либо группы"), E::DiagnosisRange},
        {13, QStringLiteral("13. Список выявленных ошибок"), E::ErrorTypes},
    };
    return kinds;
}

const PersonListKind& personListKind(int number)
{
    // Numbers outside 1 to 13 throw rather than index out of range.
    if (number < 1 || number > personListKinds().size())
        throw Error(QStringLiteral("Нет списка лиц с номером %1.").arg(number));
    return personListKinds().at(number - 1);
}

QList<OrganisationChoice> organisationChoices(TdmData& data)
{
    // A missing or null own-data centre also reads as 0, so that database is treated as federal.
    const bool federal =
        data.Select1Value(QStringLiteral("SELECT \"Идентификатор РЦ\" FROM \"Собственные данные\"")).toInt() == 0;
    QList<OrganisationChoice> choices;
    for (const QVariantList& row : data.SelectRows(sql(federal ? RegionOrganisations : Organisations), {}, 3))
        choices << OrganisationChoice{row.at(0).toString(), row.at(2).toInt(), row.at(1).toInt()};
    return choices;
}

QList<DictionaryChoice> dictionaryChoices(TdmData& data, const QString& table)
{
    QList<DictionaryChoice> choices;
    // The table name is quoted as an identifier. Its rows are expected to have "Идентификатор" and
    // "Наименование".
    for (const QVariantList& row : data.SelectRows(QStringLiteral("SELECT \"Идентификатор\", \"Наименование\" FROM ")
                                                       + db::quoted(table) + QStringLiteral(" ORDER BY \"Идентификатор\""),
                                                   {}, 2))
        choices << DictionaryChoice{row.at(0).toInt(), row.at(1).toString()};
    return choices;
}

void dropBasePersonList(TdmData& data)
{
    data.database().tryExec(QStringLiteral("DROP TABLE ") + basePersonListTable(data));
}

} // namespace tolma::entry::lists
