#pragma once

// The calling convention between a program and the libraries it loads. Every
// export is extern "C", returns nothing, and (but for the update probe and the
// error check) takes the host first. Narrow texts are Windows-1251.

class QWidget;

extern "C" {

/// What a library needs of the program that loaded it; the caller owns it for
/// the length of the call.
struct TolmaHost {
    int size;                 ///< sizeof(TolmaHost), so the record can grow
    QWidget* window;          ///< parent of the library's windows; may be null
    const char* programDir;   ///< UTF-8 folder of the host, where its files live
};

using HostProc = void (*)(const TolmaHost*);
/// DataDump: host, own organisation code, archiver program, archiver arguments.
using DataDumpProc = void (*)(const TolmaHost*, const char*, const char*, const char*);
/// CopyIntakeProc: host, archiver program, archiver arguments.
using CopyIntakeProcProc = void (*)(const TolmaHost*, const char*, const char*);
/// HiddenWarnImport's CopyIntake: host, connection string.
using HiddenWarnImportProc = void (*)(const TolmaHost*, const char*);
/// CheckErrors: connection string, person identifiers as decimal lines, their count.
using CheckErrorsProc = void (*)(const char*, const char* const*, int);
/// CheckUpdates: 1 at program start, 0 after a database was attached.
using CheckUpdatesProc = void (*)(unsigned char);
}
