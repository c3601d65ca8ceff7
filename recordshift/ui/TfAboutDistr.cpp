/*
 * Reports the folder the distribution was written to, then either returns to the organisation
 * choice or leaves. Next is tied to the checkbox; it sets backToOrganisations and accepts. Exit
 * sets cancel and rejects. Back is hidden.
 */
#include "TfAboutDistr.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolma::recordshift {

TfAboutDistr::TfAboutDistr(WizardContext& context, const QString& folder, QWidget* parent)
    : WizardPage(context, QStringLiteral("Дистрибутив сформирован"),
                 QStringLiteral("Сформированный дистрибутив находится в директории\n") + folder, parent)
{
    setObjectName(QStringLiteral("fAboutDistr"));
    auto* back = new QCheckBox(QStringLiteral("Переход на шаг выбора организации"), this);
    back->setObjectName(QStringLiteral("chbBack"));
    back->setChecked(true);
    body()->addWidget(back);
    backButton()->hide();
    cancelButton()->setText(QStringLiteral("Выход"));
    // Unchecking the box disables Next, which leaves Exit as the only way out.
    connect(back, &QCheckBox::toggled, nextButton(), &QWidget::setEnabled);
    connect(nextButton(), &QPushButton::clicked, this, [this] {
        // The flag is set before accept, so the caller sees it once the modal run returns.
        m_context.backToOrganisations = true;
        accept();
    });
    connect(cancelButton(), &QPushButton::clicked, this, [this] {
        m_context.cancel = true;
        reject();
    });
}

} // namespace tolma::recordshift
