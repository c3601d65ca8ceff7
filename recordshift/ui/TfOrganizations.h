#pragma once

#include "WizardPage.h"

class QTableWidget;

namespace tolma::recordshift {

/// "Выбор организации": the editable table of subordinate organisations.
/// The last row is blank for a new organisation; a row is saved when Enter
/// is pressed outside an editor, when another row is chosen, and by
/// "Далее >" and "Отмена". Ctrl+Delete deletes the current organisation.
class TfOrganizations final : public WizardPage {
    Q_OBJECT

public:
    /// Reads the table; throws tolma::Error when it cannot.
    TfOrganizations(WizardContext& context, QWidget* parent);
    QTableWidget* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reload(int currentId);
    void fill();
    /// Saves the row if it was edited; false when it was refused.
    bool postPending();
    void deleteCurrent();
    void sortBy(int column);
    void rowChanged(int row, int previousRow);
    void bbNextClick();
    void bbCancelClick();

    OrganisationTable m_table;
    QList<Organisation> m_rows;
    QTableWidget* m_grid;
    int m_dirtyRow = -1;
    int m_sortColumn = -1;
    bool m_descending = false;
    bool m_filling = false;
};

} // namespace tolma::recordshift
