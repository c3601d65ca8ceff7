#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

namespace tolma::entry {

class MaskedEdit;
class WorkTableModel;

/// A control's state as one snapshot string, and how to put it back.
struct SnapshotEntry {
    std::function<QString()> read;
    std::function<void(const QString&)> write;
};

/// What a card compares to decide that it has unsaved changes: the texts of
/// its fields in a fixed order, and its grids against their snapshot twins.
class ChangeTracker {
public:
    /// Adds a field at the end of the snapshot order.
    void addField(MaskedEdit* field);
    /// Adds another control (check box, memo) at the end of the snapshot order;
    /// returns its position there.
    qsizetype addEntry(SnapshotEntry entry)
    {
        m_entries << std::move(entry);
        return m_entries.size() - 1;
    }
    void addGrid(WorkTableModel* grid) { m_grids << grid; }

    /// Keeps every field's text; the grids' twins are the workspace's.
    void takeFieldSnapshot();
    /// Writes the kept texts back into the fields.
    void restoreFieldSnapshot() const;
    /// The text @p field had at the last snapshot.
    QString snapshotOf(const MaskedEdit* field) const { return m_snapshot.value(m_fieldPositions.value(field, -1)); }
    /// The text the entry at @p position had at the last snapshot.
    QString snapshotAt(qsizetype position) const { return m_snapshot.value(position); }
    /// The first field differing from its kept text decides; then the grids.
    bool differs() const;

private:
    QList<SnapshotEntry> m_entries;
    QHash<const MaskedEdit*, qsizetype> m_fieldPositions;
    QList<WorkTableModel*> m_grids;
    QStringList m_snapshot;
};

} // namespace tolma::entry
