#pragma once

#include "WizardPage.h"

namespace tolma::recordshift {

/// "Мастер перераспределения данных": the warning, the connection, then the organisation page.
class TfWelcome final : public WizardPage {
    Q_OBJECT

public:
    TfWelcome(WizardContext& context, QWidget* parent);

private:
    void bbNextClick();
};

} // namespace tolma::recordshift
