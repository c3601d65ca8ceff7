/*
 * Wraps libzip to pack files into a ZIP archive, unpack one into a folder and list its entry
 * names, turning each libzip failure it checks into an ArchiveError with a Russian message and
 * technical details. Packing adds each file as a libzip source, and the data is only read and
 * written inside zip_close(). CloseWatch carries progress and cancellation out of that call and
 * holds any exception thrown by Progress until libzip returns. Unpacking first plans targets and a
 * total size, then streams each entry into its own QSaveFile using one shared buffer and a running
 * byte count. It commits the staged files only after every entry has been read.
 */
#include "archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <vector>

namespace tolma {

namespace {

using Kind = ArchiveError::Kind;

// One read chunk of 1 MiB; unpackArchive allocates it once and extractEntry reuses it for every
// entry, so progress is reported at most once per chunk read.
constexpr qsizetype ChunkSize = 1024 * 1024;

// Frees an archive handle without writing anything, so a handle dropped by an exception leaves the
// target untouched; a successful zip_close() frees the handle itself, which is why packArchive
// releases it afterwards.
struct ZipDiscard {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Closes an opened entry when its handle leaves scope, also when extractEntry throws in the middle
// of a read.
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileClose>;

// Converts a path to the local 8-bit file-name encoding that QFile uses, the form libzip's C file
// functions take.
QByteArray zipPath(const QString& path)
{
    return QFile::encodeName(path);
}

// The library's own texts are English; the user reads the reason in Russian.
QString archiveReason(int code)
{
    switch (code) {
    case ZIP_ER_MULTIDISK: return QStringLiteral("многотомные архивы не поддерживаются");
    case ZIP_ER_RENAME: return QStringLiteral("не удалось переименовать временный файл");
    case ZIP_ER_CLOSE: return QStringLiteral("не удалось закрыть архив");
    case ZIP_ER_SEEK: return QStringLiteral("ошибка позиционирования в файле");
    case ZIP_ER_READ: return QStringLiteral("ошибка чтения");
    case ZIP_ER_WRITE: return QStringLiteral("ошибка записи");
    case ZIP_ER_CRC: return QStringLiteral("не совпадает контрольная сумма");
    case ZIP_ER_NOENT: return QStringLiteral("файл не найден");
    case ZIP_ER_EXISTS: return QStringLiteral("файл уже существует");
    case ZIP_ER_OPEN: return QStringLiteral("не удалось открыть файл");
    case ZIP_ER_TMPOPEN: return QStringLiteral("не удалось создать временный файл");
    case ZIP_ER_ZLIB: return QStringLiteral("ошибка распаковки данных");
    case ZIP_ER_MEMORY: return QStringLiteral("недостаточно памяти");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("способ сжатия не поддерживается");
    case ZIP_ER_EOF: return QStringLiteral("файл архива обрывается раньше конца");
    case ZIP_ER_NOZIP: return QStringLiteral("файл не является архивом");
    case ZIP_ER_INCONS: return QStringLiteral("нарушена структура архива");
    case ZIP_ER_REMOVE: return QStringLiteral("не удалось удалить файл");
    case ZIP_ER_ENCRNOTSUPP: return QStringLiteral("способ шифрования не поддерживается");
    case ZIP_ER_RDONLY: return QStringLiteral("архив доступен только для чтения");
    case ZIP_ER_NOPASSWD: return QStringLiteral("не указан пароль");
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("неверный пароль");
    case ZIP_ER_COMPRESSED_DATA: return QStringLiteral("сжатые данные повреждены");
    // Codes not listed above still give a message that carries the number, e.g. code 99 ends with
    // "с кодом 99".
    default: return QStringLiteral("ошибка архива с кодом %1").arg(code);
    }
}

QString systemReason(int code)
{
    switch (code) {
    case ENOENT: return QStringLiteral("файл или папка не найдены");
    // EACCES and EPERM fall through to one shared text.
    case EACCES:
    case EPERM: return QStringLiteral("нет прав доступа");
    case ENOSPC: return QStringLiteral("нет места на диске");
    case EROFS: return QStringLiteral("файловая система доступна только для чтения");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    default: return QStringLiteral("ошибка системы с кодом %1").arg(code);
    }
}

// Joins the libzip reason with the operating-system reason only when the error carries an errno,
// e.g. a write error with ENOSPC gives "ошибка записи: нет места на диске"; other system types get
// the libzip part alone.
QString errorText(zip_error_t* error)
{
    QString text = archiveReason(zip_error_code_zip(error));
    if (zip_error_system_type(error) == ZIP_ET_SYS)
        text += QStringLiteral(": ") + systemReason(zip_error_code_system(error));
    return text;
}

// zip_open() reports failure as a bare code, so the code is wrapped in a temporary zip_error_t to
// reuse the text built above, and that struct is released before returning.
QString errorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    QString text = errorText(&error);
    zip_error_fini(&error);
    return text;
}

// For these two codes throwReadFailure leaves the details empty.
bool isPasswordFailure(int code)
{
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD;
}

// Read failures that point at the archive's content rather than at the disk;
// a cut-off or corrupted file usually surfaces as a short read or a seek past its end.
bool isContentFailure(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return true;
    default:
        return false;
    }
}

// Sorts a read error by its libzip code: content failures become WrongPasswordOrDamaged with one
// shared message, all other codes become Io naming the archive.
[[noreturn]] void throwReadFailure(const QString& archivePath, zip_error_t* error)
{
    const int code = zip_error_code_zip(error);
    // The message already says all there is to say about a password.
    if (isContentFailure(code))
        throw ArchiveError(Kind::WrongPasswordOrDamaged, QStringLiteral("Неверный пароль или архив повреждён."),
                           isPasswordFailure(code) ? QString() : errorText(error));
    throw ArchiveError(Kind::Io, QStringLiteral("Не удалось прочитать архив %1.").arg(archivePath),
                       errorText(error));
}

[[noreturn]] void throwWriteFailure(const QString& archivePath, const QString& details)
{
    throw ArchiveError(Kind::Io, QStringLiteral("Не удалось записать архив %1.").arg(archivePath), details);
}

[[noreturn]] void throwMissingFile(const QString& path)
{
    throw ArchiveError(Kind::Io, QStringLiteral("Файл %1 не найден.").arg(path));
}

// On failure the code filled in by zip_open() picks the error: a missing file, then a damaged or
// non-ZIP file, then Io for anything else.
ZipHandle openForReading(const QString& archivePath)
{
    int code = ZIP_ER_OK;
    ZipHandle zip(zip_open(zipPath(archivePath).constData(), ZIP_RDONLY, &code));
    if (zip)
        return zip;
    if (code == ZIP_ER_NOENT)
        throwMissingFile(archivePath);
    if (isContentFailure(code))
        throw ArchiveError(Kind::WrongPasswordOrDamaged,
                           QStringLiteral("Файл %1 повреждён или не является архивом.").arg(archivePath),
                           errorText(code));
    throw ArchiveError(Kind::Io, QStringLiteral("Не удалось открыть архив %1.").arg(archivePath), errorText(code));
}

// Adds one file under its bare name, deflated at the library's default level and AES-256 encrypted
// only for a non-empty password. The file's bytes are read later, when zip_close() writes the
// archive.
void addFile(zip_t* zip, const QString& archivePath, const QString& file, const QByteArray& password)
{
    const QFileInfo info(file);
    if (!info.isFile())
        throwMissingFile(file);

    zip_error_t error;
    zip_error_init(&error);
    // Start 0 and length -1 take the whole file.
    zip_source_t* source = zip_source_file_create(zipPath(file).constData(), 0, -1, &error);
    if (!source) {
        const QString details = errorText(&error);
        zip_error_fini(&error);
        throw ArchiveError(Kind::Io, QStringLiteral("Не удалось прочитать файл %1.").arg(file), details);
    }
    const zip_int64_t index = zip_file_add(zip, info.fileName().toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // The source passes to the archive only when zip_file_add() succeeds, so on failure it is
    // freed here; two inputs with the same bare name fail at this point because the name already
    // exists in the archive.
    if (index < 0) {
        zip_source_free(source);
        throwWriteFailure(archivePath, errorText(zip_get_error(zip)));
    }
    const auto entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, 0) != 0
        || (!password.isEmpty() && zip_file_set_encryption(zip, entry, ZIP_EM_AES_256, password.constData()) != 0))
        throwWriteFailure(archivePath, errorText(zip_get_error(zip)));
}

