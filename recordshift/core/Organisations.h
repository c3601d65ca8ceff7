#pragma once

#include <QList>
#include <QString>

namespace tolma::db {
class Database;
}

namespace tolma::recordshift {

/// A row of "Подчинённые организации".
struct Organisation {
    int id = 0;  ///< 0 for a row not yet saved
    QString name;
    QString code;
    int editsOncology = 0;    ///< "Редактирование формы СОЗ", 0 or 1
    int editsDeathCause = 0;  ///< "Редактирование формы СПС", 0 or 1
};

/// The field check of the two editing flags: the message names the field.
/// Throws tolma::Error for a value other than 0 or 1.
void checkFlags(const Organisation& organisation);

/// The subordinate organisations of the own regional centre. Each change is
/// one transaction: a failure leaves the table and the persons as they were.
class OrganisationTable {
public:
    explicit OrganisationTable(db::Database& db);

    QList<Organisation> list();
    /// Saves a new organisation under the next free number; returns it saved.
    Organisation add(Organisation organisation);
    /// Saves name, code and flags. When a flag changes, the organisation's
    /// persons go to the segment and back, so that their documents follow
    /// the new rule.
    void update(const Organisation& organisation);
    /// Returns the organisation's persons to the segment and deletes it.
    void remove(int id);
    /// Persons whose identifiers lie in the organisation's range.
    qint64 personCount(int id);

private:
    Organisation stored(int id);

    db::Database& m_db;
    int m_centre;
};

} // namespace tolma::recordshift
