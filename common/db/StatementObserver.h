#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

namespace tolma::db {

/// Sees each statement of every connection, as its engine gets it, just
/// before it runs. The tests look at the plans of what the programs run.
using StatementObserver = std::function<void(const QString& sql, const QVariantMap& binds)>;

/// Installs the observer for the whole process; an empty one stops observing.
void setStatementObserver(StatementObserver observer);

} // namespace tolma::db
