/*
 * Helpers that turn a generated test registry into one organisation's database and the segment
 * above it, make that organisation's copy for the upper level, and find the work folders loads
 * leave. organisationRegistry and makeSegment both rewrite the own-organisation record through
 * schema::setOwnOrganisation, so whichever runs last decides it. usePrivateTempFolder changes
 * TMPDIR, which QDir::tempPath reads on Unix, so for engines other than SQLite workFolderOf points
 * into the private folder only once it has run.
 */
#include "IntakeFixture.h"

#include "Replacement.h"
#include "CopyRun.h"
#include "TestDatabases.h"

#include "DatabaseSetup.h"
#include "Identifiers.h"
#include "RegistrySchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

namespace tolma::test {

// An organisation's database holds only its own persons.
int organisationRegistry(db::Database& db)
{
    // The organisation kept is the one of the smallest person identifier; every row whose owner
    // lies outside that organisation's identifier range is then deleted.
    const int organisation = int(schema::organisationOf(
        db.scalar(QStringLiteral("SELECT MIN(\"Идентификатор\") FROM \"Человек\"")).toLongLong()));
    const qint64 low = schema::composeIdentifier(FixtureCentre, organisation, 0);
    // low and high are the bounds bound into the condition PersonRange builds over each table's
    // owner column; rows that fail it are removed.
    const db::Binds range{{QStringLiteral("low"), low}, {QStringLiteral("high"), low + schema::OrganisationFactor}};
    QStringList tables = schema::personDataTables();
    // Walking the list back to front means any table listed after one it refers to is emptied
    // first.
    std::reverse(tables.begin(), tables.end());
    for (const QString& table : tables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE NOT (%2)")
                    .arg(db::quoted(table), copyintake::PersonRange::condition(copyintake::ownerColumn(table))),
                range);
    schema::setOwnOrganisation(db, FixtureCentre, organisation, IntakeOrganisationName, IntakeOrganisationCode);
    return organisation;
}

void makeSegment(db::Database& db, int organisation, int editsOncology, int editsDeath)
{
    schema::setOwnOrganisation(db, FixtureCentre, 0, QStringLiteral("Региональный сегмент «Ёж»"), QStringLiteral("РЁ"));
    // Deleting first lets the call repeat without leaving a second row for the same organisation;
    // the two edit flags then come from this call.
    db.exec(QStringLiteral("DELETE FROM \"Подчинённые организации\" WHERE \"Идентификатор организации\" = :o"),
            {{QStringLiteral("o"), organisation}});
    db.exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" VALUES (:c, :o, :name, :code, :soz, :sps)"),
            {{QStringLiteral("c"), FixtureCentre},
             {QStringLiteral("o"), organisation},
             {QStringLiteral("name"), QStringLiteral("тестовый рц-«ЁЛОЧКА».")},
             {QStringLiteral("code"), IntakeOrganisationCode},
             {QStringLiteral("soz"), editsOncology},
             {QStringLiteral("sps"), editsDeath}});
}

void addNeighbour(db::Database& db)
{
    db.exec(QStringLiteral("INSERT INTO \"Человек\" (\"Идентификатор\", \"Фамилия\", \"Имя\", \"Пол\") "
                           "VALUES (:id, 'Соседёва', 'Ёлка', 2)"),
            {{QStringLiteral("id"), schema::composeIdentifier(FixtureCentre, 999, 900'000'000'01LL)}});
}

QString makeCopy(const db::ConnectionParams& organisation, const QString& archive, const QString& password)
{
    struct Quiet final : copymaker::CopyObserver {
        void stage(const QString&) override {}
        bool stepDone() override { return true; }
        void error(const QString& text) override { qWarning("%s", qPrintable(text)); }
    } quiet;
    if (copymaker::makeCopy({organisation, archive, password}, quiet) != copymaker::CopyOutcome::Succeeded)
        return {};
    return archive;
}

QStringList loadFolders(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("Load-*")}, QDir::Dirs | QDir::Hidden);
}

void usePrivateTempFolder()
{
    // Static, so the folder exists, and TMPDIR keeps pointing at it, until the process ends.
    static QTemporaryDir folder;
    qputenv("TMPDIR", QFile::encodeName(folder.path()));
}

QString workFolderOf(const db::ConnectionParams& target)
{
    return target.engine == db::Engine::Sqlite ? QFileInfo(target.sqliteFile).absolutePath() : QDir::tempPath();
}

} // namespace tolma::test
