/*
 * A progress dialog driven by a run in the window's own thread. showStage and stepOn update the
 * label and bar and pump pending events. Closing the window only raises a flag, which the next
 * stepOn turns into a stop question.
 */
#include "ui/StepProgress.h"

#include "ui/Prompter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolma::ui {

StepProgress::StepProgress(QWidget* parent, const QString& title, int steps, QString stopQuestion)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_stopQuestion(std::move(stopQuestion)),
      m_stage(new QLabel(this)),
      m_bar(new QProgressBar(this))
{
    auto* cancel = new QPushButton(QStringLiteral("Прервать"), this);
    setWindowTitle(title);
    m_stage->setObjectName(QStringLiteral("Label1"));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    cancel->setObjectName(QStringLiteral("bbCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stage);
    layout->addWidget(m_bar);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    m_bar->setRange(0, steps);
    m_bar->setValue(0);
    // close() runs closeEvent, so the button and the close box take the same path.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void StepProgress::closeEvent(QCloseEvent* event)
{
    // Only recorded here; the run keeps going until its next stepOn.
    m_cancelAsked = true;
    QDialog::closeEvent(event);
}

void StepProgress::showStage(const QString& text)
{
    m_stage->setText(text + QStringLiteral("..."));
    keepAlive();
}

bool StepProgress::stepOn()
{
    m_bar->setValue(m_bar->value() + 1);
    keepAlive();
    if (!m_cancelAsked)
        return true;
    // Closing hid the window, so it is shown again to be the parent of the question.
    show();
    if (prompter().confirm(this, m_stopQuestion))
        return false;
    // The user declined, so a later close asks again.
    m_cancelAsked = false;
    return true;
}

void StepProgress::showError(const QString& text)
{
    prompter().inform(this, Prompter::Icon::Error, text);
}

void StepProgress::keepAlive()
{
    // Handles pending repaints and clicks, including a close that sets the flag.
    QApplication::processEvents();
}

} // namespace tolma::ui
