#pragma once

#include "core/Progress.h"

#include <QString>

namespace tolma::db {
class Database;
}

namespace tolma::statsheet {

/// The script files of the form, in the folder "script" beside the programs.
class FormScripts {
public:
    explicit FormScripts(QString folder) : m_folder(std::move(folder)) {}
    /// The folder "script" in @p programDir.
    static FormScripts besideProgram(const QString& programDir);

    const QString& folder() const { return m_folder; }

    /// Runs one file batch by batch; one progress step per batch. Throws
    /// Error when the file cannot be read, db::ScriptError at the first
    /// batch the database refuses, Cancelled when the progress says stop.
    void run(db::Database& db, const QString& fileName, Progress& progress) const;

    /// The preparatory actions: the form's tables (s01, only when one is
    /// missing) and their fixed rows (s02).
    void prepareTables(db::Database& db, Progress& progress) const;
    /// The figures of the four tables from the parameters stored.
    void computeForm(db::Database& db, Progress& progress) const;
    /// The rows of the MEDSTAT export from the computed form.
    void computeMedstatRows(db::Database& db, Progress& progress) const;

private:
    QString m_folder;
};

/// Whether the form can be prepared: the thirteen tables exist, parameters
/// 1 to 32 have their rows and the form has its 31 rows.
bool formTablesReady(db::Database& db);

} // namespace tolma::statsheet
