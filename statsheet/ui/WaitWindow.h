#pragma once

#include "core/Progress.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tolma::statsheet {

/// A window that runs one piece of work while it is shown: a label, a bar
/// that moves one step per script batch and, when the work may be stopped,
/// "Прервать". The work's failure is shown; the window closes when done.
class WaitWindow : public QDialog, public Progress {
    Q_OBJECT

public:
    using Work = std::function<void(Progress&)>;

    WaitWindow(const QString& caption, const QString& text, int maximum, bool abortable, QWidget* parent);

    /// Shows the window, runs @p work and closes; true when the work ended
    /// neither failed nor stopped.
    bool run(const Work& work);

    bool aborted() const { return m_aborted; }

    void begin(const QString& step, qint64 total) override;
    bool update(qint64 done) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_abort = nullptr;
    bool m_aborted = false;
    bool m_running = false;
    int m_base = 0;
};

} // namespace tolma::statsheet
