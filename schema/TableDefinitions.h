#pragma once

// Shorthands for declaring registry tables; shared by the table definition files.

#include "RegistrySchema.h"

namespace tolma::schema::define {

using K = db::ColumnKind;

inline Column col(const QString& name, K kind, int width = 0, int scale = 0)
{
    return {name, kind, width, scale, false};
}

inline Column required(const QString& name, K kind, int width = 0)
{
    return {name, kind, width, 0, true};
}

inline QList<Column> dateParts(const QString& base, bool notNull = false)
{
    return {{base + QStringLiteral(" Год"), K::SmallInt, 0, 0, notNull},
            {base + QStringLiteral(" Месяц"), K::TinyInt, 0, 0, notNull},
            {base + QStringLiteral(" День"), K::TinyInt, 0, 0, notNull}};
}

inline QList<Column> documentKey()
{
    return QList<Column>{required(QStringLiteral("Идентификатор человека"), K::Id64)}
        + dateParts(QStringLiteral("Дата обследования"), true)
        + QList<Column>{required(QStringLiteral("Тип обследования"), K::TinyInt)};
}

inline QStringList names(const QList<Column>& columns)
{
    QStringList result;
    for (const Column& column : columns)
        result << column.name;
    return result;
}

inline QStringList documentKeyNames() { return names(documentKey()); }

/// One check per date: the parts that are known must form a calendar date.
/// A 29 February of an unknown year passes; of a known one, only in a leap year.
inline Check dateCheck(const QString& label, const QString& base)
{
    const auto part = [&](const char* suffix) { return db::quoted(base + QLatin1Char(' ') + QString::fromUtf8(suffix)); };
    return {label + QStringLiteral(": неверная дата"),
            QStringLiteral("%1 BETWEEN 1800 AND 2200 AND %2 BETWEEN 1 AND 12 AND %3 BETWEEN 1 AND "
                           "CASE WHEN %2 IN (4, 6, 9, 11) THEN 30 "
                           "WHEN %2 = 2 THEN CASE WHEN %1 IS NULL OR %1 % 400 = 0 OR (%1 % 4 = 0 AND %1 % 100 <> 0) "
                           "THEN 29 ELSE 28 END "
                           "ELSE 31 END")
                .arg(part("Год"), part("Месяц"), part("День"))};
}

inline Check inRange(const QString& name, const QString& column, int low, int high)
{
    return {name, QStringLiteral("%1 BETWEEN %2 AND %3").arg(db::quoted(column)).arg(low).arg(high)};
}

inline ForeignKey toDocument(const QString& childLabel)
{
    return {childLabel + QStringLiteral(" без документа"), documentKeyNames(), QStringLiteral("Обследование"),
            documentKeyNames()};
}

inline ForeignKey toDisease(const QString& childLabel)
{
    return {childLabel + QStringLiteral(" без заболевания"), {QStringLiteral("Идентификатор заболевания")},
            QStringLiteral("Заболевание"), {QStringLiteral("Идентификатор")}};
}

inline ForeignKey toRecord(const QString& name, const QString& column, const QString& parent)
{
    return {name, {column}, parent, {QStringLiteral("Идентификатор")}};
}

/// The tables of persons and their documents, parents before children.
QList<Table> personTables();
/// Warnings, organisations, dictionaries, the version and the form No. 15 tables.
QList<Table> supportTables();

} // namespace tolma::schema::define
