#pragma once

#include "WizardPage.h"

namespace tolma::recordshift {

/// "Дистрибутив сформирован": where the package is; back to the organisations or out.
class TfAboutDistr final : public WizardPage {
    Q_OBJECT

public:
    TfAboutDistr(WizardContext& context, const QString& folder, QWidget* parent);
};

} // namespace tolma::recordshift
