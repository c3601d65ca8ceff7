#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::statsheet {

struct Organisation {
    QString name;
    qint64 id = 0;  ///< "Идентификатор организации"
};

/// The own organisation and the subordinate ones, by name.
QList<Organisation> listOrganisations(db::Database& db);

/// Whether the installation is a registry segment (its own organisation is
/// 0); a failing query counts as not.
bool isRegistrySegment(db::Database& db);

} // namespace tolma::statsheet
