/*
 * Builds the "Лицо" group around a read-only, unfocusable text, hands the text back through the
 * reference argument and sizes it to five line spacings of its font.
 */
#include "PersonBox.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tolma::entry::lists {

QGroupBox* personBox(QWidget* parent, QPlainTextEdit*& text)
{
    auto* box = new QGroupBox(QStringLiteral("Лицо"), parent);
    text = new QPlainTextEdit(box);
    text->setObjectName(QStringLiteral("rePersData"));
    text->setReadOnly(true);
    // The text is never a tab stop, so focus stays with the window's own fields.
    text->setFocusPolicy(Qt::NoFocus);
    // Three lines of the person and a little air.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 5);
    (new QVBoxLayout(box))->addWidget(text);
    return box;
}

} // namespace tolma::entry::lists
