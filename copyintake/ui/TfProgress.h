#pragma once

#include "IntakeRun.h"

#include "ui/StepProgress.h"

namespace tolma::copyintake {

/// "Ход загрузки копии данных": the stage, the steps and "Прервать"; asks
/// the run's questions over itself.
class TfProgress final : public ui::StepProgress, public IntakeObserver {
    Q_OBJECT

public:
    explicit TfProgress(QWidget* parent);

    void stage(const QString& text) override { showStage(text); }
    bool stepDone() override { return stepOn(); }
    void error(const QString& text) override { showError(text); }
    void idle() override { keepAlive(); }
    bool confirm(const QString& question) override;
};

} // namespace tolma::copyintake
