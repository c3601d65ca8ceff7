#pragma once

#include "CopyRun.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tolma::copymaker {

/// "Ход формирования копии данных": the stage, the 25 steps and "Прервать".
/// Closing it by any means asks the run to stop at its next step check.
class TfProgress final : public QDialog, public CopyObserver {
    Q_OBJECT

public:
    explicit TfProgress(QWidget* parent);

    /// Back to the start for a new run.
    void reset();

    void stage(const QString& text) override;
    bool stepDone() override;
    void error(const QString& text) override;
    void idle() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_stage;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    bool m_cancelAsked = false;
};

} // namespace tolma::copymaker
