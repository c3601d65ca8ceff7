/*
 * Implements the first page. On "Далее >" it shows the redistribution warning, connects to the
 * registry if the context has no connection yet, and then runs the organisation page in place of
 * itself. Once the organisation page ends, this page closes, whatever the organisation page
 * returned.
 */
#include "TfWelcome.h"

#include "TfOrganizations.h"

#include "RegistryOpen.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QPushButton>

namespace tolma::recordshift {

namespace {

const QString Warning = QStringLiteral(
    "  ВНИМАНИЕ!\n\r  В случае изменения признаков редактирования форм СОЗ и СПС, а также в случае «отнесения» группы "
    "зарегистрированных лиц к организации или к региональному сегменту (ведомственному подрегистру) с помощью Мастера, "
    "следует сформировать дистрибутив для соответствующей организации и убедиться, что ответственные специалисты в "
    "организации «перешли» на использование нового дистрибутива.\n\r  В противном случае, в дальнейшем возможны потери "
    "или дублирование части накопленной информации после загрузки в региональном сегменте (ведомственном подрегистре) "
    "новых копий данных из организации.");

} // namespace

TfWelcome::TfWelcome(WizardContext& context, QWidget* parent)
    : WizardPage(context, QStringLiteral("Мастер перераспределения данных"),
                 QStringLiteral("Мастер позволяет перераспределить работу по ведению КВИЛ между организациями в зоне "
                                "ответственности регионального сегмента или ведомственного подрегистра."),
                 parent)
{
    setObjectName(QStringLiteral("fWelcome"));
    // Back is disabled because this is the first page and there is nothing to return to.
    backButton()->setEnabled(false);
    connect(nextButton(), &QPushButton::clicked, this, &TfWelcome::bbNextClick);
    connect(cancelButton(), &QPushButton::clicked, this, &QDialog::reject);
}

void TfWelcome::bbNextClick()
{
    // The warning is shown on every click of "Далее >", before any connection is attempted.
    ui::prompter().inform(this, ui::Prompter::Icon::Warning, Warning);
    // The || short-circuits, so an existing connection is reused. Otherwise the opened registry is
    // kept in the context for the later pages. A failure is shown by attempt() and leaves the page
    // open.
    const bool connected = m_context.db || attempt([this] { m_context.db = schema::openRegistry(m_context.source); });
    if (!connected)
        return;
    std::unique_ptr<TfOrganizations> organisations;
    if (!attempt([&] { organisations = std::make_unique<TfOrganizations>(m_context, this); }))
        return;
    // runModal blocks until the organisation page closes. Unlike openNext(), reject then ends the
    // welcome page instead of showing it again.
    hide();
    ui::runModal(*organisations);
    reject();
}

} // namespace tolma::recordshift