// Bridges libzip's close-time callbacks to Progress. Nothing may be thrown
// through libzip's C frames, so a throwing update() is kept and rethrown later.
class CloseWatch {
public:
    // Keeps only a reference, so the Progress must outlive the zip_close() call being watched.
    explicit CloseWatch(Progress& progress) : m_progress(progress) {}

    void attach(zip_t* zip)
    {
        // libzip calls onProgress each time its completion fraction moves by 0.01 and polls
        // onCancel during the close; both get this object as state, so it must stay alive until
        // zip_close() returns.
        zip_register_progress_callback_with_state(zip, 0.01, &CloseWatch::onProgress, nullptr, this);
        zip_register_cancel_callback_with_state(zip, &CloseWatch::onCancel, nullptr, this);
    }

    /// Rethrows what stopped the run, if it was not libzip itself.
    void rethrow() const
    {
        // A stored exception wins over Cancelled, since a throwing update also sets m_stopped.
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (m_stopped)
            throw Cancelled();
    }

private:
    static void onProgress(zip_t*, double done, void* self)
    {
        static_cast<CloseWatch*>(self)->update(done);
    }

    // A nonzero return makes libzip abort the close, so zip_close() fails and packArchive then
    // calls rethrow().
    static int onCancel(zip_t*, void* self) { return static_cast<CloseWatch*>(self)->m_stopped ? 1 : 0; }

