#include "CardRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace tolma::entry {

CardRadioGroup::CardRadioGroup(const QString& objectName, const QString& caption, const QStringList& items,
                               int columns, QWidget* parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(objectName);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setVerticalSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(objectName + QString::number(i));
        m_buttons->addButton(button, i);
        layout->addWidget(button, i / columns, i % columns);
    }
    // Sections and the first-control rule focus the group itself; its first item takes it.
    if (!m_buttons->buttons().isEmpty())
        setFocusProxy(m_buttons->buttons().first());
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT itemIndexChanged();
    });
}

int CardRadioGroup::itemIndex() const { return m_buttons->checkedId(); }

void CardRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* button = m_buttons->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked unless it lets go for a moment.
    m_buttons->setExclusive(false);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setChecked(false);
    m_buttons->setExclusive(true);
    Q_EMIT itemIndexChanged();
}

} // namespace tolma::entry
