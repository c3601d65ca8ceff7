/*
 * Routes every prompt through a replaceable Prompter. prompter() hands out the one given to
 * setPrompter, or a static MessageBoxPrompter while none is set. The box prompter turns each
 * request into a QMessageBox titled with the application name, after evening out the line breaks
 * of its texts.
 */
#include "ui/Prompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>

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
    // Reached only for a value outside the four enumerators; such a box shows no icon.
    return QMessageBox::NoIcon;
}

// Not owned: a replacement must outlive its use, and nullptr brings the real boxes back.
Prompter* current = nullptr;

/// The registry's messages break lines with line feed and carriage return;
/// a label would show each of the two as a break of its own.
QString shownText(const QString& text)
{
    // Alternatives are tried left to right at each position: "a\n\rb" and "a\r\nb" both become
    // "a\nb", a lone "\r" becomes "\n", and a lone "\n" stays.
    static const QRegularExpression lineBreak(QStringLiteral("\n\r|\r\n|\r"));
    return QString(text).replace(lineBreak, QStringLiteral("\n"));
}

} // namespace

void MessageBoxPrompter::inform(QWidget* parent, Icon icon, const QString& text, const QString& details)
{
    QMessageBox box(boxIcon(icon), QApplication::applicationName(), shownText(text), QMessageBox::Ok, parent);
    // Without details the box gets no details button.
    if (!details.isEmpty())
        box.setDetailedText(shownText(details));
    box.exec();
}

bool MessageBoxPrompter::confirm(QWidget* parent, const QString& text)
{
    return QMessageBox::question(parent, QApplication::applicationName(), shownText(text),
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

Prompter::Choice MessageBoxPrompter::choose(QWidget* parent, const QString& text)
{
    const auto button = QMessageBox::question(parent, QApplication::applicationName(), shownText(text),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Any answer other than Yes or No, such as closing the box, counts as Cancel.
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
