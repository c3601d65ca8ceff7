/*
 * Maps engine errors to AccessFailure classes and turns a class into the user's sentence. An
 * SQLite result code is reduced to its primary byte and switched on. A PostgreSQL error is judged
 * by its SQLSTATE when it has one; otherwise its message is matched against an ordered list of
 * English and Russian patterns. accessFailureText builds the sentence from the class and the place
 * that describe() gives for the connection parameters.
 */
#include "db/AccessFailure.h"

#include <QRegularExpression>

namespace tolma::db {

namespace {

// Primary SQLite result codes (the low byte of an extended code).
enum SqliteCode { Perm = 3, ReadOnlyCode = 8, IoErr = 10, Corrupt = 11, CantOpen = 14, Auth = 23, NotADb = 26 };

// One recognisable message fragment and the class it stands for; the pattern is a UTF-8 regular
// expression, matched ignoring case.
struct TextPattern {
    const char* pattern;
    AccessFailure failure;
};

// A failed connection carries no SQLSTATE, only libpq's and the server's
// message, which follow the locale: the English texts and their Russian
// translations are both recognised. The first match wins.
const TextPattern ConnectionPatterns[] = {
    {R"(database ".*" does not exist)", AccessFailure::NotFound},
    {R"(база данных ".*" не существует)", AccessFailure::NotFound},
    {R"(authentication failed)", AccessFailure::BadLogin},
    {R"(не прошёл проверку подлинности)", AccessFailure::BadLogin},
    {R"(role ".*" does not exist)", AccessFailure::BadLogin},
    {R"(роль ".*" не существует)", AccessFailure::BadLogin},
    {R"(no password supplied)", AccessFailure::BadLogin},
    {R"(permission denied for database)", AccessFailure::NoPermission},
    {R"(доступ к базе ".*" запрещён|нет доступа к базе)", AccessFailure::NoPermission},
    {R"(no pg_hba\.conf entry|pg_hba\.conf нет записи)", AccessFailure::NoPermission},
    {R"(too many connections for|слишком много подключений)", AccessFailure::NoPermission},
    {R"(database ".*" is not currently accepting connections)", AccessFailure::NoPermission},
    {R"(база ".*" не принимает подключения)", AccessFailure::NoPermission},
    {R"(is the server running|сервер действительно работает)", AccessFailure::NoAnswer},
    {R"(timeout expired|тайм-аут)", AccessFailure::NoAnswer},
    {R"(could not translate host name|преобразовать имя)", AccessFailure::NoAnswer},
    {R"(server closed the connection|connection refused|no route to host)", AccessFailure::NoAnswer},
    {R"(the database system is|система БД|too many clients|слишком много клиентов)", AccessFailure::NoAnswer},
};

// Only the exact codes listed here and two prefix families are classified; any other SQLSTATE
// counts as None, an ordinary statement error.
AccessFailure fromSqlState(const QString& state)
{
    if (state == QLatin1String("3D000"))
        return AccessFailure::NotFound;
    if (state == QLatin1String("28000") || state == QLatin1String("28P01"))
        return AccessFailure::BadLogin;
    if (state == QLatin1String("42501") || state == QLatin1String("53300"))
        return AccessFailure::NoPermission;
    if (state == QLatin1String("25006"))
        return AccessFailure::ReadOnly;
    // Any code starting with 08 or 57P counts as no answer, whatever its remaining characters.
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return AccessFailure::NoAnswer;
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
        return AccessFailure::Damaged;
    return AccessFailure::None;
}

} // namespace

AccessFailure classifySqlite(int resultCode)
{
    // Masking with 0xff reduces an extended code to its primary code: 266 (256 plus 10) becomes
    // 10, IoErr, and so Damaged.
    switch (resultCode & 0xff) {
    case Corrupt:
    case NotADb:
    case IoErr:
        return AccessFailure::Damaged;
    case ReadOnlyCode:
        return AccessFailure::ReadOnly;
    // Refused permission, refused authorisation and a file that cannot be opened are all reported
    // as lack of rights.
    case Perm:
    case Auth:
    case CantOpen:
        return AccessFailure::NoPermission;
    // Any other primary code is None, an ordinary statement error.
    default:
        return AccessFailure::None;
    }
}

AccessFailure classifyPostgres(const QString& sqlState, const QString& text)
{
    // A present SQLSTATE decides alone: the message is then never examined, even when fromSqlState
    // gives None.
    if (!sqlState.isEmpty())
        return fromSqlState(sqlState);
    for (const TextPattern& entry : ConnectionPatterns) {
        // The first entry whose expression matches anywhere in the text gives the class; with no
        // match at all the result is None.
        const QRegularExpression pattern(QString::fromUtf8(entry.pattern), QRegularExpression::CaseInsensitiveOption);
        if (pattern.match(text).hasMatch())
            return entry.failure;
    }
    return AccessFailure::None;
}

QString accessFailureText(AccessFailure failure, const ConnectionParams& params)
{
    const QString where = describe(params);
    // Only the server engine's NoPermission sentence names a login; the embedded engine's speaks
    // of the file's rights.
    const bool server = params.engine == Engine::Postgres;
    switch (failure) {
    case AccessFailure::None:
        return {};
    case AccessFailure::NotFound:
        return QStringLiteral("База данных регистра не найдена: %1. Создайте её командой «tolma init».").arg(where);
    case AccessFailure::BadLogin:
        // The login shown is params.user; an empty user leaves the quotes empty.
        return QStringLiteral("Сервер базы данных %1 не принял вход «%2»: неверное имя входа или пароль.")
            .arg(where, params.user);
    case AccessFailure::NoAnswer:
        return QStringLiteral("Сервер базы данных не отвечает или не принимает подключений: %1.").arg(where);
    case AccessFailure::Damaged:
        return QStringLiteral("База данных повреждена или не является базой регистра: %1.").arg(where);
    case AccessFailure::NoPermission:
        return server ? QStringLiteral("Нет доступа к базе данных %1 для входа «%2»: нет прав или подключения к ней "
                                       "запрещены.")
                            .arg(where, params.user)
                      : QStringLiteral("Нет прав на доступ к файлу базы данных: %1.").arg(where);
    case AccessFailure::ReadOnly:
        return QStringLiteral("База данных доступна только для чтения, изменить её нельзя: %1.").arg(where);
    case AccessFailure::Other:
        return QStringLiteral("Не удалось открыть базу данных: %1.").arg(where);
    }
    // Reached only for a value outside the enumerators, which gives an empty sentence as None
    // does.
    return {};
}

} // namespace tolma::db
