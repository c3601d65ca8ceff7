#pragma once

#include "core/Error.h"
#include "core/Progress.h"

#include <QStringList>

namespace tolma::db {

class Database;

/// One batch of a script and the line of the file it starts on.
struct ScriptBatch {
    QString text;
    int firstLine = 0;
};

/// Splits a script into batches at lines that begin with the word GO. Lines
/// that begin with "--" are dropped; the other lines are kept trimmed and
/// joined with LF, so a comment at the end of a line ends at that line.
/// Text after the last GO forms a batch of its own.
QList<ScriptBatch> splitScript(const QString& script);

/// Reads a script file, UTF-8 or Windows-1251.
QString readScriptFile(const QString& path);

/// A batch the database refused; message() is "Не выполнена команда: " + batch.
class ScriptError : public Error {
public:
    ScriptError(const ScriptBatch& batch, const QString& databaseText);
    const ScriptBatch& batch() const { return m_batch; }

private:
    ScriptBatch m_batch;
};

/// Runs the batches one by one and stops at the first failure (ScriptError)
/// or when the progress asks to stop (Cancelled). One progress step per batch.
void runScript(Database& db, const QString& script, Progress& progress);

} // namespace tolma::db