    // Scales libzip's fraction 0..1 to the 0..100 range given to begin(), e.g. 0.374 becomes 37. A
    // false return or a throw sets m_stopped, ending further updates, and the next cancel poll
    // aborts the close.
    void update(double done)
    {
        if (m_stopped)
            return;
        try {
            m_stopped = !m_progress.update(qRound64(done * 100));
        } catch (...) {
            // Captured here instead of letting it propagate through libzip's C frames.
            m_failure = std::current_exception();
            m_stopped = true;
        }
    }

    Progress& m_progress;
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

struct Entry {
    zip_uint64_t index;
    QString target;
};

// totalSize sums the uncompressed sizes of the planned entries and becomes the maximum passed to
// Progress::begin().
struct Plan {
    std::vector<Entry> entries;
    qint64 totalSize = 0;
};

// Entries as they land in targetDir: folder parts dropped, folders themselves skipped.
Plan planExtraction(zip_t* zip, const QString& archivePath, const QDir& targetDir)
{
    Plan plan;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        // A failed stat of any entry aborts the whole plan as a read failure.
        if (zip_stat_index(zip, index, 0, &stat) != 0)
            throwReadFailure(archivePath, zip_get_error(zip));
        // Keeps the text after the last '/' and then after the last '\\', e.g. "docs/sub\\a.txt"
        // gives "a.txt", while a folder entry "docs/" gives an empty name and is skipped.
        const QString name = QString::fromUtf8(stat.name).section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        // "." and ".." are dropped too, so no target names targetDir itself or its parent. Entries
        // sharing a bare name each get a plan entry with the same target.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        plan.entries.push_back({index, targetDir.filePath(name)});
        plan.totalSize += static_cast<qint64>(stat.size);
    }
    return plan;
}

// Streams one entry into an uncommitted QSaveFile, so a failure leaves nothing behind.
std::unique_ptr<QSaveFile> extractEntry(zip_t* zip, const Entry& entry, const QString& archivePath,
                                        const char* password, QByteArray& buffer, qint64& done, Progress& progress)
{
    // QSaveFile writes into a temporary file beside the target; the target itself changes only at
    // commit.
    auto out = std::make_unique<QSaveFile>(entry.target);
    if (!out->open(QIODevice::WriteOnly))
        throw ArchiveError(Kind::Io, QStringLiteral("Не удалось записать файл %1.").arg(entry.target),
                           out->errorString());
    // A null password opens unencrypted entries; with a wrong or missing password for an encrypted
    // entry, throwReadFailure reports the failure as WrongPasswordOrDamaged.
    const ZipFileHandle in(zip_fopen_index_encrypted(zip, entry.index, 0, password));
    if (!in)
        throwReadFailure(archivePath, zip_get_error(zip));
    for (;;) {
        const zip_int64_t read = zip_fread(in.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (read < 0)
            throwReadFailure(archivePath, zip_file_get_error(in.get()));
        // zip_fread() returns 0 at the end of the entry, and the still uncommitted file is handed
        // back.
        if (read == 0)
            return out;
        if (out->write(buffer.constData(), read) != read)
            throw ArchiveError(Kind::Io, QStringLiteral("Не удалось записать файл %1.").arg(entry.target),
                               out->errorString());
        // done counts bytes across all entries, on the same scale as totalSize; e.g. entries of 3
        // MiB and 1 MiB report 1, 2, 3 and then 4 MiB.
        done += read;
        if (!progress.update(done))
            throw Cancelled();
    }
}

// Commits in plan order. If one commit fails, the files committed before it are removed and the
// error is thrown; the QSaveFiles not yet committed discard their temporary files when the vector
// is destroyed. A target committed twice because of duplicate names ends with the later entry and
// is listed once.
QStringList commitAll(const std::vector<std::unique_ptr<QSaveFile>>& staged)
{
    QStringList written;
    for (const auto& file : staged) {
        if (!file->commit()) {
            for (const QString& path : written)
                QFile::remove(path);
            throw ArchiveError(Kind::Io, QStringLiteral("Не удалось записать файл %1.").arg(file->fileName()),
                               file->errorString());
        }
        if (!written.contains(file->fileName()))
            written.append(file->fileName());
    }
    return written;
}

} // namespace

