#pragma once

#include <QString>

namespace tolma {

/// Version information of one of our binaries, read from the file itself.
///
/// Every program and loadable library carries it in the ELF section
/// ".tolma_version" (added by tolma_version_info() in cmake/VersionInfo.cmake).
/// The section holds one record, UTF-8 text ended by a NUL byte:
///
///     TOLMAVI1\n
///     Translation=041904E3\n
///     041904E3\FileDescription=<text>\n
///     041904E3\InternalName=<text>\n
///     041904E3\FileVersion=<a.b.c.d>\n
///     \0
///
/// "TOLMAVI1" is the magic and format version. Translation lists
/// blank-separated language-and-code-page pairs as 8 hex digits (0x0419
/// Russian, 0x04E3 = 1251); the strings of a pair are keyed
/// "<pair>\<name>", the name split off at the first '='. The reader uses the
/// first pair, as the welcome window always did.
struct FileVersion {
    QString description;   ///< FileDescription
    QString internalName;  ///< InternalName
    QString version;       ///< FileVersion
};

enum class VersionLookup {
    Found,          ///< the record was read
    FileMissing,    ///< no such file
    NoVersionInfo   ///< not a 64-bit ELF file, or no (valid) record in it
};

/// Reads the version record of @p path by parsing its ELF64 section headers;
/// the file is never loaded or run. @p out is filled only when Found;
/// a string missing from the record is left empty.
VersionLookup readFileVersion(const QString& path, FileVersion* out);

/// The welcome-window line for @p fileName:
/// - FileMissing: "<fileName> файл не найден";
/// - NoVersionInfo: "<fileName> информация о версии отсутствует";
/// - Found: description, internal name and version, each followed by one
///   blank; a text longer than 40 characters is cut to 40, stripped of
///   trailing blanks and given "...".
QString versionLine(const QString& fileName, VersionLookup lookup, const FileVersion& version);

} // namespace tolma
