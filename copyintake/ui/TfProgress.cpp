/*
 * The progress window for an intake run, with IntakeSteps steps and its own stop question. Its
 * confirm() asks the run's questions through the shared prompter, over this window.
 */
#include "TfProgress.h"

#include "ui/Prompter.h"

namespace tolma::copyintake {

TfProgress::TfProgress(QWidget* parent)
    : StepProgress(parent, QStringLiteral("Ход загрузки копии данных"), IntakeSteps,
                   QStringLiteral("Прервать загрузку копии данных?"))
{
}

bool TfProgress::confirm(const QString& question)
{
    return ui::prompter().confirm(this, question);
}

} // namespace tolma::copyintake
