/*
 * Builds ICD code fields: masked edits, a group holding a low and high code range, and an event
 * filter that switches the keyboard layout as a watched field gains or loses the focus.
 */
#include "CodeFields.h"

#include "cards/MaskedEdit.h"
#include "shell/KeyboardLayouts.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace tolma::entry::lists {

const QString IcdCodeMask = QStringLiteral("!>l99c9;1; ");

void CodeFieldLayouts::watch(QWidget* field) { field->installEventFilter(this); }

bool CodeFieldLayouts::eventFilter(QObject* watched, QEvent* event)
{
    // The filter never consumes an event; it only switches the layout and then defers to the base
    // class.
    if (event->type() == QEvent::FocusIn)
        m_layouts.activate(KeyboardLayout::English);
    else if (event->type() == QEvent::FocusOut)
        m_layouts.activate(KeyboardLayout::Russian);
    return QObject::eventFilter(watched, event);
}

MaskedEdit* maskedField(QWidget* parent, const char* name, const QString& mask)
{
    // The name is passed to MaskedEdit's constructor, and the same mask is applied to both range
    // fields.
    auto* field = new MaskedEdit(QString::fromLatin1(name), parent);
    field->setEditMask(mask);
    return field;
}

QGroupBox* codeRangeBox(QWidget* parent, const char* lowName, const char* highName, CodeFieldLayouts& layouts,
                        MaskedEdit*& low, MaskedEdit*& high)
{
    auto* codes = new QGroupBox(QStringLiteral("Код диагноза по МКБ"), parent);
    auto* row = new QHBoxLayout(codes);
    low = maskedField(codes, lowName, IcdCodeMask);
    high = maskedField(codes, highName, IcdCodeMask);
    // Each field is watched for layout switching and placed after its label; low and high are set
    // before the group is returned.
    for (auto [label, field] : {std::pair{"c", low}, std::pair{"по", high}}) {
        layouts.watch(field);
        row->addWidget(new QLabel(QString::fromUtf8(label), codes));
        row->addWidget(field);
    }
    // The stretch keeps the labels and fields packed to the left.
    row->addStretch();
    return codes;
}

} // namespace tolma::entry::lists
