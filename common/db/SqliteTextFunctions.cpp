/*
 * Adapts the shared text helpers to embedded-engine scalar functions. Arguments are read as UTF-16
 * into QString, results are returned as UTF-16 copies, and a NULL first argument gives NULL.
 * registerTextFunctions installs ci, upper, lower and dmy on one connection, where these upper and
 * lower take the place of the engine's own functions of those names.
 */
#include "db/SqliteTextFunctions.h"

#include "db/TextFunctions.h"

#include <optional>

// Compiled once into the programs and once into the loadable extension,
// where every engine call goes through the table the sqlite3 tool hands over.
#ifdef TOLMA_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Declares the extension's routine table, which the loadable extension defines, so that the engine
// calls below go through it.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

namespace tolma::db {

namespace {

QString argText(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char16_t*>(sqlite3_value_text16(value));
    // The text is fetched before its byte count, so the count describes the UTF-16 form. Halving
    // the byte count gives code units.
    return QString::fromUtf16(text, sqlite3_value_bytes16(value) / 2);
}

void resultText(sqlite3_context* context, const QString& text)
{
    // SQLITE_TRANSIENT makes the engine copy the text, because the QString is destroyed when the
    // caller returns.
    sqlite3_result_text16(context, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

template <QString (*Fn)(const QString&)>
void textFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    // Only the first argument is examined. NULL stays NULL rather than becoming an empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    resultText(context, Fn(argText(argv[0])));
}

QString upperText(const QString& text) { return text.toUpper(); }
QString lowerText(const QString& text) { return text.toLower(); }

std::optional<int> intArg(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return std::nullopt;
    // The engine converts non-integer values to int here.
    return sqlite3_value_int(value);
}

void dmyFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const QString text = dateText(intArg(argv[0]), intArg(argv[1]), intArg(argv[2]));
    // A null string from dateText, which happens only when the year is unknown, becomes SQL NULL.
    // dmy(2020, NULL, 5) gives "05.  .2020".
    if (text.isNull())
        sqlite3_result_null(context);
    else
        resultText(context, text);
}

} // namespace

int registerTextFunctions(sqlite3* handle)
{
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Function functions[] = {{"ci", 1, textFunction<caseInsensitiveKey>},
                                         {"upper", 1, textFunction<upperText>},
                                         {"lower", 1, textFunction<lowerText>},
                                         {"dmy", 3, dmyFunction}};
    // The engine accepts functions in index expressions only when they are marked deterministic.
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    for (const Function& function : functions) {
        const int rc = sqlite3_create_function_v2(handle, function.name, function.arguments, flags, nullptr,
                                                  function.call, nullptr, nullptr, nullptr);
        // Stops at the first failure, and functions registered before it stay registered.
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

} // namespace tolma::db
