/*
 * Builds a modal choice among numbered list kinds: a tool bar whose Enter button accepts and whose
 * Escape button rejects, and a group of radio buttons. The button-group ids are the items'
 * numbers, so chosenKind() returns the number of the checked item rather than its position.
 * Subclasses construct it, may insert their own widget between the tool bar and the kinds, and
 * read the chosen number once the dialog is accepted. Key presses reach keyPressed through
 * ui::KeyPreview, where Enter and Escape act like the two buttons.
 */
#include "ListChoiceDialog.h"

#include "data/ProgramState.h"
#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry::lists {

ListChoiceDialog::ListChoiceDialog(ProgramState& state, const char* windowName, const QString& caption,
                                   const char* groupName, const QString& groupCaption, const QList<Item>& items,
                                   QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(windowName));
    setWindowTitle(state.prefixed(caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* tools = new QHBoxLayout;
    QToolButton* select = ui::toolButton(this, "tbSelectList", QStringLiteral("Перейти к списку"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    tools->addWidget(select);
    tools->addWidget(exit);
    tools->addStretch();
    connect(select, &QToolButton::clicked, this, &ListChoiceDialog::tbSelectListClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* kinds = new QGroupBox(groupCaption, this);
    kinds->setObjectName(QString::fromLatin1(groupName));
    auto* kindLayout = new QVBoxLayout(kinds);
    m_kinds = new QButtonGroup(this);
    for (const Item& item : items) {
        auto* button = new QRadioButton(item.title, kinds);
        // Each button's object name is the group name followed by the item's number, for example
        // group "rgKind" with item 3 gives "rgKind3".
        button->setObjectName(QString::fromLatin1(groupName) + QString::number(item.number));
        m_kinds->addButton(button, item.number);
        kindLayout->addWidget(button);
    }
    // @p items must not be empty: the first button is checked and focused, so a kind is always
    // chosen.
    m_kinds->buttons().first()->setChecked(true);

    m_layout = new QVBoxLayout(this);
    m_layout->addLayout(tools);
    m_layout->addWidget(kinds, 1);
    m_kinds->buttons().first()->setFocus();
    // Returning true from keyPressed consumes the key; other keys go on to the focused widget.
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

// Index 1 comes right after the tool bar layout, so the widget ends up above the kinds group.
void ListChoiceDialog::addAboveKinds(QWidget* widget) { m_layout->insertWidget(1, widget); }

int ListChoiceDialog::chosenKind() const { return m_kinds->checkedId(); }

bool ListChoiceDialog::keyPressed(QKeyEvent* event)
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
