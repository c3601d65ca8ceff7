#pragma once

#include "CopyRun.h"

#include "ui/StepProgress.h"

namespace tolma::copymaker {

/// "Ход формирования копии данных": the stage, the 25 steps and "Прервать".
class TfProgress final : public ui::StepProgress, public CopyObserver {
    Q_OBJECT

public:
    explicit TfProgress(QWidget* parent);

    void stage(const QString& text) override { showStage(text); }
    bool stepDone() override { return stepOn(); }
    void error(const QString& text) override { showError(text); }
    void idle() override { keepAlive(); }
};

} // namespace tolma::copymaker
