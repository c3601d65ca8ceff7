#pragma once

#include "core/FileAccess.h"
#include "core/Progress.h"

#include <QString>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::demo {

struct DemoOptions {
    int persons = 0;             ///< registered person records, the second records included
    quint32 seed = 1;
    double duplicateShare = 0.05;  ///< share of the records that record an earlier person again
    int subordinateOrganisations = 3;
    QString pairsCsvPath;        ///< empty: no file of pairs
    FileAccess pairsAccess;      ///< who may read the file of pairs (it names persons)
};

struct DemoSummary {
    qint64 persons = 0;     ///< registered person records written
    qint64 duplicates = 0;  ///< of them second records of an earlier person
    qint64 parents = 0;
    qint64 documents = 0;   ///< rows of "Обследование"
    qint64 rows = 0;        ///< rows of every table together
    QString pairsCsvPath;
};

/// Fills a registry database with synthetic persons and their documents: a
/// registration card each, yearly coupons, some oncology and death-cause
/// cards, parents of descendants, and a known set of persons recorded twice,
/// whose true pairs go to the CSV file of pairs.
///
/// The same seed and number give the same rows. The persons are spread over
/// the own organisation and its subordinate ones (missing ones are added to
/// "Подчинённые организации"); identifiers and registration numbers continue
/// after those already in the database, so a second run adds to the first.
///
/// The whole run is one transaction: the data appear all together or, after
/// a failure or Cancelled, not at all, and the file of pairs is put in place
/// only after the commit. Memory stays flat: rows go out through statements
/// prepared once and only a bounded set of recent persons is kept for the
/// second records. The embedded engine spills the open transaction to its
/// write-ahead log, which grows with the data until the commit; the server
/// engine holds a large transaction without trouble.
DemoSummary generateDemo(db::Database& db, const DemoOptions& options, Progress& progress);

} // namespace tolma::demo
