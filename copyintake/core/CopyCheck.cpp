/*
 * Checks made when a copy of an organisation's data is loaded into the working database. openCopy
 * opens the copy's SQLite file. Each other function tests one thing (structure, version, sender
 * row, persons) or reads the working side's matching rows. Failures throw Error with a message for
 * the user; mismatchText returns the differences as text instead.
 */
#include "CopyCheck.h"

#include "RegistrySchema.h"

#include "core/Error.h"

namespace tolma::copyintake {

namespace {

// Shown in place of any value that is absent or null.
const QString Missing = QStringLiteral("Отсутствует");

db::ConnectionParams fileParams(const QString& file)
{
    db::ConnectionParams params;
    params.engine = db::Engine::Sqlite;
    params.sqliteFile = file;
    return params;
}

// The column order fixes the indexes organisationOf reads, 0 to 5; both queries that use this list
// depend on it.
const QString OrganisationColumns = QStringLiteral(
    "\"Идентификатор РЦ\", \"Идентификатор организации\", \"Название организации\", \"Код организации\", "
    "\"Редактирование формы СОЗ\", \"Редактирование формы СПС\"");

Organisation organisationOf(const QSqlQuery& row)
{
    return {row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toString(), row.value(3).toString(),
            row.value(4), row.value(5)};
}

QString flagText(const QVariant& flag)
{
    // Null prints as "Отсутствует" and any other value as an integer, so a null flag and 0 compare
    // as different texts.
    return flag.isNull() ? Missing : QString::number(flag.toLongLong());
}

QString quotedPair(const QString& left, const QString& right)
{
    // Example: ("A", "B") gives "A" - "B". followed by a line feed.
    return QStringLiteral("\"%1\" - \"%2\".\n").arg(left, right);
}

} // namespace

QList<int> CopySender::upperLevelTypes() const
{
    QList<int> types;
    // A flag counts only when it equals 1; null or any other value adds the type, so a sender
    // editing both kinds gets an empty list.
    if (!editsOncology())
        types << 4;
    if (!editsDeath())
        types << 5;
    return types;
}

std::unique_ptr<db::Database> openCopy(const QString& file, const QString& source)
{
    try {
        auto copy = db::Database::open(fileParams(file));
        copy->tables();  // the first read finds a file that is no database
        return copy;
    } catch (const Error& error) {
        // The message names source; the engine's details, or its message when it has none, go into
        // the details.
        throw Error(QStringLiteral("ОШИБКА ПРИ ПОДКЛЮЧЕНИИ БАЗЫ ДАННЫХ\nФайл %1 не является копией данных.").arg(source),
                    error.details().isEmpty() ? error.message() : error.details());
    }
}

void checkStructure(db::Database& copy)
{
    const QStringList tables = copy.tables();
    // Extra tables and columns in the copy are allowed, and the first missing one throws;
    // findTable's result is dereferenced, so each transfer-set name must be in the schema.
    for (const QString& name : schema::transferSet()) {
        if (!tables.contains(name))
            throw Error(QStringLiteral("Копия данных неполна: в ней нет таблицы «%1».").arg(name));
        const QStringList present = copy.columns(name);
        for (const QString& column : schema::findTable(name)->columnNames()) {
            if (!present.contains(column))
                throw Error(QStringLiteral("Копия данных неполна: в таблице «%1» нет столбца «%2».").arg(name, column));
        }
    }
}

bool sameVersion(db::Database& working, db::Database& copy)
{
    const QString sql = QStringLiteral("SELECT \"БД\" FROM \"Версия\"");
    QStringList own;
    QSqlQuery ownRows = working.query(sql);
    while (ownRows.next())
        own << ownRows.value(0).toString();
    int matches = 0;
    QSqlQuery copyRows = copy.query(sql);
    while (copyRows.next())
        matches += static_cast<int>(own.count(copyRows.value(0).toString()));
    // True only when exactly one pair of rows matches: working {"X"} and copy {"X"} give 1, while
    // a duplicated "X" on either side gives 2 and no match gives 0.
    return matches == 1;
}

CopySender readSender(db::Database& copy)
{
    QSqlQuery row = copy.query(QStringLiteral("SELECT %1 FROM \"Собственные данные\"").arg(OrganisationColumns));
    // Only the first row is read; further rows are ignored.
    if (!row.next())
        throw Error(QStringLiteral("Копия данных пуста: в ней нет сведений о передавшей её организации "
                                   "(таблица «Собственные данные»)."));
    return {organisationOf(row)};
}

void checkHasPersons(db::Database& copy)
{
    // Loading a copy without persons would delete all of the sender's persons here.
    if (copy.scalar(QStringLiteral("SELECT 1 FROM \"Человек\" LIMIT 1")).isNull())
        throw Error(QStringLiteral("Копия данных пуста: в ней нет ни одного зарегистрированного лица."));
}

std::optional<Organisation> knownOrganisation(db::Database& working, const Organisation& sender)
{
    // Matched on both identifiers through bound parameters; only the first matching row is used.
    QSqlQuery row = working.query(QStringLiteral("SELECT %1 FROM \"Подчинённые организации\" "
                                                 "WHERE \"Идентификатор РЦ\" = :centre AND \"Идентификатор организации\" = :organisation")
                                      .arg(OrganisationColumns),
                                  {{QStringLiteral("centre"), sender.centre},
                                   {QStringLiteral("organisation"), sender.organisation}});
    if (!row.next())
        return std::nullopt;
    return organisationOf(row);
}

qint64 ownCentre(db::Database& working)
{
    const QVariant centre = working.scalar(QStringLiteral("SELECT \"Идентификатор РЦ\" FROM \"Собственные данные\""));
    if (centre.isNull())
        throw Error(QStringLiteral("ОШИБКА ПРИ ОПРЕДЕЛЕНИИ ПАРАМЕТРОВ СОБСТВЕННОЙ БАЗЫ ДАННЫХ\n"
                                   "В таблице «Собственные данные» нет записи о своей организации."));
    return centre.toLongLong();
}

QString standardName(const QString& name)
{
    QString reduced;
    for (const QChar c : name) {
        // Example: "ab c.-d/e" becomes "ABCDE".
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('/')
            && c != QLatin1Char('\\'))
            reduced += c;
    }
    return reduced.toUpper();
}

