#pragma once

#include "db/DatabaseImage.h"

namespace tolma::schema {

/// The copy for the upper level: the transfer set in its order, each table
/// with its columns only (no keys, checks or indexes).
QList<db::ImageTable> transferImageTables();

/// Every table of the registry with its keys, checks and indexes, parents
/// before children: a whole database as a backup carries it.
QList<db::ImageTable> registryImageTables();

} // namespace tolma::schema
