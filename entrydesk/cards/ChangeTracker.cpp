#include "cards/ChangeTracker.h"

#include "cards/MaskedEdit.h"
#include "cards/WorkTableModel.h"

#include <algorithm>

namespace tolma::entry {

void ChangeTracker::takeFieldSnapshot()
{
    m_snapshot.clear();
    for (const MaskedEdit* field : std::as_const(m_fields))
        m_snapshot << field->fieldText();
}

void ChangeTracker::restoreFieldSnapshot() const
{
    for (qsizetype i = 0; i < m_fields.size() && i < m_snapshot.size(); ++i)
        m_fields[i]->setFieldText(m_snapshot[i]);
}

bool ChangeTracker::differs() const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (i >= m_snapshot.size() || m_fields[i]->fieldText() != m_snapshot[i])
            return true;
    }
    return std::any_of(m_grids.begin(), m_grids.end(), [](const WorkTableModel* grid) { return grid->differsFromBackup(); });
}

} // namespace tolma::entry
