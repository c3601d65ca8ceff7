#include "PersonListKinds.h"

#include "BasePersonList.h"

#include "core/Error.h"
#include "data/TdmData.h"

#include <QStringList>

namespace tolma::entry::lists {

namespace {

QString sql(const char* text) { return QString::fromUtf8(text); }

const char* const Leading = R"(SELECT P."Ч_Идентификатор" AS "Ид лица",
 COALESCE(S."Название организации", O."Название организации") AS "Название орг-и",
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

const char* const From = R"( FROM {T} P
 LEFT OUTER JOIN "Собственные данные" S ON S."Идентификатор РЦ" = P."Ч_Идентификатор_РЦ"
  AND S."Идентификатор организации" = P."Ч_Идентификатор_организации"
 LEFT OUTER JOIN "Подчинённые организации" O ON O."Идентификатор РЦ" = P."Ч_Идентификатор_РЦ"
  AND O."Идентификатор организации" = P."Ч_Идентификатор_организации")";

const char* const LatestCoupon = R"(, (SELECT MAX(M."Отчётный год") FROM "Обследование" E
 INNER JOIN "Медицинское обследование" M ON M."Идентификатор" = E."Идентификатор МО"
 WHERE E."Идентификатор человека" = P."Ч_Идентификатор") AS "Макс год СИСЗ")";

QString personSubListTable(TdmData& data) { return data.withSuffix(QStringLiteral("_Temp_PersList_Sub")); }

} // namespace

Condition personListQuery(TdmData& data, int kind, const AdditionalCriteria& criteria)
{
    const QList<int>& errorTypes = criteria.errorTypes;
    const db::Dialect& dialect = data.database().dialect();
    const auto part = [&](db::DatePart datePart) {
        return dialect.datePart(datePart, QStringLiteral("P.\"Ч_Дата_рождения\""));
    };
    QString select = sql(Leading).arg(QStringLiteral("dmy(%1, %2, %3)")
                                          .arg(part(db::DatePart::Year), part(db::DatePart::Month), part(db::DatePart::Day)));
    QString from = sql(From);
    QString where;
    db::Binds binds;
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
    case 13: {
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
        throw Error(QStringLiteral("Вид списка %1 пока не поддерживается.").arg(kind));
    }
    QString text = select + from + where;
    return {text.replace(QStringLiteral("{T}"), basePersonListTable(data)), binds};
}

void dropPersonSubList(TdmData& data) { data.database().tryExec(QStringLiteral("DROP TABLE ") + personSubListTable(data)); }

} // namespace tolma::entry::lists