void packArchive(const QString& archivePath, const QStringList& files, const QString& password, Progress& progress)
{
    // libzip deletes the target when closing an archive without entries.
    if (files.isEmpty())
        throw ArchiveError(Kind::Io, QStringLiteral("Нет файлов для упаковки в архив %1.").arg(archivePath));

    // libzip writes into a temporary file beside the target and renames it
    // over the target only when zip_close() succeeds; on failure or cancel it
    // removes that file, so the old archive stays as it was.
    int code = ZIP_ER_OK;
    // ZIP_TRUNCATE starts from an empty archive even when one exists at the path, so its old
    // entries are never carried over.
    ZipHandle zip(zip_open(zipPath(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip)
        throwWriteFailure(archivePath, errorText(code));
    // Converted once; an empty result means addFile sets no encryption.
    const QByteArray secret = password.toUtf8();
    // If any addFile throws, ZipHandle discards the handle and nothing is written.
    for (const QString& file : files)
        addFile(zip.get(), archivePath, file, secret);

    // The maximum of 100 matches the percentage scale that CloseWatch reports.
    progress.begin(QStringLiteral("Упаковка архива"), 100);
    CloseWatch watch(progress);
    watch.attach(zip.get());
    // After a failed close the handle is still owned by zip and is discarded when it leaves scope.
    // rethrow() runs first so a cancel or a Progress exception is raised instead of libzip's own
    // error.
    if (zip_close(zip.get()) != 0) {
        watch.rethrow();
        throwWriteFailure(archivePath, errorText(zip_get_error(zip.get())));
    }
    zip.release(); // zip_close() has freed it
}

QStringList unpackArchive(const QString& archivePath, const QString& targetDir, const QString& password,
                          Progress& progress)
{
    const ZipHandle zip = openForReading(archivePath);
    const Plan plan = planExtraction(zip.get(), archivePath, QDir(targetDir));

    // Progress is counted in uncompressed bytes, summed over the planned entries.
    progress.begin(QStringLiteral("Распаковка архива"), plan.totalSize);
    const QByteArray secret = password.toUtf8();
    // An empty password is passed as null, so libzip opens entries with no password.
    const char* passwordOrNull = secret.isEmpty() ? nullptr : secret.constData();
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    qint64 done = 0;
    std::vector<std::unique_ptr<QSaveFile>> staged;
    // If any entry throws, the staged files are discarded as the vector is destroyed, and
    // targetDir stays unchanged.
    for (const Entry& entry : plan.entries)
        staged.push_back(extractEntry(zip.get(), entry, archivePath, passwordOrNull, buffer, done, progress));
    return commitAll(staged);
}

// Returns names exactly as stored, folder entries and folder parts included, with none of
// planExtraction's filtering; no entry is opened.
QStringList archiveEntries(const QString& archivePath)
{
    const ZipHandle zip = openForReading(archivePath);
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        // A null name for an index below the count is treated as a read failure.
        const char* name = zip_get_name(zip.get(), index, 0);
        if (!name)
            throwReadFailure(archivePath, zip_get_error(zip.get()));
        names.append(QString::fromUtf8(name));
    }
    return names;
}

} // namespace tolma
