#pragma once

struct sqlite3;

namespace tolma::db {

/// Registers ci(), dmy() and the Unicode-aware upper() and lower() on an
/// embedded connection. The schema's indexes use them, so every connection
/// that writes the registry needs them: the programs' own, and the sqlite3
/// tool through the loadable extension built from the same code.
/// Returns SQLITE_OK or the engine's error code.
int registerTextFunctions(sqlite3* handle);

} // namespace tolma::db
