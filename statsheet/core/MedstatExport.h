#pragma once

#include "core/Progress.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::statsheet {

/// A field of the MEDSTAT table: name (at most 10 Latin characters), type
/// 'C' text or 'N' whole number, width in bytes or digits.
struct MedstatField {
    QString name;
    char type;
    int width;
};

/// The 58 fields of a MEDSTAT record, in order (docs/statsheet.md).
const QList<MedstatField>& medstatLayout();

/// The code page byte of the table header: 0xC9, Russian Windows (1251).
constexpr unsigned char MedstatCodePageByte = 0xC9;

/// One record: one row of one table of the form.
struct MedstatRecord {
    QString year;       ///< last two characters of the reporting year
    QString code;       ///< the export code
    int table = 0;      ///< 1000 to 4000
    QString rowNumber;
    QList<qint64> figures;  ///< columns 3 to 20
    QString label;      ///< the row's category, at most 25 characters

    /// The 58 values in field order, text as it is written (numbers in decimal).
    QStringList values() const;
};

/// Where the export code comes from.
struct MedstatSubject {
    QString code;              ///< last four characters of the codifier code; empty: no export
    bool organisation = false; ///< the installation is an organisation: the user types its code
};

/// The codifier entry of the installation's registry centre (the last row decides).
MedstatSubject medstatSubject(db::Database& db);

/// An organisation's MEDSTAT code as the records carry it: padded with blanks
/// to six characters, of which the last four ("12345" → "345 ").
QString organisationExportCode(const QString& typed);

/// The proposed file name (without folder): the export code trimmed, else the reporting year, + ".DBF".
QString proposedFileName(const QString& exportCode, const QString& reportYear);

/// The records of "ФС Результат МС" (filled by s05_resms.sql), in table and row order.
QList<MedstatRecord> readMedstatRecords(db::Database& db, const QString& reportYear, const QString& exportCode);

/// Writes the records to a DBF file at @p path, complete or not at all.
/// Throws Error when it cannot.
void writeMedstatTable(const QList<MedstatRecord>& records, const QString& path);

} // namespace tolma::statsheet
