#pragma once

#include "db/ConnectionParams.h"
#include "db/Database.h"

#include <QString>
#include <QStringList>

namespace tolma::test {

inline const QString IntakeOrganisationName = QStringLiteral("Тестовый РЦ «Ёлочка»");
inline const QString IntakeOrganisationCode = QStringLiteral("ТЁ");

/// Makes a generated registry an organisation's database: the organisation
/// most of the persons belong to keeps them, the others go. Returns it.
int organisationRegistry(db::Database& db);

/// The regional segment above the fixture organisation, knowing it with the given parameters.
void makeSegment(db::Database& db, int organisation, int editsOncology = 1, int editsDeath = 1);

/// A person of another organisation of the segment, which no copy of the fixture organisation touches.
void addNeighbour(db::Database& db);

/// The organisation's copy for the upper level; empty when it failed.
QString makeCopy(const db::ConnectionParams& organisation, const QString& archive, const QString& password);

/// The work folders of loads in @p folder.
QStringList loadFolders(const QString& folder);

/// Points the temporary folder of this process at a private one, so that
/// the work folders of other programs' loads running meanwhile (the server
/// engine's go there) are not taken for ours.
void usePrivateTempFolder();

/// Where a load into @p target makes its work folder.
QString workFolderOf(const db::ConnectionParams& target);

} // namespace tolma::test
