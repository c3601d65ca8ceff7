#pragma once

#include "NewDatabase.h"

namespace tolma::schema {

/// The embedded engine: a hidden file in the target's folder, renamed onto
/// the target at the end (a rename within one folder is atomic).
class SqliteNewDatabase final : public NewDatabase {
public:
    SqliteNewDatabase(db::ConnectionParams target, FileAccess access);
    ~SqliteNewDatabase() override;

    bool targetExists() override;
    std::unique_ptr<db::Database> create() override;
    QString publish(bool replaceOld) override;

private:
    void putInPlace(bool replaceOld);

    db::ConnectionParams m_target;
    FileAccess m_access;
    QString m_newFile;
    bool m_createdFolder = false;
    bool m_published = false;
};

} // namespace tolma::schema
