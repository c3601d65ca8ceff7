#include "db/SqliteTextFunctions.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

// The entry point the sqlite3 tool derives from the file name "tolmatext".
extern "C" __attribute__((visibility("default"))) int
sqlite3_tolmatext_init(sqlite3* handle, char** /*error*/, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    return tolma::db::registerTextFunctions(handle);
}
