#pragma once

#include <QString>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::schema {

/// An identifier is centre × 10^16 + organisation × 10^11 + sequence: its
/// 18 decimal digits carry the centre in the first two and the organisation
/// in the next three, so no other centre or organisation number fits.
constexpr qint64 CentreFactor = 10'000'000'000'000'000LL;
constexpr qint64 OrganisationFactor = 100'000'000'000LL;
constexpr int MaxCentre = 99;
constexpr int MaxOrganisation = 999;

constexpr bool validCentre(qint64 centre) { return centre >= 0 && centre <= MaxCentre; }
constexpr bool validOrganisation(qint64 organisation) { return organisation >= 0 && organisation <= MaxOrganisation; }

constexpr qint64 centreOf(qint64 id) { return id / CentreFactor; }
constexpr qint64 organisationOf(qint64 id) { return id / OrganisationFactor % 1000; }
constexpr qint64 composeIdentifier(qint64 centre, qint64 organisation, qint64 sequence)
{
    return centre * CentreFactor + organisation * OrganisationFactor + sequence;
}

/// centre × 10^5 + organisation of the own organisation ("Собственные данные").
qint64 ownAllocationPrefix(db::Database& db);

/// The next free identifier of the own organisation in one of the tables whose
/// rows get identifiers ("Человек", "Учёт", "Заболевание", the form records).
/// Must run inside the saving transaction: the allocation lock it takes is
/// held until that transaction ends, so no two workstations get the same one.
qint64 nextIdentifier(db::Database& db, const QString& table);

} // namespace tolma::schema
