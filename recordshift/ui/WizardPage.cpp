/*
 * Implements the common frame of every wizard page and two helpers the pages use to move on.
 * openNext() hides the page while the next one runs modally, then closes or reshows it according
 * to the context's flags, so a cancel deep in the chain closes every page in turn. attempt() turns
 * tolma::Error into a message box and Cancelled into a silent false.
 */
#include "WizardPage.h"

#include "core/Error.h"
#include "ui/HeaderPanel.h"
#include "ui/ModalRun.h"
#include "ui/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolma::recordshift {

WizardPage::WizardPage(WizardContext& context, const QString& title, const QString& explanation, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_body(new QVBoxLayout),
      m_back(new QPushButton(QStringLiteral("< Назад"), this)),
      m_next(new QPushButton(QStringLiteral("Далее >"), this)),
      m_cancel(new QPushButton(QStringLiteral("Отмена"), this))
{
    setWindowTitle(QStringLiteral("Мастер перераспределения данных"));
    m_back->setObjectName(QStringLiteral("bbBack"));
    m_next->setObjectName(QStringLiteral("bbNext"));
    m_cancel->setObjectName(QStringLiteral("bbCancel"));
    // As the default button, "Далее >" is activated when Enter is pressed in the dialog.
    m_next->setDefault(true);
    auto* header = ui::headerPanel(this, {title, explanation});
    // Only the first QLabel that findChild finds in the header panel is made bold.
    if (auto* titleLabel = header->findChild<QLabel*>()) {
        QFont bold = titleLabel->font();
        bold.setBold(true);
        titleLabel->setFont(bold);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(m_body, 1);
    layout->addLayout(buttons);
    setMinimumWidth(560);
}

void WizardPage::openNext(QDialog& next)
{
    hide();
    ui::runModal(next);
    // The flags are checked only after next has closed, so flags set by next or by the pages it
    // opened decide what happens here.
    if (m_context.leaving())
        reject();
    else
        show();
}

bool WizardPage::attempt(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const Error& error) {
        // Exceptions of any other type are not caught and leave this method.
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
    } catch (const Cancelled&) {
    }
    return false;
}

} // namespace tolma::recordshift
