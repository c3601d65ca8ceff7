#pragma once

#include <QFile>
#include <QStringList>
#include <QStringDecoder>

namespace tolma::schema {

/// Reads UTF-8 CSV (RFC 4180: comma, double quotes, quoted line breaks)
/// record by record, so a large file is never held in memory whole.
class CsvReader {
public:
    /// Throws tolma::Error when the file cannot be opened.
    explicit CsvReader(const QString& path);

    /// The next record; false at the end of the file. Throws on a broken quote.
    bool next(QStringList& fields);
    /// Line number where the last record began.
    int lineNumber() const { return m_recordLine; }

private:
    bool readLine(QString& line);

    QFile m_file;
    QString m_path;
    int m_line = 0;
    int m_recordLine = 0;
};

} // namespace tolma::schema
