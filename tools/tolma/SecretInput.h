#pragma once

#include <QString>

namespace tolma::cli {

/// The first line of @p path, or of standard input for "-": a password
/// never travels as an argument, where other users could read it.
QString readSecret(const QString& path);

} // namespace tolma::cli
