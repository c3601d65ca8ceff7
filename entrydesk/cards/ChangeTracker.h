#pragma once

#include <QList>
#include <QStringList>

namespace tolma::entry {

class MaskedEdit;
class WorkTableModel;

/// What a card compares to decide that it has unsaved changes: the texts of
/// its fields in a fixed order, and its grids against their snapshot twins.
class ChangeTracker {
public:
    /// Adds a field at the end of the snapshot order.
    void addField(MaskedEdit* field) { m_fields << field; }
    void addGrid(WorkTableModel* grid) { m_grids << grid; }

    /// Keeps every field's text; the grids' twins are the workspace's.
    void takeFieldSnapshot();
    /// Writes the kept texts back into the fields.
    void restoreFieldSnapshot() const;
    /// The first field differing from its kept text decides; then the grids.
    bool differs() const;

private:
    QList<MaskedEdit*> m_fields;
    QList<WorkTableModel*> m_grids;
    QStringList m_snapshot;
};

} // namespace tolma::entry
