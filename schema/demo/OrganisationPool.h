#pragma once

#include "DemoRandom.h"

#include <QList>
#include <array>

namespace tolma::db {
class Database;
}

namespace tolma::demo {

/// The tables whose rows get identifiers of an organisation's range.
enum class IdTable { Person, Registration, Coupon, Oncology, Death, Disease };

/// The own organisation and its subordinate ones, and where each one's
/// identifiers and registration numbers continue. Must be made inside the
/// run's transaction: it takes the allocation locks.
class OrganisationPool {
public:
    /// Adds the subordinate organisations that are missing, up to the count.
    OrganisationPool(db::Database& db, int subordinateCount);

    int size() const { return int(m_organisations.size()); }
    /// An organisation for a new person: the own one registers the most.
    int draw(Random& random) const;
    /// Another organisation than the given one, when there is one.
    int drawOther(Random& random, int except) const;

    qint64 allocate(int organisation, IdTable table);
    int nextRegistrationNumber(int organisation) { return m_organisations[organisation].nextRegistrationNumber++; }
    int okpo(int organisation) const { return m_organisations.at(organisation).okpo; }

private:
    struct Organisation {
        int number = 0;
        int okpo = 0;
        std::array<qint64, 6> nextId{};
        int nextRegistrationNumber = 1;
    };

    QList<int> subordinateNumbers(db::Database& db, int ownNumber, int count);
    Organisation load(db::Database& db, int number);

    int m_centre = 0;
    QList<Organisation> m_organisations;  ///< the own organisation first
};

} // namespace tolma::demo
