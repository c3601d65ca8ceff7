/*
 * Keeps the card's controls as ordered read/write pairs plus the grids. A snapshot stores each
 * control's text by position, and differs compares the current texts against it before asking the
 * grids.
 */
#include "cards/ChangeTracker.h"

#include "cards/MaskedEdit.h"
#include "cards/WorkTableModel.h"

#include <algorithm>

namespace tolma::entry {

void ChangeTracker::addField(MaskedEdit* field)
{
    // The position is taken before addEntry appends, so it equals the index addEntry will return.
    m_fieldPositions.insert(field, m_entries.size());
    addEntry({[field] { return field->fieldText(); }, [field](const QString& text) { field->setFieldText(text); }});
}

void ChangeTracker::takeFieldSnapshot()
{
    m_snapshot.clear();
    for (const SnapshotEntry& entry : std::as_const(m_entries))
        m_snapshot << entry.read();
}

void ChangeTracker::restoreFieldSnapshot() const
{
    // Bounded by both sizes, so entries added after the last snapshot are left untouched.
    for (qsizetype i = 0; i < m_entries.size() && i < m_snapshot.size(); ++i)
        m_entries[i].write(m_snapshot[i]);
}

bool ChangeTracker::differs() const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        // An entry with no snapshot text yet counts as changed.
        if (i >= m_snapshot.size() || m_entries[i].read() != m_snapshot[i])
            return true;
    }
    return std::any_of(m_grids.begin(), m_grids.end(), [](const WorkTableModel* grid) { return grid->differsFromBackup(); });
}

} // namespace tolma::entry
