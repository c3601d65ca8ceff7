#pragma once

#include "PairFinder.h"

namespace tolma::db {
class Database;
}

namespace tolma::personmatch {

class StageProgress;

/// Empties the identity links and writes @p pairs in their place, many rows
/// per statement. Runs inside the caller's transaction.
void replaceLinks(db::Database& db, const std::vector<PersonPair>& pairs, StageProgress& progress);

/// The links as stored, each pair once with the smaller identifier first.
std::vector<PersonPair> storedLinks(db::Database& db);

} // namespace tolma::personmatch
