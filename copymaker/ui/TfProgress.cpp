/*
 * The progress window for a copy run, with CopySteps steps and its own stop question.
 */
#include "TfProgress.h"

namespace tolma::copymaker {

TfProgress::TfProgress(QWidget* parent)
    : StepProgress(parent, QStringLiteral("Ход формирования копии данных"), CopySteps,
                   QStringLiteral("Прервать формирование копии?"))
{
}

} // namespace tolma::copymaker
