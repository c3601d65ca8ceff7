#pragma once

#include "WizardPage.h"

class QGroupBox;

namespace tolma::recordshift {

class PersonGrid;

/// "Редактирование списка лиц вручную": the segment's persons on the left,
/// the organisation's on the right, ">>" and "<<" move the selected ones.
class TfEditList final : public WizardPage {
    Q_OBJECT

public:
    /// Reads both lists; throws tolma::Error when it cannot.
    TfEditList(WizardContext& context, QWidget* parent);
    PersonGrid* segmentGrid() const { return m_segment; }
    PersonGrid* organisationGrid() const { return m_organisation; }

private:
    void refresh();
    void move(PersonGrid* from, int target);
    void updateButtons();
    void bbNextClick();

    QGroupBox* m_segmentBox;
    QGroupBox* m_organisationBox;
    PersonGrid* m_segment;
    PersonGrid* m_organisation;
    QPushButton* m_toOrganisation;
    QPushButton* m_toSegment;
};

} // namespace tolma::recordshift
