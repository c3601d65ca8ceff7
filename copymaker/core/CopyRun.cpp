/*
 * Makes a copy in stages that are reported to a CopyObserver. It connects to the working database
 * and creates an embedded-engine image in a temporary folder beside the archive. It then fills the
 * image's transfer tables, maintains the working database, closes it, packs the image into the
 * archive and removes the work folder. Each stage ends with stepDone(); a false answer turns the
 * run into Cancelled, and each caught Error is reported through error() and turns the run into
 * Failed. On any outcome other than success, discard() removes the image, its folder and an
 * archive this run wrote.
 */
#include "CopyRun.h"

#include "Maintenance.h"

#include "RegistryImage.h"
#include "RegistryOpen.h"
#include "archive/ZipArchive.h"
#include "core/Error.h"
#include "core/FileAccess.h"
#include "db/DatabaseImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

namespace tolma::copymaker {

namespace {

QString failureText(const Error& error)
{
    // The message and the details go on separate lines. When the details are empty, only the
    // message is returned, with no trailing newline.
    return error.details().isEmpty() ? error.message() : error.message() + QLatin1Char('\n') + error.details();
}

/// Table copies as stages of the run.
class TableStages final : public Progress {
public:
    explicit TableStages(CopyObserver& observer) : m_observer(observer) {}
    void begin(const QString& table, qint64) override
    {
        m_observer.stage(QStringLiteral("Копирование таблицы [%1]").arg(table));
    }
    // The row count is ignored; each update returns the user's stop answer to fillTables.
    bool update(qint64) override { return m_observer.stepDone(); }

private:
    CopyObserver& m_observer;
};

/// Packing keeps the window alive; a stop takes effect at the next step check.
class PackingProgress final : public Progress {
public:
    explicit PackingProgress(CopyObserver& observer) : m_observer(observer) {}
    void begin(const QString&, qint64) override {}
    bool update(qint64) override
    {
        m_observer.idle();
        return true;
    }

private:
    CopyObserver& m_observer;
};

class CopyRun {
public:
    CopyRun(const CopyRequest& request, CopyObserver& observer) : m_request(request), m_observer(observer) {}

    CopyOutcome run()
    {
        // A failed connection has created nothing, so the run returns without going through
        // discard().
        if (!connect())
            return CopyOutcome::Failed;
        if (!m_observer.stepDone())
            return CopyOutcome::Cancelled;
        const CopyOutcome copied = copyTables();
        // Only a failed or cancelled table copy shows the deletion stage; finish() shows its own
        // stages.
        if (copied != CopyOutcome::Succeeded) {
            m_observer.stage(QStringLiteral("Удаление копии базы данных"));
            return discard(copied);
        }
        // finish()'s outcome also passes through discard(), which cleans up whenever that outcome
        // is not Succeeded.
        return discard(finish());
    }

private:
    bool connect()
    {
        m_observer.stage(QStringLiteral("Подключение к базе данных"));
        try {
            m_db = schema::openRegistry(m_request.source);
            return true;
        } catch (const Error& error) {
            m_observer.error(QStringLiteral("ОШИБКА ПРИ ПОДКЛЮЧЕНИИ К БАЗЕ ДАННЫХ.\n\nОтладочная информация:\n")
                             + failureText(error));
            return false;
        }
    }

    CopyOutcome copyTables()
    {
        m_observer.stage(QStringLiteral("Создание базы данных для копирования"));
        const QList<db::ImageTable> tables = schema::transferImageTables();
        try {
            // A private folder beside the archive: same disk, and the
            // archive's entry takes the file's bare name.
            const QString folder = QFileInfo(m_request.archivePath).absolutePath();
            // QTemporaryDir replaces the XXXXXX with unique characters, so separate runs into the
            // same folder do not collide.
            m_workFolder.emplace(QDir(folder).filePath(QStringLiteral(".TOLMA_Copy-XXXXXX")));
            if (!m_workFolder->isValid()) {
                // The reason is read before the reset, because the reset destroys the object that
                // holds it. An invalid folder is not kept, so removeCopy() finds nothing to
                // remove.
                const QString reason = m_workFolder->errorString();
                m_workFolder.reset();
                throw Error(QStringLiteral("Не удалось создать рабочую папку в %1.").arg(folder), reason);
            }
            // The file takes the name CopyFileName, so the archive entry carries the name the
            // intake looks for.
            m_image.emplace(m_workFolder->filePath(QString::fromLatin1(CopyFileName)));
            m_image->createTables(tables);
        } catch (const Error& error) {
            m_observer.error(QStringLiteral("ОШИБКА ПРИ СОЗДАНИИ БАЗЫ ДАННЫХ\n") + failureText(error));
            return CopyOutcome::Failed;
        }
        if (!m_observer.stepDone())
            return CopyOutcome::Cancelled;
        try {
            TableStages stages(m_observer);
            // Cancelled, raised while the step checks run, ends the run as Cancelled without an
            // error message.
            m_image->fillTables(*m_db, tables, stages);
        } catch (const Cancelled&) {
            return CopyOutcome::Cancelled;
        } catch (const Error& error) {
            m_observer.error(QStringLiteral("ОШИБКА ПРИ КОПИРОВАНИИ ТАБЛИЦЫ\n") + failureText(error));
            return CopyOutcome::Failed;
        }
        return CopyOutcome::Succeeded;
    }

