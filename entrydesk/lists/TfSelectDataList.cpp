#include "TfSelectDataList.h"

#include "PersonBox.h"
#include "lists/core/DataListKinds.h"

#include "data/ProgramState.h"
#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry::lists {

TfSelectDataList::TfSelectDataList(ProgramState& state, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fSelectDataList"));
    setWindowTitle(state.prefixed(QStringLiteral("Выбор списка")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* tools = new QHBoxLayout;
    QToolButton* select = ui::toolButton(this, "tbSelectList", QStringLiteral("Перейти к списку"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    tools->addWidget(select);
    tools->addWidget(exit);
    tools->addStretch();
    connect(select, &QToolButton::clicked, this, &TfSelectDataList::tbSelectListClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* kinds = new QGroupBox(QStringLiteral("Список по данным на лицо "), this);
    kinds->setObjectName(QStringLiteral("rgDataList"));
    auto* kindLayout = new QVBoxLayout(kinds);
    m_rgDataList = new QButtonGroup(this);
    for (const DataListKind& kind : dataListKinds()) {
        auto* item = new QRadioButton(kind.title, kinds);
        item->setObjectName(QStringLiteral("rgDataList%1").arg(kind.number));
        m_rgDataList->addButton(item, kind.number);
        kindLayout->addWidget(item);
    }
    m_rgDataList->button(1)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(personBox(this, m_rePersData));
    layout->addWidget(kinds, 1);
    m_rgDataList->button(1)->setFocus();
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

void TfSelectDataList::setPersonText(const QString& text) { m_rePersData->setPlainText(text); }

int TfSelectDataList::chosenKind() const { return m_rgDataList->checkedId(); }

bool TfSelectDataList::keyPressed(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbSelectListClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

} // namespace tolma::entry::lists
