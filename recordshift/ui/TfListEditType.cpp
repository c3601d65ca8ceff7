/*
 * Lets the user choose between searching for persons automatically and editing the list by hand.
 * On Next, attempt constructs the chosen page, TfSearchParams or TfEditList, and it is opened only
 * if construction succeeded. Back rejects; Cancel sets the context's cancel flag first.
 */
#include "TfListEditType.h"

#include "TfEditList.h"
#include "TfSearchParams.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace tolma::recordshift {

TfListEditType::TfListEditType(WizardContext& context, QWidget* parent)
    : WizardPage(context, QStringLiteral("Выбор варианта редактирования списка лиц"),
                 QStringLiteral("Выберите  вариант редактирования списка лиц, относящихся к организации: автоматический "
                                "поиск и добавление лиц к списку, или добавление/удаление лиц из списка \"вручную\"."),
                 parent),
      m_search(new QRadioButton(QStringLiteral("Автоматический поиск и добавление лиц в список"))),
      m_byHand(new QRadioButton(QStringLiteral("Добавление или удаление лиц из списка вручную")))
{
    setObjectName(QStringLiteral("fListEditType"));
    m_search->setObjectName(QStringLiteral("rbSearch"));
    m_byHand->setObjectName(QStringLiteral("rbByHand"));
    auto* group = new QGroupBox(QStringLiteral("Редактирование списка"), this);
    group->setObjectName(QStringLiteral("rgEditType"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_search);
    layout->addWidget(m_byHand);
    // Search is the default choice.
    m_search->setChecked(true);
    body()->addWidget(group);
    connect(nextButton(), &QPushButton::clicked, this, &TfListEditType::bbNextClick);
    connect(backButton(), &QPushButton::clicked, this, &QDialog::reject);
    connect(cancelButton(), &QPushButton::clicked, this, [this] {
        m_context.cancel = true;
        reject();
    });
}

void TfListEditType::bbNextClick()
{
    // One QDialog pointer holds either page type, and the page is destroyed when this method
    // returns.
    std::unique_ptr<QDialog> next;
    const bool ready = attempt([&] {
        if (m_search->isChecked())
            next = std::make_unique<TfSearchParams>(m_context, this);
        else
            next = std::make_unique<TfEditList>(m_context, this);
    });
    // When a constructor throws, for example TfEditList failing to read its lists, nothing opens
    // and this page stays.
    if (ready)
        openNext(*next);
}

} // namespace tolma::recordshift