    CopyOutcome finish()
    {
        m_observer.stage(QStringLiteral("Сжатие базы данных"));
        try {
            // This maintenance works on the connection to the working database, which is still
            // open here, and not on the copy.
            maintain(*m_db);
        } catch (const Error& error) {
            m_observer.error(QStringLiteral("ОШИБКА ПРИ СЖАТИИ БАЗЫ ДАННЫХ\n") + failureText(error));
            return CopyOutcome::Failed;
        }
        if (!m_observer.stepDone())
            return CopyOutcome::Cancelled;
        // The copy was written without indexes and closed after its last
        // table: there is nothing to compact or detach any more.
        m_observer.stage(QStringLiteral("Сжатие и отключение копии базы данных"));
        // This closes the working connection. The later reset in discard() then has nothing left
        // to close.
        m_db.reset();
        if (!m_observer.stepDone())
            return CopyOutcome::Cancelled;
        m_observer.stage(QStringLiteral("Архивирование копии базы данных"));
        try {
            PackingProgress packing(m_observer);
            packArchive(m_request.archivePath, {m_image->file()}, m_request.password, packing);
            // The flag is set as soon as packing returns, so any later failure, including one in
            // restrictFile, makes discard() delete the archive.
            m_archiveWritten = true;
            // The persons' data are for the owner's eyes only, as the database is.
            FileAccess().restrictFile(m_request.archivePath);
        } catch (const Error& error) {
            m_observer.error(QStringLiteral("ОШИБКА ПРИ АРХИВИРОВАНИИ БАЗЫ ДАННЫХ\n") + failureText(error));
            return CopyOutcome::Failed;
        }
        // A failure to remove the folder fails the whole run. removeCopy() has already reset
        // m_workFolder, so discard() skips the folder and deletes the archive.
        if (!removeCopy())
            return CopyOutcome::Failed;
        return m_observer.stepDone() ? CopyOutcome::Succeeded : CopyOutcome::Cancelled;
    }

    /// Removes the copy and its work folder; each failure is reported.
    bool removeCopy()
    {
        // There is no work folder when its creation failed or was never reached, and then nothing
        // needs removing.
        if (!m_workFolder)
            return true;
        // The path is taken before the image is reset, for the report below.
        const QString file = m_image ? m_image->file() : QString();
        m_image.reset();
        const QString folder = m_workFolder->path();
        const bool removed = m_workFolder->remove();
        m_workFolder.reset();
        if (removed)
            return true;
        // Each of the image file and the folder that still exists is reported. An empty path,
        // which means there was no image, is skipped.
        for (const QString& path : {file, folder}) {
            if (!path.isEmpty() && QFileInfo::exists(path))
                m_observer.error(QStringLiteral("Ошибка при удалении файла ") + path);
        }
        return false;
    }

    /// After a failure or cancel nothing of the run may stay behind.
    CopyOutcome discard(CopyOutcome outcome)
    {
        // The working connection is closed whatever the outcome.
        m_db.reset();
        if (outcome == CopyOutcome::Succeeded)
            return outcome;
        removeCopy();
        // The archive is deleted only when this run finished writing it.
        if (m_archiveWritten && !QFile::remove(m_request.archivePath))
            m_observer.error(QStringLiteral("Ошибка при удалении файла ") + m_request.archivePath);
        return outcome;
    }

    const CopyRequest& m_request;
    CopyObserver& m_observer;
    std::unique_ptr<db::Database> m_db;
    std::optional<QTemporaryDir> m_workFolder;
    std::optional<db::DatabaseImage> m_image;
    bool m_archiveWritten = false;
};

} // namespace

QString outcomeText(CopyOutcome outcome, const QString& archivePath)
{
    switch (outcome) {
    case CopyOutcome::Cancelled:
        return QStringLiteral("Формирование копии данных отменено пользователем.");
    case CopyOutcome::Failed:
        return QStringLiteral("Формирование копии данных прервано из-за ошибки.");
    case CopyOutcome::Succeeded:
        break;
    }
    // Only a success names the archive's path; the other outcomes use fixed texts.
    return QStringLiteral("Копия данных успешно сформирована.\nФайл копии данных ") + archivePath;
}

CopyOutcome makeCopy(const CopyRequest& request, CopyObserver& observer)
{
    // Each call builds a fresh CopyRun, so no state carries over from one run to the next.
    return CopyRun(request, observer).run();
}

} // namespace tolma::copymaker
