/*
 * Builds one organisation's distribution package from the segment's registry. buildDistribution
 * checks the password, reads the organisation's row, tidies the registry, then fills a new SQLite
 * image in a temporary folder beside the target, using the per-table row filters of
 * organisationImageTables. After adding the "Собственные данные" row and rebuilding the warnings,
 * it packs the image into a password-protected archive next to TOLMA.ini and the installation
 * files, and publish swaps the folder into place. Each stage calls step, which throws Cancelled
 * when the progress asks to stop. Quiet keeps the bar on a fixed step during the inner table copy
 * and packing.
 */
#include "Distribution.h"

#include "Segment.h"

#include "Dictionaries.h"
#include "Maintenance.h"
#include "RegistryImage.h"
#include "RegistryOpen.h"
#include "archive/ZipArchive.h"
#include "core/Error.h"
#include "core/FileAccess.h"
#include "db/Database.h"
#include "db/ScriptRunner.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

namespace tolma::recordshift {

namespace {

const QString PersonColumn = QStringLiteral("\"Идентификатор человека\"");

/// The organisation's row of "Подчинённые организации".
struct PackageOwner {
    int centre = 0;
    int id = 0;
    QString name;
    QString code;
    int editsOncology = 0;
    int editsDeathCause = 0;
};

// Refuses the segment's own number and reads the row under the own centre. A missing row throws
// rather than building a package without an owner.
PackageOwner packageOwner(db::Database& db, int organisation)
{
    if (organisation == SegmentOrganisation)
        throw Error(QStringLiteral("Дистрибутив формируется только для подчинённой организации."));
    PackageOwner owner;
    owner.centre = ownCentre(db);
    owner.id = organisation;
    QSqlQuery row = db.query(QStringLiteral("SELECT \"Название организации\", \"Код организации\", "
                                            "\"Редактирование формы СОЗ\", \"Редактирование формы СПС\" FROM \"Подчинённые организации\" "
                                            "WHERE \"Идентификатор РЦ\" = :centre AND \"Идентификатор организации\" = :id"),
                             {{QStringLiteral("centre"), owner.centre}, {QStringLiteral("id"), organisation}});
    if (!row.next())
        throw Error(QStringLiteral("Организация № %1 не найдена в таблице «Подчинённые организации».").arg(organisation));
    owner.name = row.value(0).toString();
    // The code becomes the folder name, so surrounding blanks are trimmed here: " 7 " gives the
    // folder OrgTOLMASetup_7.
    owner.code = row.value(1).toString().trimmed();
    owner.editsOncology = row.value(2).toInt();
    owner.editsDeathCause = row.value(3).toInt();
    return owner;
}

/// One step of the build; a stop between steps cancels it.
void step(Progress& progress, int done)
{
    // Turns a stop request into Cancelled, so the build leaves at the next stage boundary; the
    // QTemporaryDir then removes the unfinished work folder.
    if (!progress.update(done))
        throw Cancelled();
}

/// Table copies inside the filling step do not count as steps of their own.
class Quiet final : public Progress {
public:
    // begin is ignored so the inner copy or packing cannot replace the build's title and total.
    // Each inner update reports the outer step held in m_done and returns the outer answer, so the
    // bar stands still while stop requests still get through.
    explicit Quiet(Progress& outer) : m_outer(outer) {}
    void begin(const QString&, qint64) override {}
    bool update(qint64) override { return m_outer.update(m_done); }
    // Set by the caller before use: 2 while tables are filled, 7 while the archive is packed.
    int m_done = 0;

private:
    Progress& m_outer;
};

void writeSettings(const QString& folder)
{
    IniFile ini;
    // The organisation works on its own database of the embedded engine;
    // logins and passwords are the site's own and are not handed out.
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("DatabaseName"), QStringLiteral("TOLMA"));
    ini.setValue(QStringLiteral("DataSource"), QStringLiteral("ServerName"), QStringLiteral(".\\TOLMA"));
    const QString path = QDir(folder).filePath(QStringLiteral("TOLMA.ini"));
    ini.save(path);
    FileAccess().restrictFile(path);
}

/// The installation files of the programs, when the site keeps them beside the programs.
void copyInstallation(const QString& programDir, const QString& folder)
{
    const QDir source(QDir(programDir).filePath(QStringLiteral("WISetup")));
    if (!source.exists())
        return;
    QDirIterator files(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(folder).filePath(source.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            throw Error(QStringLiteral("Не удалось скопировать файл установки %1.").arg(file));
    }
}

/// Puts the new folder in the place of the old one; the old one goes only
/// once the new one is there.
void publish(const QString& built, const QString& target)
{
    // For target .../OrgTOLMASetup_07 the old folder is parked as .../OrgTOLMASetup_07.old. A
    // leftover of that name from an earlier failed swap is removed first so that the rename can
    // succeed.
    const QString aside = target + QStringLiteral(".old");
    QDir(aside).removeRecursively();
    const bool hadOld = QFileInfo::exists(target);
    if (hadOld && !QDir().rename(target, aside))
        throw Error(QStringLiteral("Не удалось заменить папку %1: она занята или нет прав.").arg(target));
    // If the new folder cannot be moved in, the parked one is renamed back before the error is
    // thrown.
    if (!QDir().rename(built, target)) {
        if (hadOld)
            QDir().rename(aside, target);
        throw Error(QStringLiteral("Не удалось создать папку %1.").arg(target));
    }
    if (hadOld)
        QDir(aside).removeRecursively();
}

} // namespace

QString packageFolderName(const QString& code)
{
    // Rejects an empty code, "." and "..", control characters below 32, and characters that
    // Windows forbids in file names. "A/1" throws; "07" gives OrgTOLMASetup_07.
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    const bool bad = code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..")
        || std::any_of(code.cbegin(), code.cend(), [](QChar c) { return forbidden.contains(c) || c.unicode() < 32; });
    if (bad)
        throw Error(QStringLiteral("Код организации «%1» не годится для имени папки дистрибутива: задайте код из букв и цифр.")
                        .arg(code));
    return QStringLiteral("OrgTOLMASetup_") + code;
}

// Person rows are chosen by the half-open identifier range [first, end) that IdRange::of gives for
// the centre and organisation. Other tables follow links from the kept rows of "Обследование".
// Tables that are neither filtered nor whole are left out of the result, so buildDistribution
// creates them but leaves them empty.
QList<db::ImageTable> organisationImageTables(db::Database& db, int organisation)
{
    const int centre = ownCentre(db);
    const DocumentRules rules = documentRules(db, centre, organisation);
    const IdRange range = IdRange::of(centre, organisation);
    const db::Binds binds{{QStringLiteral("dist_first"), range.first}, {QStringLiteral("dist_end"), range.end}};
    QStringList excludedTypes;
    if (!rules.keepsOncology)
        excludedTypes << QStringLiteral("4");
    if (!rules.keepsDeathCause)
        excludedTypes << QStringLiteral("5");
    const auto ofPersons = [&](const QString& typeColumn) {
        // QString::arg fills every %1, so the person column appears in both bounds.
        QString condition = QStringLiteral("%1 >= :dist_first AND %1 < :dist_end").arg(PersonColumn);
        if (!excludedTypes.isEmpty())
            condition += QStringLiteral(" AND %1 NOT IN (%2)").arg(db::quoted(typeColumn), excludedTypes.join(QStringLiteral(", ")));
        return condition;
    };
    const QString documents = ofPersons(QStringLiteral("Тип обследования"));
    // For example, "Учёт" keeps the rows whose "Идентификатор" is some kept document's
    // "Идентификатор учёта", so every reference from a packaged document finds its row.
    const auto referenced = [&](const QString& column, const QString& reference) {
        return QStringLiteral("%1 IN (SELECT %2 FROM \"Обследование\" WHERE %3)")
            .arg(db::quoted(column), db::quoted(reference), documents);
    };
    const QString ofDiseases = QStringLiteral("\"Идентификатор заболевания\" IN (SELECT \"Идентификатор\" FROM \"Заболевание\" WHERE %1)")
                                   .arg(documents);

    // "Предупреждение" is filtered through its own type column rather than through the kept
    // documents.
    QMap<QString, QString> filters{
        {QStringLiteral("Человек"), QStringLiteral("\"Идентификатор\" >= :dist_first AND \"Идентификатор\" < :dist_end")},
        {QStringLiteral("Учёт"), referenced(QStringLiteral("Идентификатор"), QStringLiteral("Идентификатор учёта"))},
        {QStringLiteral("Категоризация"), referenced(QStringLiteral("Идентификатор учёта"), QStringLiteral("Идентификатор учёта"))},
        {QStringLiteral("Медицинское обследование"), referenced(QStringLiteral("Идентификатор"), QStringLiteral("Идентификатор МО"))},
        {QStringLiteral("Осмотр"), referenced(QStringLiteral("Идентификатор МО"), QStringLiteral("Идентификатор МО"))},
        {QStringLiteral("Обследование"), documents},
        {QStringLiteral("Предупреждение"), ofPersons(QStringLiteral("Идентификатор типа обследования"))},
        {QStringLiteral("Физ состояние"), documents},
        {QStringLiteral("Заболевание"), documents},
        {QStringLiteral("Лечение"), ofDiseases},
        {QStringLiteral("Доза"), documents},
        {QStringLiteral("Место жительства"), documents},
        {QStringLiteral("Удостоверение личности"), documents},
    };
    // The form-specific tables are added only when the form is kept; otherwise they are created in
    // the package but stay empty.
    if (rules.keepsOncology) {
        filters.insert(QStringLiteral("Онкологическое обследование"),
                       referenced(QStringLiteral("Идентификатор"), QStringLiteral("Идентификатор ОО")));
        filters.insert(QStringLiteral("Лечение опухоли"), ofDiseases);
        filters.insert(QStringLiteral("Клиника опухоли"), ofDiseases);
    }
    if (rules.keepsDeathCause)
        filters.insert(QStringLiteral("Исследование причин смерти"),
                       referenced(QStringLiteral("Идентификатор"), QStringLiteral("Идентификатор ПС")));
    // Dictionaries and "Версия" are copied without a filter.
    const QStringList whole = schema::dictionaryTables() << QStringLiteral("Версия");

    QList<db::ImageTable> tables;
    // Table is taken by value, so setting the filter and binds does not touch the schema's list,
    // and the schema's order is kept.
    for (db::ImageTable table : schema::registryImageTables()) {
        if (filters.contains(table.name)) {
            table.filter = filters.value(table.name);
            table.binds = binds;
            tables << table;
        } else if (whole.contains(table.name)) {
            tables << table;
        }
    }
    return tables;
}

DistributionResult buildDistribution(const DistributionRequest& request, Progress& progress)
{
    // Checked before the registry is opened, so a missing password costs nothing.
    if (request.password.isEmpty())
        throw Error(QStringLiteral("Задайте пароль на архив дистрибутива: в нём персональные данные."));
    progress.begin(QStringLiteral("Формирование дистрибутива"), DistributionSteps);
    auto db = schema::openRegistry(request.source);
    const PackageOwner owner = packageOwner(*db, request.organisation);
    const QString folderName = packageFolderName(owner.code);
    copymaker::maintain(*db);
    step(progress, 1);

    QDir().mkpath(request.parentFolder);
    // The work folder sits in the parent folder under a dot-prefixed name with a random suffix, so
    // the final rename stays on the same volume as the target.
    QTemporaryDir work(QDir(request.parentFolder).filePath(QStringLiteral(".") + folderName + QStringLiteral("-XXXXXX")));
    if (!work.isValid())
        throw Error(QStringLiteral("Не удалось создать рабочую папку в %1.").arg(request.parentFolder), work.errorString());
    // The image is held in an optional so it can be closed at the reset before the folder is
    // moved.
    std::optional<db::DatabaseImage> image(std::in_place,
                                           work.filePath(QString::fromLatin1(DistributionDatabase)));
    const QList<db::ImageTable> all = schema::registryImageTables();
    // Every table gets its schema, including ones with no rows. Indexes come only after filling,
    // at step 4.
    image->createTables(all);
    step(progress, 2);
    Quiet quiet(progress);
    quiet.m_done = 2;
    image->fillTables(*db, organisationImageTables(*db, request.organisation), quiet);
    step(progress, 3);
    image->createIndexes(all);
    step(progress, 4);

    DistributionResult result;
    {
        db::ConnectionParams params;
        params.engine = db::Engine::Sqlite;
        params.sqliteFile = image->file();
        auto package = db::Database::open(params);
        package->exec(QStringLiteral("INSERT INTO \"Собственные данные\" VALUES (:centre, :id, :name, :code, :onc, :death)"),
                      {{QStringLiteral("centre"), owner.centre},
                       {QStringLiteral("id"), owner.id},
                       {QStringLiteral("name"), owner.name},
                       {QStringLiteral("code"), owner.code},
                       {QStringLiteral("onc"), owner.editsOncology},
                       {QStringLiteral("death"), owner.editsDeathCause}});
        step(progress, 5);
        NoProgress batches;
        db::runScript(*package, db::readScriptFile(QDir(request.programDir).filePath(QStringLiteral("script/reformWarnings192.sql"))),
                      batches);
        // Counted after the warnings script, from what the package actually holds.
        result.persons = package->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Человек\"")).toLongLong();
    }
    db.reset();
    step(progress, 6);

    writeSettings(work.path());
    copyInstallation(request.programDir, work.path());
    step(progress, 7);
    const QString archive = work.filePath(QString::fromLatin1(DistributionArchive));
    Quiet packing(progress);
    packing.m_done = 7;
    try {
        packArchive(archive, {image->file()}, request.password, packing);
    } catch (const Error& error) {
        // The message gets a heading line; the details of the original error are kept.
        throw Error(QStringLiteral("ОШИБКА ПРИ АРХИВИРОВАНИИ БАЗЫ ДАННЫХ\r\n") + error.message(), error.details());
    }
    FileAccess().restrictFile(archive);
    image.reset();
    step(progress, 8);

    result.folder = QDir(request.parentFolder).filePath(folderName);
    publish(work.path(), result.folder);
    // Only after publish has moved the folder is auto-removal turned off. If publish throws, the
    // QTemporaryDir still removes the work folder.
    work.setAutoRemove(false);
    step(progress, 9);
    // Step 9 is followed by the full count, so the bar ends full.
    step(progress, DistributionSteps);
    return result;
}

} // namespace tolma::recordshift
