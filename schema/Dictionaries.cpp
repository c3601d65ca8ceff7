/*
 * Loads dictionary tables from CSV files. The file's first record names the columns, each later
 * record becomes one row, and each value is typed by its column's kind in the registry schema. A
 * table is emptied and refilled inside one transaction. The error for a bad name, value, field
 * count or rejected row names the file and the line where the record began.
 */
#include "Dictionaries.h"

#include "CsvReader.h"
#include "RegistrySchema.h"
#include "core/Error.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFileInfo>

namespace tolma::schema {

namespace {

// Column names must match exactly once the caller has trimmed them. An unknown name stops the
// import before anything is deleted.
const Column& columnOf(const Table& table, const QString& name, const QString& csvPath)
{
    for (const Column& column : table.columns) {
        if (column.name == name)
            return column;
    }
    throw Error(QStringLiteral("Файл %1: в таблице «%2» нет столбца «%3».").arg(csvPath, table.name, name));
}

QVariant typedValue(const Column& column, const QString& text, const QString& csvPath, int line)
{
    // An empty field gives a null QVariant for every column kind.
    if (text.isEmpty())
        return QVariant();
    switch (column.kind) {
    case db::ColumnKind::Id64:
    case db::ColumnKind::Int:
    case db::ColumnKind::SmallInt:
    case db::ColumnKind::TinyInt:
    // Every integer kind is parsed the same way: "42" gives 42, while "4.2" or "x" throws. All
    // other kinds keep the text as it is.
    case db::ColumnKind::Digit: {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("Файл %1, строка %2: «%3» в столбце «%4» не целое число.")
                            .arg(csvPath)
                            .arg(line)
                            .arg(text, column.name));
        return number;
    }
    default:
        return text;
    }
}

} // namespace

QStringList dictionaryTables()
{
    return {QStringLiteral("Категория учёта"), QStringLiteral("Поколение"), QStringLiteral("Специалист"),
            QStringLiteral("Тип обследования"), QStringLiteral("Источник медицинской информации"),
            QStringLiteral("Источник адресной информации"), QStringLiteral("Код МКБ"), QStringLiteral("Код МКБ-О"),
            QStringLiteral("Код ТЕРСОН"), QStringLiteral("Код ОКТМО"), QStringLiteral("Региональный сегмент"),
            QStringLiteral("Ошибка")};
}

int importDictionary(db::Database& db, const QString& tableName, const QString& csvPath, Progress& progress)
{
    // The name must be in the dictionary list and also known to the schema, so a schema table that
    // is not a dictionary is refused.
    const Table* table = dictionaryTables().contains(tableName) ? findTable(tableName) : nullptr;
    if (!table)
        throw Error(QStringLiteral("«%1» не справочник. Справочники: %2.")
                        .arg(tableName, dictionaryTables().join(QStringLiteral(", "))));

    CsvReader reader(csvPath);
    QStringList header;
    // The first record is the header, so a file with only blank lines counts as empty.
    if (!reader.next(header))
        throw Error(QStringLiteral("Файл %1 пуст.").arg(csvPath));
    QList<const Column*> columns;
    QStringList placeholders;
    // Placeholders are numbered by header position, so field i of every row binds to column i.
    for (qsizetype i = 0; i < header.size(); ++i) {
        columns << &columnOf(*table, header.at(i).trimmed(), csvPath);
        placeholders << QStringLiteral(":v%1").arg(i);
    }
    QStringList quotedNames;
    for (const Column* column : columns)
        quotedNames << db::quoted(column->name);

    // The total is 0 because the row count is not known in advance.
    progress.begin(QStringLiteral("Загрузка справочника «%1»").arg(tableName), 0);
    db::Transaction transaction(db);
    // Every existing row is deleted before the file's rows are inserted, within the same
    // transaction.
    db.exec(QStringLiteral("DELETE FROM ") + db::quoted(tableName));
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(db::quoted(tableName), quotedNames.join(QStringLiteral(", ")),
                                               placeholders.join(QStringLiteral(", "))));
    int rows = 0;
    QStringList fields;
    while (reader.next(fields)) {
        // Every record must have as many fields as the header. The reported line is the one where
        // the record began.
        if (fields.size() != columns.size())
            throw Error(QStringLiteral("Файл %1, строка %2: %3 полей вместо %4.")
                            .arg(csvPath)
                            .arg(reader.lineNumber())
                            .arg(fields.size())
                            .arg(columns.size()));
        db::Binds binds;
        for (qsizetype i = 0; i < fields.size(); ++i)
            binds.insert(QStringLiteral("v%1").arg(i), typedValue(*columns.at(i), fields.at(i), csvPath, reader.lineNumber()));
        try {
            // A database refusal is reported with the file and line, and the database's message is
            // kept as the details.
            insert.exec(binds);
        } catch (const Error& error) {
            throw Error(QStringLiteral("Файл %1, строка %2: запись не принята.").arg(csvPath).arg(reader.lineNumber()),
                        error.message());
        }
        // Progress is reported every 500 rows, so for 1200 rows at 500 and 1000. A false answer
        // throws Cancelled before the commit.
        if (++rows % 500 == 0 && !progress.update(rows))
            throw Cancelled();
    }
    transaction.commit();
    // The returned count excludes the header.
    return rows;
}

void importDictionaryFolder(db::Database& db, const QString& folder, Progress& progress)
{
    for (const QString& table : dictionaryTables()) {
        const QString path = QDir(folder).filePath(table + QStringLiteral(".csv"));
        // A dictionary without a file is skipped and its table left as it was. The files load in
        // dictionaryTables() order.
        if (QFileInfo::exists(path))
            importDictionary(db, table, path, progress);
    }
}

} // namespace tolma::schema
