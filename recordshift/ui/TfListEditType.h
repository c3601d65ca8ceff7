#pragma once

#include "WizardPage.h"

class QRadioButton;

namespace tolma::recordshift {

/// "Выбор варианта редактирования списка лиц": search or editing by hand.
class TfListEditType final : public WizardPage {
    Q_OBJECT

public:
    TfListEditType(WizardContext& context, QWidget* parent);

private:
    void bbNextClick();

    QRadioButton* m_search;
    QRadioButton* m_byHand;
};

} // namespace tolma::recordshift
