#pragma once

#include "core/Progress.h"

#include <QString>

namespace tolma::db {
class Database;
}

namespace tolma::personmatch {

/// What a finished run did.
struct LinkageSummary {
    qint64 records = 0; ///< rows of the work list compared, previous-surname rows included
    qint64 links = 0;   ///< pairs of persons written
};

/// The five stages of the identity linkage, in one transaction: read the
/// identification records of the registry, standardise them, compare them
/// block by block and replace the identity links with the pairs found.
/// Progress::update answering false ends the run with tolma::Cancelled; a
/// cancelled or failed run leaves the previous links as they were.
class LinkageRun {
public:
    LinkageRun(db::Database& db, Progress& progress) : m_db(db), m_progress(progress) {}

    LinkageSummary run();

    /// The stage texts, for whoever shows the run.
    static QString stageText(int stage);

private:
    db::Database& m_db;
    Progress& m_progress;
};

} // namespace tolma::personmatch
