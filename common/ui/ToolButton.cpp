/*
 * Builds a tool button that shows only its text, with an object name taken from a Latin-1 name and
 * the hint as its tooltip.
 */
#include "ToolButton.h"

#include <QToolButton>

namespace tolma::ui {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace tolma::ui
