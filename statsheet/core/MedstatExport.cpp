/*
 * Builds the MEDSTAT export: the fixed field layout, the records read from "ФС Результат МС" and a
 * DBF table written with shapelib. MedstatRecord::values yields strings in exactly the order of
 * medstatLayout. writeMedstatTable relies on that index match to choose a string or integer write
 * for each field. The table is built under a temporary name beside the target and replaces the
 * target only after every record is written.
 */
#include "MedstatExport.h"

#include "core/Error.h"
#include "core/TextCodecs.h"
#include "db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <shapefil.h>

namespace tolma::statsheet {

namespace {

constexpr int FigureColumns = 18;
constexpr int ZeroColumns = 30;
constexpr int LabelLength = 25;

QList<MedstatField> buildLayout()
{
    // The 7 leading fields, the 48 G fields G3 to G50 and the 3 trailing fields make 58.
    QList<MedstatField> fields{{QStringLiteral("GOD"), 'C', 2},    {QStringLiteral("KOD"), 'C', 4},
                               {QStringLiteral("FORMA"), 'C', 7},  {QStringLiteral("TABL"), 'C', 6},
                               {QStringLiteral("STR"), 'C', 10},   {QStringLiteral("PRIZ1"), 'N', 1},
                               {QStringLiteral("PRIZ2"), 'N', 1}};
    // Columns 3 to 20 of the form, then thirty the form does not use.
    for (int column = 3; column < 3 + FigureColumns + ZeroColumns; ++column)
        fields.append({QStringLiteral("G%1").arg(column), 'N', 10});
    fields.append({QStringLiteral("NAIM"), 'C', LabelLength});
    fields.append({QStringLiteral("GNACH"), 'N', 2});
    fields.append({QStringLiteral("GKON"), 'N', 2});
    return fields;
}

/// Closes the table on every way out.
struct DbfFile {
    // A null handle is skipped, so a failed create needs no close.
    DBFHandle handle;
    ~DbfFile()
    {
        if (handle)
            DBFClose(handle);
    }
};

} // namespace

const QList<MedstatField>& medstatLayout()
{
    // Built once on first use and shared by every caller.
    static const QList<MedstatField> fields = buildLayout();
    return fields;
}

QStringList MedstatRecord::values() const
{
    // FORMA is always "0150000", TABL is "00" plus the table number (e.g. "001000"), and both PRIZ
    // fields are "0".
    QStringList result{year, code, QStringLiteral("0150000"), QStringLiteral("00%1").arg(table), rowNumber,
                       QStringLiteral("0"), QStringLiteral("0")};
    // Missing figures are written as 0, so a short figure list still fills all 18 columns.
    for (int i = 0; i < FigureColumns; ++i)
        result << QString::number(i < figures.size() ? figures.at(i) : 0);
    for (int i = 0; i < ZeroColumns; ++i)
        result << QStringLiteral("0");
    // GNACH is always 3, and GKON is the table's last column: 9 for 1000 and 20 otherwise, as
    // lastColumn gives.
    result << label << QStringLiteral("3") << QString::number(table == 1000 ? 9 : 20);
    return result;
}

MedstatSubject medstatSubject(db::Database& db)
{
    MedstatSubject subject;
    QSqlQuery rows = db.query(QStringLiteral(
        "SELECT k.\"Код\", d.\"Идентификатор организации\" FROM \"ФС Кодификатор\" k, \"Собственные данные\" d "
        "WHERE d.\"Идентификатор РЦ\" = k.\"Номер\""));
    // With several matching rows the last one wins. No row leaves the code empty and organisation
    // false.
    while (rows.next()) {
        subject.code = rows.value(0).toString().trimmed().right(4);
        subject.organisation = rows.value(1).toInt() != 0;
    }
    return subject;
}

QString organisationExportCode(const QString& typed)
{
    // Pads or cuts to exactly six characters, then keeps the last four. For example, "ABCDEFG"
    // becomes "ABCDEF", then "CDEF".
    return typed.leftJustified(6, QLatin1Char(' '), true).right(4);
}

QString proposedFileName(const QString& exportCode, const QString& reportYear)
{
    const QString base = exportCode.trimmed();
    // For example, an empty export code with year "2023" gives "2023.DBF".
    return (base.isEmpty() ? reportYear.trimmed() : base) + QStringLiteral(".DBF");
}

QList<MedstatRecord> readMedstatRecords(db::Database& db, const QString& reportYear, const QString& exportCode)
{
    QString columns;
    // The columns Кол3 to Кол20 follow the first three result columns, so value 3 + i holds form
    // column 3 + i.
    for (int column = 3; column <= 20; ++column)
        columns += QStringLiteral(", m.\"Кол%1\"").arg(column);
    QSqlQuery rows = db.query(QStringLiteral("SELECT m.\"Таблица\", m.\"Номер строки\", s.\"Категория учёта\"%1 "
                                             "FROM \"ФС Результат МС\" m JOIN \"ФС Строка\" s ON s.\"Строка\" = m.\"Строка\" "
                                             "ORDER BY m.\"Таблица\", m.\"Строка\"")
                                  .arg(columns));
    QList<MedstatRecord> records;
    while (rows.next()) {
        MedstatRecord record;
        // For example, "2023" gives "23".
        record.year = reportYear.trimmed().right(2);
        record.code = exportCode;
        record.table = rows.value(0).toInt();
        record.rowNumber = rows.value(1).toString().trimmed();
        // Leading blanks go, the generation rows keep their words.
        QString label = rows.value(2).toString();
        while (label.startsWith(QLatin1Char(' ')))
            label.remove(0, 1);
        // Only leading blanks are removed, then the label is cut to 25 characters, the width of
        // NAIM.
        record.label = label.left(LabelLength);
        for (int column = 0; column < FigureColumns; ++column)
            record.figures << rows.value(3 + column).toLongLong();
        records << record;
    }
    return records;
}

void writeMedstatTable(const QList<MedstatRecord>& records, const QString& path)
{
    const QFileInfo target(path);
    // This is checked first, so a missing folder gets its own message rather than a temporary-file
    // failure.
    if (!target.absoluteDir().exists())
        throw Error(QStringLiteral("Папка для файла %1 не существует.").arg(QDir::toNativeSeparators(path)));
    // The library names its file itself (the name's stem + ".dbf"): a name
    // reserved beside the target gives a stem no one else uses; the table is
    // renamed into place when complete.
    QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral("form15-XXXXXX.tmp")));
    // reserve stays open until the function returns, keeping the stem taken, and QTemporaryFile
    // removes it when destroyed.
    if (!reserve.open())
        throw Error(QStringLiteral("Не удалось создать файл в папке %1.").arg(target.absolutePath()), reserve.errorString());
    // For example, "form15-ab12cd.tmp" gives "form15-ab12cd.dbf".
    const QString built = reserve.fileName().chopped(4) + QStringLiteral(".dbf");
    const auto fail = [&](const QString& what) {
        QFile::remove(built);
        throw Error(QStringLiteral("Не удалось записать таблицу МЕДСТАТ %1.").arg(QDir::toNativeSeparators(path)), what);
    };
    {
        // The table lives in this inner block, so its destructor closes the file before the rename
        // below.
        DbfFile table{DBFCreateEx(QFile::encodeName(built).constData(), "LDID/201")};
        if (!table.handle)
            fail(QStringLiteral("Файл не создан."));
        const QDate today = QDate::currentDate();
        // The year is stored as years since 1900, e.g. 2024 gives 124.
        DBFSetLastModifiedDate(table.handle, today.year() - 1900, today.month(), today.day());
        // 'C' fields become string fields and all others integer fields, with no decimals.
        for (const MedstatField& field : medstatLayout())
            if (DBFAddField(table.handle, field.name.toLatin1().constData(), field.type == 'C' ? FTString : FTInteger,
                            field.width, 0) < 0)
                fail(QStringLiteral("Поле %1 не добавлено.").arg(field.name));
        int index = 0;
        for (const MedstatRecord& record : records) {
            const QStringList values = record.values();
            for (int field = 0; field < values.size(); ++field) {
                // The field's index in the layout picks the write, so values() must keep the
                // layout's order.
                const bool text = medstatLayout().at(field).type == 'C';
                const bool written = text ? DBFWriteStringAttribute(table.handle, index, field,
                                                                    toWindows1251(values.at(field)).constData())
                                          : DBFWriteIntegerAttribute(table.handle, index, field, values.at(field).toInt());
                // When the library rejects a value, for example one too wide for its field, the
                // partial table is removed and the error names the record and field.
                if (!written)
                    fail(QStringLiteral("Запись %1, поле %2: значение «%3» не помещается.")
                             .arg(index + 1)
                             .arg(medstatLayout().at(field).name, values.at(field)));
            }
            ++index;
        }
    }
    // The old file goes first because QFile::rename does not overwrite an existing file.
    QFile::remove(path);
    if (!QFile::rename(built, path))
        fail(QStringLiteral("Файл не переименован."));
}

} // namespace tolma::statsheet
