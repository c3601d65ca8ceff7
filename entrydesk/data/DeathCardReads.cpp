/*
 * Reads the death-cause card: its record as texts, earlier diseases of subtype 4, contributing
 * conditions of subtype 8 and the person's injury among subtypes 9 to 14. Grid rows lead with an
 * empty slot for the row number. InjuryRowsCondition binds the same subtype range to one document.
 */
#include "DeathCardReads.h"

#include "RegistrationCardReads.h"
#include "TdmData.h"

#include <QSqlQuery>

namespace tolma::entry::deathcard {

namespace {

// Both ends are inclusive. An injury's kind is its subtype minus 8, so 9 gives 1 and 14 gives 6.
constexpr int FirstInjury = 9, LastInjury = 14;

const QString RecordColumns = QStringLiteral(
    "\"Использовалась запись акта о смерти ЗАГС\", \"Использовалось медицинское свидетельство о смерти\", "
    "\"Использовалась медицинская карта амбулаторного больного\", "
    "\"Использовалась медицинская карта стационарного больного\", \"Использовалась история родов\", "
    "\"Использовался протокол патолого анатомического исследования\", "
    "\"Использовался акт судебно-медицинского исследования\", \"Использовались другие документы\", "
    "\"Регистрационный номер КПС\", \"Идентификатор учреждения, выдавшего документ о смерти\", "
    "\"Идентификатор лица, выдавшего документ\", \"Идентификатор места регистрации\", "
    "\"Идентификатор места смерти\", \"Идентификатор лица, установившего причину смерти\", "
    "\"Идентификатор удостоверения причины смерти\", \"Идентификатор рода смерти\"");
constexpr int RecordColumnCount = 16;

} // namespace

std::optional<QStringList> readDeathRecord(TdmData& data, qint64 record)
{
    const QList<QVariantList> rows =
        data.SelectRows(QStringLiteral("SELECT %1 FROM \"Исследование причин смерти\" WHERE \"Идентификатор\" = :id").arg(RecordColumns),
                {{QStringLiteral("id"), record}}, RecordColumnCount);
    if (rows.isEmpty())
        return std::nullopt;
    QStringList values;
    // Values keep the order of RecordColumns; NULL becomes empty text, and any other value its
    // string form.
    for (const QVariant& value : rows.first())
        values << (value.isNull() ? QString() : value.toString());
    return values;
}

QList<QVariantList> readEarlierDiseases(TdmData& data, const DocumentKey& key)
{
    const Condition where = SectionCondition(key, 4);
    const QList<QVariantList> stored = data.SelectRows(QStringLiteral("SELECT \"Текст диагноза\", \"Код заболевания\", \"Дата выявления Год\", \"Дата выявления Месяц\", "
                       "\"Дата выявления День\", \"Идентификатор\" FROM \"Заболевание\" WHERE ")
            + where.sql + QStringLiteral(" ORDER BY \"Идентификатор\""),
        where.binds, 6);
    QList<QVariantList> rows;
    // Six columns become five entries: a blank row number, the text, the code, the detection date
    // as one text and the identifier.
    for (const QVariantList& r : stored)
        rows << QVariantList{QVariant(), r[0], r[1], regcard::dateText(r[2], r[3], r[4]), r[5]};
    return rows;
}

QList<QVariantList> readContributingConditions(TdmData& data, const DocumentKey& key)
{
    const Condition where = SectionCondition(key, 8);
    // The selected NULL fills the row-number slot, so these rows match the grid as read and need
    // no reshaping in code.
    return data.SelectRows(QStringLiteral("SELECT NULL, \"Текст диагноза\", \"Код заболевания\", \"Идентификатор\" "
                                  "FROM \"Заболевание\" WHERE ")
                       + where.sql + QStringLiteral(" ORDER BY \"Идентификатор\""),
                   where.binds, 4);
}

std::optional<Injury> readInjury(TdmData& data, qint64 person)
{
    // No date is bound, so the search spans all of the person's forms of that type rather than one
    // document.
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT \"Подтип обследования\", \"Код заболевания\" FROM \"Заболевание\" "
                       "WHERE \"Идентификатор человека\" = :person AND \"Тип обследования\" = 5 "
                       "AND \"Подтип обследования\" BETWEEN :first AND :last"),
        {{QStringLiteral("person"), person}, {QStringLiteral("first"), FirstInjury}, {QStringLiteral("last"), LastInjury}},
        2);
    // No row and several rows alike give no value, so no injury is picked when there is more than
    // one.
    if (rows.size() != 1)
        return std::nullopt;
    return Injury{rows.first().at(0).toInt() - (FirstInjury - 1), rows.first().at(1).toString()};
}

Condition InjuryRowsCondition(const DocumentKey& key)
{
    Condition condition = DocumentKeyCondition(key);
    // These placeholder names differ from the key* names of DocumentKeyCondition, so both sets
    // bind together.
    condition.sql += QStringLiteral(" AND \"Подтип обследования\" BETWEEN :firstInjury AND :lastInjury");
    condition.binds.insert(QStringLiteral("firstInjury"), FirstInjury);
    condition.binds.insert(QStringLiteral("lastInjury"), LastInjury);
    return condition;
}

} // namespace tolma::entry::deathcard
