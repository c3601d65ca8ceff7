/*
 * Hands out new row identifiers that carry the own organisation's centre and organisation numbers.
 * ownAllocationPrefix reads and range-checks those numbers; nextIdentifier scales the prefix into
 * the organisation's block of 10^11 keys and returns one past the largest key already in it.
 * Callers need an open transaction.
 */
#include "Identifiers.h"

#include "core/Error.h"
#include "db/Database.h"

namespace tolma::schema {

namespace {

// Exact, case-sensitive match against six fixed table names; any other name makes nextIdentifier
// throw.
bool allocatesIdentifiers(const QString& table)
{
    static const QStringList tables{QStringLiteral("Человек"), QStringLiteral("Учёт"),
                                    QStringLiteral("Медицинское обследование"),
                                    QStringLiteral("Онкологическое обследование"),
                                    QStringLiteral("Исследование причин смерти"), QStringLiteral("Заболевание")};
    return tables.contains(table);
}

} // namespace

qint64 ownAllocationPrefix(db::Database& db)
{
    QSqlQuery own = db.query(QStringLiteral(
        "SELECT \"Идентификатор РЦ\", \"Идентификатор организации\" FROM \"Собственные данные\""));
    if (!own.next())
        throw Error(QStringLiteral("В таблице «Собственные данные» нет записи о своей организации."));
    const qint64 centre = own.value(0).toLongLong();
    const qint64 organisation = own.value(1).toLongLong();
    // Out of range, the identifiers would run into another centre's or overflow.
    if (!validCentre(centre) || !validOrganisation(organisation))
        throw Error(QStringLiteral("В таблице «Собственные данные» неверный номер своей организации: центр %1, "
                                   "организация %2 (допустимо: центр от 0 до %3, организация от 0 до %4).")
                        .arg(centre)
                        .arg(organisation)
                        .arg(MaxCentre)
                        .arg(MaxOrganisation));
    // Centre 12 and organisation 345 give 12 × 100000 + 345 = 1200345; organisation stays at most
    // 999, so the parts never overlap.
    return centre * 100000 + organisation;
}

qint64 nextIdentifier(db::Database& db, const QString& table)
{
    if (!allocatesIdentifiers(table))
        throw Error(QStringLiteral("Таблица «%1» не получает идентификаторов.").arg(table));
    if (!db.inTransaction())
        throw Error(QStringLiteral("Идентификатор выделяется только внутри транзакции сохранения."));
    // 1200345 × 10^11 = 120034500000000000, the same as composeIdentifier(12, 345, 0); the block
    // ends before first + 10^11.
    const qint64 first = ownAllocationPrefix(db) * OrganisationFactor;
    // Locked before the MAX query, so a second workstation waits for this transaction instead of
    // reading the same maximum.
    db.lockForAllocation(table);
    // A range on the key, not a division, so the primary key index answers it.
    const QVariant next = db.scalar(
        QStringLiteral("SELECT MAX(\"Идентификатор\") + 1 FROM %1 WHERE \"Идентификатор\" >= :first AND \"Идентификатор\" < :end")
            .arg(db::quoted(table)),
        {{QStringLiteral("first"), first}, {QStringLiteral("end"), first + OrganisationFactor}});
    // MAX over no rows is NULL, so an empty block starts at its first value.
    return next.isNull() ? first : next.toLongLong();
}

} // namespace tolma::schema
