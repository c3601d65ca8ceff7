#pragma once

#include "CopyCheck.h"

#include "db/Database.h"

#include <QStringList>
#include <functional>

namespace tolma::copyintake {

/// The identifiers of the persons a copy replaces: those of the sending
/// organisation, or of the whole regional segment. Bounds, not arithmetic
/// on the column, so that the engines search by their indexes.
struct PersonRange {
    qint64 low = 0;   ///< first identifier inside
    qint64 high = 0;  ///< first identifier after

    static PersonRange of(const Organisation& sender);
    db::Binds binds() const;
    /// "column >= :low AND column < :high"
    static QString condition(const QString& column);
};

/// The column of a transferred table whose identifier tells whose row it is.
QString ownerColumn(const QString& table);

/// Refuses a copy holding rows outside the range it replaces: loading them
/// would touch data the copy does not replace.
void checkRowsInRange(db::Database& copy, const PersonRange& range);

/// Replaces the sender's data in the working database with the copy's rows.
/// The steps run inside the caller's transaction, in order; each throws
/// Error with the text for the user. The copy is attached to the working
/// connection on the embedded engine (outside any transaction, so the object
/// must exist before it starts) and read through its own connection on the server.
class Replacement {
public:
    Replacement(db::Database& working, db::Database& copy, const QString& copyFile, const CopySender& sender,
                qint64 ownCentre);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    /// Saves aside this level's own forms of the sender's persons.
    void backUpUpperLevel();
    void deleteExisting();
    /// @p idle runs after each table.
    void loadRows(const std::function<void()>& idle);
    /// Puts back the saved forms of the persons that are there again.
    void restoreUpperLevel();

private:
    void backUp(const QString& table, const QString& condition);
    void insertFromCopy(const QString& table, const QString& condition = {});
    void transferRows(const QString& table, const QString& condition);

    db::Database& m_working;
    db::Database& m_copy;
    const CopySender m_sender;
    const qint64 m_ownCentre;
    const PersonRange m_range;
    const bool m_attached;
    QStringList m_backups;
};

} // namespace tolma::copyintake
