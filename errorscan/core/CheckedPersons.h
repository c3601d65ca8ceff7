#pragma once

#include <QList>
#include <QtGlobal>

namespace tolma::db {
class Database;
}

namespace tolma::errorscan {

/// The temporary table "checked_person" the checks run over: identifier, sex,
/// birth date as yyyymmdd and whether the person is registered (not a parent
/// recorded on a child's card). It lives until drop() or the end of the
/// transaction that rolls it back.
class CheckedPersons {
public:
    explicit CheckedPersons(db::Database& db) : m_db(db) {}

    void create();
    /// Every person of the registry.
    void addAll();
    /// The listed persons that exist.
    void add(const QList<qint64>& persons);
    void drop();

private:
    QString selectPersons() const;
    void analyse();

    db::Database& m_db;
};

} // namespace tolma::errorscan
