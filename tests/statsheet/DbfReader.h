#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolma::test {

/// A reader of the dBASE table format written from its description, sharing
/// nothing with the writer: header, field descriptors, fixed-width records.
struct DbfTable {
    struct Field {
        QString name;
        char type = 0;
        int width = 0;
    };
    unsigned char codePage = 0;
    QList<Field> fields;
    QList<QStringList> records;  ///< values as stored, trimmed, text decoded from Windows-1251

    static DbfTable read(const QString& path);
};

} // namespace tolma::test
