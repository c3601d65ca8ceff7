#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QTextEdit;

namespace tolma::db {
class Database;
}

namespace tolma::personmatch {

/// The linkage window: the stage of the run, its progress, "Выполнить" that
/// becomes "Отмена" while the run goes on, and "Выход".
class TfMain : public QDialog {
    Q_OBJECT

public:
    using Connect = std::function<std::unique_ptr<db::Database>()>;

    /// Connects at once; a failure is shown and the window opens all the same.
    explicit TfMain(Connect opener, QWidget* parent = nullptr);
    ~TfMain() override;

    bool running() const { return m_running; }

public Q_SLOTS:
    void bbCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    class DialogProgress;

    bool connectOrShow();
    void runLinkage();
    void setRunning(bool running);

    Connect m_connect;
    std::unique_ptr<db::Database> m_db;
    QTextEdit* m_reStage;
    QProgressBar* m_pbProgress;
    QPushButton* m_bbCancel;
    QPushButton* m_bbExit;
    bool m_running = false;
    bool m_cancel = false;
};

} // namespace tolma::personmatch
