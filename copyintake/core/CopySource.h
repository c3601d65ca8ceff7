#pragma once

#include "core/Progress.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tolma::copyintake {

/// The copy's data file brought into a private work folder: unpacked from
/// the archive or copied from the plain file. The folder and everything in
/// it go with the object, whatever ended the run.
class CopySource {
public:
    /// @p besideFile: the working database's file, beside which the work
    /// folder is made (same disk); empty puts it in the temporary folder.
    /// Throws Error with the message for the user; Cancelled on a stop.
    CopySource(const QString& source, const QString& password, const QString& besideFile, Progress& progress);

    const QString& file() const { return m_file; }

    /// Whether the name is that of an archive (ends with .zip in any case).
    static bool isArchive(const QString& source);
    /// Whether a load may start from @p source: a full name whose folder exists, of
    /// an archive or of the copy's data file TOLMA_Copy.mdf (any letter case).
    static bool acceptable(const QString& source);

private:
    void unpack(const QString& source, const QString& password, Progress& progress);
    void copyPlain(const QString& source);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_file;
};

} // namespace tolma::copyintake
