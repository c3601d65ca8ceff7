/*
 * Counts the organisation's persons while a wait window shows, then offers to build the
 * distribution or to go back. When Next is pressed with building chosen, the page hides, asks for
 * a password, and builds under a progress window. On success it opens TfAboutDistr with the result
 * folder. A build error is shown and cancels the wizard.
 */
#include "TfDistribConfirm.h"

#include "Distribution.h"
#include "PasswordDialog.h"
#include "TfAboutDistr.h"
#include "TfMessage.h"

#include "core/Error.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolma::recordshift {

TfDistribConfirm::TfDistribConfirm(WizardContext& context, QWidget* parent)
    : WizardPage(context, QStringLiteral("Выбор дальнейшего действия"),
                 QStringLiteral("Выберите выполнение формирования дистрибутива ТОЛМА для организации или продолжение "
                                "формирования списков лиц."),
                 parent),
      m_group(new QGroupBox(QStringLiteral("Дальнейшее действие"), this)),
      m_build(new QRadioButton(QStringLiteral("Формирование дистрибутива"), m_group)),
      m_back(new QRadioButton(QStringLiteral("Переход на шаг выбора организации"), m_group))
{
    setObjectName(QStringLiteral("fDistribConfirm"));
    m_group->setObjectName(QStringLiteral("rgAction"));
    m_build->setObjectName(QStringLiteral("rbBuild"));
    m_back->setObjectName(QStringLiteral("rbBack"));
    auto* layout = new QVBoxLayout(m_group);
    layout->addWidget(m_build);
    layout->addWidget(m_back);
    body()->addWidget(m_group);
    qint64 persons = 0;
    {
        TfMessage wait(QStringLiteral("Выполнется построение списка лиц по учреждению..."), 0, parent);
        persons = OrganisationTable(*context.db).personCount(context.organisation.id);
    }
    // With zero persons only "back" is checked and the group is disabled, so Next can only go
    // back.
    m_build->setChecked(persons > 0);
    m_back->setChecked(persons == 0);
    m_group->setEnabled(persons > 0);
    connect(nextButton(), &QPushButton::clicked, this, &TfDistribConfirm::bbNextClick);
    connect(backButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelButton(), &QPushButton::clicked, this, [this] {
        m_context.cancel = true;
        reject();
    });
}

void TfDistribConfirm::bbNextClick()
{
    if (m_back->isChecked()) {
        // Unlike the Back button, which rejects with the flags unchanged, this path clears carryOn
        // first.
        m_context.carryOn = false;
        reject();
        return;
    }
    buildDistribution();
}

void TfDistribConfirm::buildDistribution()
{
    hide();
    PasswordDialog password(this);
    // If the password is cancelled, the page reappears and nothing is built.
    if (ui::runModal(password) != QDialog::Accepted) {
        show();
        return;
    }
    DistributionResult result;
    try {
        // The wait window gets DistributionSteps as its bar range and is passed as the progress
        // sink. Because it is scoped inside try, it closes before the error message or the next
        // page.
        TfMessage wait(QStringLiteral("Выполняется формирование дистрибутива.\nЭто может занять длительное время..."),
                       DistributionSteps, this);
        result = recordshift::buildDistribution(
            {m_context.source, m_context.organisation.id, m_context.documentsFolder, m_context.programDir, password.password()},
            wait);
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error,
                              QStringLiteral("ОШИБКА ПРИ ФОРМИРОВАНИИ ДИСТРИБУТИВА\n") + error.message(), error.details());
        // A build failure cancels the whole wizard, not only this page.
        m_context.cancel = true;
        reject();
        return;
    }
    // result.folder is the path the final page reports.
    TfAboutDistr about(m_context, result.folder, this);
    openNext(about);
}

} // namespace tolma::recordshift
