/*
 * Turns a script into batches split at GO lines and runs them one by one, reporting a refused
 * batch together with the file line it starts on. readScriptFile decodes the whole file as UTF-8
 * and falls back to Windows-1251 when the UTF-8 decoder reports an error. splitScript trims every
 * line, drops blank and "--" lines, and collects the rest until a GO line. runScript sends each
 * batch through execBatch and moves the progress one step after each batch that succeeds.
 */
#include "db/ScriptRunner.h"

#include "db/Database.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace tolma::db {

namespace {

bool isBatchEnd(const QString& trimmedLine)
{
    // Matched against the trimmed line; the word boundary lets "GO", "go 5" or "GO;" end a batch,
    // but not "GOTO".
    static const QRegularExpression go(QStringLiteral("^GO\\b"), QRegularExpression::CaseInsensitiveOption);
    return go.match(trimmedLine).hasMatch();
}

} // namespace

QList<ScriptBatch> splitScript(const QString& script)
{
    QList<ScriptBatch> batches;
    ScriptBatch current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    const auto flush = [&] {
        if (!current.text.isEmpty())
            batches << current;
        current = ScriptBatch();
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (isBatchEnd(line)) {
            flush();
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        // firstLine is 1-based and counts dropped lines too: for "\n-- note\nSELECT 1\nGO" the
        // batch starts at index 2, so firstLine is 3.
        if (current.text.isEmpty())
            current.firstLine = int(i + 1);
        else
            current.text += QLatin1Char('\n');
        current.text += line;
    }
    // Keeps the text after the last GO; flush skips empty text, so two GO lines in a row add no
    // empty batch.
    flush();
    return batches;
}

QString readScriptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл сценария %1.").arg(path), file.errorString());
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1251("windows-1251");
    return cp1251.decode(bytes);
}

ScriptError::ScriptError(const ScriptBatch& batch, const QString& databaseText)
    : Error(QStringLiteral("Не выполнена команда: ") + batch.text,
            QStringLiteral("Строка %1: %2").arg(batch.firstLine).arg(databaseText)),
      m_batch(batch)
{
}

void runScript(Database& db, const QString& script, Progress& progress)
{
    const QList<ScriptBatch> batches = splitScript(script);
    progress.begin(QString(), batches.size());
    for (qsizetype i = 0; i < batches.size(); ++i) {
        try {
            db.execBatch(batches.at(i).text);
        } catch (const DbError& error) {
            throw ScriptError(batches.at(i), error.driverText());
        }
        // Cancellation is checked only between batches, so a batch that has started always runs to
        // its end.
        if (!progress.update(i + 1))
            throw Cancelled();
    }
}

} // namespace tolma::db
