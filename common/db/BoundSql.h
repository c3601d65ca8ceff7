#pragma once

#include <QString>
#include <QVariantMap>

namespace tolma::db {

/// A statement with the values of its named parameters, as a caller builds it
/// before running it, or as a test asks the engine for its plan.
struct BoundSql {
    QString text;
    QVariantMap binds;
};

} // namespace tolma::db
