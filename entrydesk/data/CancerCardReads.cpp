/*
 * Reads the oncology card's parts by record, disease or document key through TdmData::SelectRows.
 * Where the card shows text, stored year, month and day columns become one date text through
 * regcard::dateText, and NULLs become empty strings. Each function runs one statement, shapes its
 * rows itself and keeps no state.
 */
#include "CancerCardReads.h"

#include "RegistrationCardReads.h"
#include "TdmData.h"

#include <QSqlQuery>

namespace tolma::entry::cancercard {

namespace {

// Maps NULL to an empty string, so a blank field and a stored empty text look the same on the
// card.
QString shown(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// The column order fixes the indices below: positions 18, 19 and 20 are the study date's year,
// month and day, and the list holds 23 names in all.
const QString ClinicColumns = QStringLiteral(
    "\"Порядковый номер опухоли\", \"Стадия заболевания\", \"Стадия заболевания T\", \"Стадия заболевания N\", "
    "\"Стадия заболевания M\", \"Стадия заболевания M1\", \"Стадия заболевания in situ\", "
    "\"Диагноз подтверждён морфологически\", \"Диагноз подтверждён цитологически\", "
    "\"Диагноз подтверждён рентгенологически\", \"Диагноз подтверждён при эксплоративной операции\", "
    "\"Диагноз подтверждён эндоскопически\", \"Диагноз подтверждён изотопным методом\", "
    "\"Диагноз подтверждён только клинически\", \"Диагноз подтверждён УЗИ\", \"Морфологический тип опухоли\", "
    "\"Код морфологического типа опухоли\", \"Номер морфологического исследования\", "
    "\"Дата морфологического исследования Год\", \"Дата морфологического исследования Месяц\", "
    "\"Дата морфологического исследования День\", \"Идентификатор обстоятельства выявления опухоли\", "
    "\"Идентификатор результата аутопсии\"");
constexpr int ClinicColumnCount = 23;
constexpr int StudyYear = 18, StudyMonth = 19, StudyDay = 20;

} // namespace

std::optional<int> readRepeatFlag(TdmData& data, qint64 record)
{
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT \"Признак повторности\" FROM \"Онкологическое обследование\" WHERE \"Идентификатор\" = :id"),
        {{QStringLiteral("id"), record}}, 1);
    // No row and a NULL flag both give no value, so the caller cannot tell them apart.
    if (rows.isEmpty() || rows.first().first().isNull())
        return std::nullopt;
    return rows.first().first().toInt();
}

std::optional<QStringList> readTumourClinic(TdmData& data, qint64 disease)
{
    const QList<QVariantList> rows = data.SelectRows(QStringLiteral("SELECT %1 FROM \"Клиника опухоли\" WHERE \"Идентификатор заболевания\" = :disease").arg(ClinicColumns),
        {{QStringLiteral("disease"), disease}}, ClinicColumnCount);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& row = rows.first();
    QStringList values;
    // Indices 0 to 17 pass through as they are. The three study-date columns then become one
    // entry, so 23 columns give 21 strings and each later value sits two places lower than its
    // column.
    for (int i = 0; i < StudyYear; ++i)
        values << shown(row[i]);
    // A NULL year yields empty text whatever month and day hold; otherwise dateText builds the
    // text from all three parts.
    values << (row[StudyYear].isNull() ? QString() : regcard::dateText(row[StudyYear], row[StudyMonth], row[StudyDay]));
    for (int i = StudyDay + 1; i < ClinicColumnCount; ++i)
        values << shown(row[i]);
    return values;
}

QList<QVariantList> readTreatmentResults(TdmData& data, const DocumentKey& key)
{
    const Condition where = DocumentKeyCondition(key);
    return data.SelectRows(QStringLiteral("SELECT \"Отчётный год\", \"Идентификатор шифра состояния\", \"Клиническая группа\", "
                                  "\"Идентификатор группы инвалидности\" FROM \"Физ состояние\" WHERE ")
                       + where.sql + QStringLiteral(" ORDER BY \"Отчётный год\""),
                   where.binds, 4);
}

QList<QVariantList> readTreatments(TdmData& data, qint64 disease)
{
    const QList<QVariantList> stored = data.SelectRows(QStringLiteral("SELECT \"Дата начала Год\", \"Дата начала Месяц\", \"Дата начала День\", \"Дата окончания Год\", "
                       "\"Дата окончания Месяц\", \"Дата окончания День\", \"Идентификатор вида лечения\" "
                       "FROM \"Лечение опухоли\" WHERE \"Идентификатор заболевания\" = :disease "
                       "ORDER BY \"Дата начала Год\", \"Дата начала Месяц\", \"Дата начала День\""),
        {{QStringLiteral("disease"), disease}}, 7);
    QList<QVariantList> rows;
    // Each stored row of seven columns becomes three entries: start text, finish text and the kind
    // of treatment as stored.
    for (const QVariantList& r : stored)
        rows << QVariantList{regcard::dateText(r[0], r[1], r[2]), regcard::dateText(r[3], r[4], r[5]), r[6]};
    return rows;
}

} // namespace tolma::entry::cancercard
