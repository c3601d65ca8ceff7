/*
 * Runs the linkage from a dialog on the GUI thread. Pressing the one run button calls LinkageRun
 * synchronously with a DialogProgress, which writes the stage text and bar value into the window
 * and processes pending events after each update. A second press of the same button, now labelled
 * "Отмена", or a close request therefore arrives during the run and sets m_cancel, which update
 * reports back by returning false. The connection comes from the supplied opener on first need and
 * is kept in m_db across runs; after a failure it is dropped so the next run opens a new one.
 */
#include "TfMain.h"

#include "LinkageRun.h"
#include "core/Error.h"
#include "db/Database.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tolma::personmatch {

/// Shows the run's stages in the window and lets the window's events through
/// between steps, so that "Отмена" is heard.
class TfMain::DialogProgress final : public Progress {
public:
    explicit DialogProgress(TfMain& window) : m_window(window) {}

    // After a cancel request the stage text and bar are left alone, so later stages do not
    // overwrite what the user sees while the run winds down.
    void begin(const QString& step, qint64 total) override
    {
        if (m_window.m_cancel)
            return;
        m_window.m_reStage->setPlainText(step);
        // QProgressBar takes an int range, so a larger total is clamped: 3 000 000 000 rows give a
        // maximum of 2 147 483 647.
        m_window.m_pbProgress->setRange(0, int(std::min<qint64>(total, INT_MAX)));
        m_window.m_pbProgress->setValue(0);
    }

    bool update(qint64 done) override
    {
        // A value beyond the range leaves a QProgressBar unchanged, so an overshooting count is
        // clamped to the maximum and the bar ends full instead of sticking.
        if (!m_window.m_cancel)
            m_window.m_pbProgress->setValue(int(std::min<qint64>(done, m_window.m_pbProgress->maximum())));
        // Events are processed even after a cancel request, so the window keeps repainting and
        // accepting clicks until the run returns.
        QCoreApplication::processEvents();
        return !m_window.m_cancel;
    }

private:
    TfMain& m_window;
};

TfMain::TfMain(Connect opener, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_connect(std::move(opener)),
      m_reStage(new QTextEdit(this)),
      m_pbProgress(new QProgressBar(this)),
      m_bbCancel(new QPushButton(this)),
      m_bbExit(new QPushButton(QStringLiteral("Выход"), this))
{
    setWindowTitle(QStringLiteral("Связывание идентификационных данных"));
    m_reStage->setObjectName(QStringLiteral("reStage"));
    m_reStage->setReadOnly(true);
    m_reStage->setFrameShape(QFrame::NoFrame);
    m_reStage->setPlainText(QStringLiteral("Нажмите на кнопку \"Выполнить\", чтобы запустить связывание."));
    m_pbProgress->setObjectName(QStringLiteral("pbProgress"));
    m_pbProgress->setTextVisible(false);
    m_pbProgress->setValue(0);
    m_bbCancel->setObjectName(QStringLiteral("bbCancel"));
    m_bbExit->setObjectName(QStringLiteral("bbExit"));
    setRunning(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bbCancel);
    buttons->addWidget(m_bbExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_reStage);
    layout->addWidget(m_pbProgress);
    layout->addLayout(buttons);
    resize(460, 200);

    connect(m_bbCancel, &QPushButton::clicked, this, &TfMain::bbCancelClick);
    connect(m_bbExit, &QPushButton::clicked, this, &QDialog::accept);
    connectOrShow();
}

TfMain::~TfMain() = default;

// Reuses an open connection; otherwise calls the opener. Only tolma::Error is caught and shown,
// with false returned; any other exception reaches the caller.
bool TfMain::connectOrShow()
{
    if (m_db)
        return true;
    try {
        m_db = m_connect();
        return true;
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
    }
    return false;
}

// One slot serves both captions. During a run this click arrives through processEvents inside
// update and only sets the flag. Otherwise the flag is cleared first, so a cancel left over from
// an earlier run cannot stop the new one.
void TfMain::bbCancelClick()
{
    if (m_running) {
        m_cancel = true;
        return;
    }
    m_cancel = false;
    setRunning(true);
    runLinkage();
    setRunning(false);
}

void TfMain::runLinkage()
{
    if (!connectOrShow()) {
        m_reStage->setPlainText(QStringLiteral("Нет подключения к базе данных. Связывание не выполнено."));
        return;
    }
    DialogProgress progress(*this);
    QString outcome;
    try {
        LinkageRun(*m_db, progress).run();
        outcome = QStringLiteral("Выполнение завершено!");
    } catch (const Cancelled&) {
        outcome = QStringLiteral("Выполнение прервано пользователем.");
    } catch (const Error& error) {
        outcome = QStringLiteral("Связывание не выполнено, прежние связи сохранены.\n%1\n%2")
                      .arg(error.message(), error.details());
        // The connection may be what failed: the next run opens a new one.
        m_db.reset();
    } catch (const std::exception& error) {
        outcome = QStringLiteral("Связывание не выполнено, прежние связи сохранены.\n%1").arg(QString::fromUtf8(error.what()));
        m_db.reset();
    }
    // Trimming drops the trailing newline when the details are empty: message "X" with no details
    // gives "...\nX\n", shown as "...\nX".
    m_reStage->setPlainText(outcome.trimmed());
    // Range 0–1 at value 0 empties the bar whatever maximum the last stage set.
    m_pbProgress->setRange(0, 1);
    m_pbProgress->setValue(0);
}

void TfMain::setRunning(bool running)
{
    m_running = running;
    m_bbCancel->setText(running ? QStringLiteral("Отмена") : QStringLiteral("Выполнить"));
    m_bbExit->setEnabled(!running);
}

void TfMain::closeEvent(QCloseEvent* event)
{
    // Closing while the run goes on asks it to stop; the window stays until it has.
    if (m_running) {
        m_cancel = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace tolma::personmatch
