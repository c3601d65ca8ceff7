#pragma once

#include "core/Progress.h"

#include <QList>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::errorscan {

struct Check;

/// Regenerates the "Предупреждение" rows of persons from their current data:
/// in one transaction the old warnings of the persons go and one row per
/// document and fired check comes in, "Число ошибок" telling how often the
/// check fired in the document. Each check is one INSERT … SELECT over all
/// the persons at once. A failure or a cancel leaves the warnings as they were.
class WarningScanner {
public:
    explicit WarningScanner(db::Database& db) : m_db(db) {}

    /// The listed persons; identifiers of persons that no longer exist lose
    /// their warnings. Returns the warnings written.
    qint64 scanPersons(const QList<qint64>& persons);
    /// Every person of the registry, one progress step per check; throws
    /// Cancelled when the progress asks to stop. Returns the warnings written.
    qint64 scanAll(Progress& progress);

private:
    qint64 runChecks(Progress& progress);
    qint64 runCheck(const Check& check);

    db::Database& m_db;
};

} // namespace tolma::errorscan
