#pragma once

#include "Identifiers.h"

#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::recordshift {

/// The organisation number of the regional segment itself.
constexpr int SegmentOrganisation = 0;

/// The identifiers of one organisation of the own regional centre: a
/// half-open range, compared as integers so the key's index answers.
struct IdRange {
    qint64 first = 0;
    qint64 end = 0;

    static IdRange of(int centre, int organisation)
    {
        const qint64 first = schema::composeIdentifier(centre, organisation, 0);
        return {first, first + schema::OrganisationFactor};
    }
    bool contains(qint64 id) const { return id >= first && id < end; }
};

/// The own regional centre ("Собственные данные").
int ownCentre(db::Database& db);

/// What the organisation keeps of a person's documents: the segment and an
/// organisation that edits a form keep its documents in their own range;
/// otherwise they belong to the segment.
struct DocumentRules {
    bool keepsOncology = true;
    bool keepsDeathCause = true;
};

/// The rules of organisation @p organisation (the segment keeps all).
/// Throws tolma::Error when it is not in "Подчинённые организации".
DocumentRules documentRules(db::Database& db, int centre, int organisation);

} // namespace tolma::recordshift
