#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace tolma::ui {

/// The progress window of one long run in steps: the stage, the bar and
/// "Прервать". Closing it by any means asks the run to stop at its next step
/// check, where the user confirms the stop. The run goes on in the window's
/// thread and keeps the window alive by processing pending events; show it
/// with open(), so that the window below cannot start a second run meanwhile.
class StepProgress : public QDialog {
    Q_OBJECT

public:
    StepProgress(QWidget* parent, const QString& title, int steps, QString stopQuestion);

    void showStage(const QString& text);
    /// Moves the bar on; false when the user asked to stop and confirmed it.
    bool stepOn();
    void showError(const QString& text);
    void keepAlive();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_stopQuestion;
    QLabel* m_stage;
    QProgressBar* m_bar;
    bool m_cancelAsked = false;
};

} // namespace tolma::ui
