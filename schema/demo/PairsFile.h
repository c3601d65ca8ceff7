#pragma once

#include "DuplicateMaker.h"
#include "core/FileAccess.h"

#include <QSaveFile>
#include <memory>

namespace tolma::demo {

/// The true pairs of records of one person, for measuring identity linkage:
/// UTF-8 CSV "Идентификатор 1,Идентификатор 2,Различия". The file appears
/// whole or not at all; without a path nothing is written.
class PairsFile {
public:
    /// Throws tolma::Error when the file cannot be created. Only the owner
    /// (and the group of @p access) may read it.
    PairsFile(const QString& path, const FileAccess& access);

    void add(qint64 first, qint64 second, const QList<Difference>& differences);
    /// Writes out what is buffered; throws tolma::Error on a write failure.
    void flush();
    /// Puts the file in place; until then an older file stays as it was.
    void commit();

private:
    void write(const QString& line);

    std::unique_ptr<QSaveFile> m_file;
};

} // namespace tolma::demo
