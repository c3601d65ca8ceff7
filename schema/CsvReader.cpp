/*
 * Reads a CSV file one record at a time. readLine() yields one physical line with its line ending
 * removed, and on the first line also a UTF-8 byte order mark. next() splits lines into fields and
 * pulls further lines while a quoted field is still open. m_line counts the physical lines read,
 * and m_recordLine keeps the line where the current record started, for error messages.
 */
#include "CsvReader.h"

#include "core/Error.h"

namespace tolma::schema {

CsvReader::CsvReader(const QString& path) : m_file(path), m_path(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось открыть файл %1.").arg(path), m_file.errorString());
}

bool CsvReader::readLine(QString& line)
{
    if (m_file.atEnd())
        return false;
    QByteArray bytes = m_file.readLine();
    ++m_line;
    if (m_line == 1 && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Strips every trailing CR and LF, so LF and CRLF endings give the same text.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}

bool CsvReader::next(QStringList& fields)
{
    fields.clear();
    QString line;
    // Blank lines between records are skipped. A line of spaces is not blank and becomes a record.
    do {
        if (!readLine(line))
            return false;
    } while (line.isEmpty());
    m_recordLine = m_line;

    QString field;
    bool quoted = false;
    qsizetype i = 0;
    for (;;) {
        if (i >= line.size()) {
            if (!quoted)
                break;
            // A quoted field goes on over the line break.
            if (!readLine(line))
                throw Error(QStringLiteral("Файл %1: незакрытые кавычки в записи, начатой в строке %2.")
                                .arg(m_path)
                                .arg(m_recordLine));
            // A line break inside quotes is kept as a single LF, whatever line ending the file
            // used.
            field += QLatin1Char('\n');
            i = 0;
            continue;
        }
        const QChar c = line.at(i++);
        // Inside quotes, a doubled quote gives one quote and a single quote closes the field. For
        // example, a,"b""c", gives a, b"c and an empty last field.
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i < line.size() && line.at(i) == QLatin1Char('"'))
                field += line.at(i++);
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            // A quote opens quoting even in the middle of a field, and the quote itself is not
            // kept.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return true;
}

} // namespace tolma::schema
