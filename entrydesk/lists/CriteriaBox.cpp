/*
 * Makes read-only criteria text boxes whose height follows the number of lines they show.
 */
#include "CriteriaBox.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tolma::entry::lists {

QGroupBox* criteriaBox(QWidget* parent, const QString& caption, const char* name, QPlainTextEdit*& text)
{
    auto* box = new QGroupBox(caption, parent);
    text = new QPlainTextEdit(box);
    text->setObjectName(QString::fromLatin1(name));
    text->setReadOnly(true);
    // With no focus, tabbing skips the box.
    text->setFocusPolicy(Qt::NoFocus);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Empty text at creation sizes the box for one line.
    setCriteriaBoxText(text, {});
    (new QVBoxLayout(box))->addWidget(text);
    return box;
}

void setCriteriaBoxText(QPlainTextEdit* box, const QString& text)
{
    box->setPlainText(text);
    // "a\nb" counts 2 lines, so the box is 4 line spacings high; empty text counts as 1.
    const int lines = text.isEmpty() ? 1 : int(text.count(u'\n')) + 1;
    box->setFixedHeight(box->fontMetrics().lineSpacing() * (lines + 2));
}

} // namespace tolma::entry::lists
