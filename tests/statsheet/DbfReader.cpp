/*
 * Reads a whole dBASE file into memory and cuts it by the header's offsets: record count, header
 * and record lengths, then 32-byte field descriptors up to the 0x0D terminator. Each record is
 * split into fields of the descriptors' widths and decoded as Windows-1251.
 */
#include "DbfReader.h"

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

namespace tolma::test {

namespace {

// Little-endian: bytes 0x34 0x12 give 0x12 × 256 + 0x34 = 4660.
int little(const QByteArray& bytes, int at, int size)
{
    int value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

} // namespace

DbfTable DbfTable::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open the table");
    const QByteArray bytes = file.readAll();
    DbfTable table;
    const int count = little(bytes, 4, 4);
    const int headerLength = little(bytes, 8, 2);
    const int recordLength = little(bytes, 10, 2);
    table.codePage = static_cast<unsigned char>(bytes.at(29));
    for (int at = 32; bytes.at(at) != '\x0D'; at += 32) {
        Field field;
        // fromLatin1 on constData stops at the first NUL, dropping the padding of the 11-byte
        // name.
        field.name = QString::fromLatin1(bytes.mid(at, 11).constData());
        field.type = bytes.at(at + 11);
        field.width = static_cast<unsigned char>(bytes.at(at + 16));
        table.fields << field;
    }
    // The code-page byte is only stored; text is always decoded as Windows-1251.
    QStringDecoder cp1251("windows-1251");
    for (int record = 0; record < count; ++record) {
        // The + 1 skips the deletion-flag byte that starts each record.
        int at = headerLength + record * recordLength + 1;
        QStringList values;
        for (const Field& field : table.fields) {
            values << QString(cp1251.decode(bytes.mid(at, field.width))).trimmed();
            at += field.width;
        }
        table.records << values;
    }
    return table;
}

} // namespace tolma::test