QString mismatchText(const Organisation& sender, const std::optional<Organisation>& known)
{
    const QString knownName = known ? known->name : Missing;
    // A null code counts as absent, like a missing row.
    const QString knownCode = known && !known->code.isNull() ? known->code : Missing;
    const QString knownOncology = known ? flagText(known->editsOncology) : Missing;
    const QString knownDeath = known ? flagText(known->editsDeath) : Missing;
    QString items;
    // Names compare in reduced form, so differences of case or punctuation are no mismatch; with
    // no known row the sender's name is compared with an empty one, while "Отсутствует" is shown.
    if (standardName(sender.name) != standardName(known ? known->name : QString()))
        items += QStringLiteral("Название: ") + quotedPair(sender.name, knownName);
    // Codes compare as they stand; with no known row any sender code other than "Отсутствует"
    // differs.
    if (sender.code != knownCode)
        items += QStringLiteral("Код: ") + quotedPair(sender.code, knownCode);
    // Flags compare as texts: sender 1 against a null known flag adds "Редактирование СОЗ: 1 -
    // Отсутствует."
    if (flagText(sender.editsOncology) != knownOncology)
        items += QStringLiteral("Редактирование СОЗ: %1 - %2.\n").arg(flagText(sender.editsOncology), knownOncology);
    if (flagText(sender.editsDeath) != knownDeath)
        items += QStringLiteral("Редактирование СПС: %1 - %2.\n").arg(flagText(sender.editsDeath), knownDeath);
    // All four agree, and the empty string tells the caller there is nothing to report.
    if (items.isEmpty())
        return {};
    return QStringLiteral("Параметры организации с внутренним идентификатором %1 в базах данных организации (слева) и "
                          "регионального сегмента (справа) отличаются.\n")
               .arg(sender.organisation)
        + items + QStringLiteral("Необходимо сформировать актуальный дистрибутив ТОЛМА для организации.");
}

} // namespace tolma::copyintake
