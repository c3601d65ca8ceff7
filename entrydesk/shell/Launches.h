#pragma once

#include "shell/StartupArguments.h"

#include <QtGlobal>

class QWidget;

namespace tolma::entry {

class TdmData;

/// The outside error check of one person (ErrorScan.so, CheckErrors): brings
/// the person's warnings up to date. A missing library is reported, a missing
/// export ignored.
void runErrorCheck(const QString& programDir, const QString& connectionString, qint64 person, QWidget* parent);

/// The search of a three-argument start, run at once without the main menu;
/// returns when its results are closed.
void runDirectSearch(TdmData& data, const DirectSearch& search, const QString& programDir, QWidget* parent);

} // namespace tolma::entry
