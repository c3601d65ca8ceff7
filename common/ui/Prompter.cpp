#include "ui/Prompter.h"

#include <QApplication>
#include <QMessageBox>

namespace tolma::ui {

namespace {

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

Prompter* current = nullptr;

} // namespace

void MessageBoxPrompter::inform(QWidget* parent, Icon icon, const QString& text, const QString& details)
{
    QMessageBox box(boxIcon(icon), QApplication::applicationName(), text, QMessageBox::Ok, parent);
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

bool MessageBoxPrompter::confirm(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

Prompter::Choice MessageBoxPrompter::choose(QWidget* parent, const QString& text)
{
    const auto button = QMessageBox::question(parent, QApplication::applicationName(), text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    return button == QMessageBox::Yes ? Choice::Yes : button == QMessageBox::No ? Choice::No : Choice::Cancel;
}

Prompter& prompter()
{
    static MessageBoxPrompter boxes;
    return current ? *current : boxes;
}

void setPrompter(Prompter* replacement)
{
    current = replacement;
}

} // namespace tolma::ui
