#pragma once

#include "WizardPage.h"

class QGroupBox;
class QRadioButton;

namespace tolma::recordshift {

/// "Выбор дальнейшего действия": build the organisation's distribution or
/// go back to the organisations. Without persons only the latter is offered.
class TfDistribConfirm final : public WizardPage {
    Q_OBJECT

public:
    /// Counts the organisation's persons; throws tolma::Error when it cannot.
    TfDistribConfirm(WizardContext& context, QWidget* parent);

private:
    void bbNextClick();
    void buildDistribution();

    QGroupBox* m_group;
    QRadioButton* m_build;
    QRadioButton* m_back;
};

} // namespace tolma::recordshift
