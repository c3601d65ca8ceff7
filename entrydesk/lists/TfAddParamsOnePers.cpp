/*
 * Shows the additional criteria for one person's data list: the person's text, then either an
 * error-type group or an ICD code range, chosen by the kind. The error-type path makes the dialog
 * resizable and keeps the show-list button enabled only while a type is chosen; the code-range
 * path gives a dialog held at its layout size. criteria() reads the code range only for
 * diagnosis-range kinds and the error types otherwise, and criteriaText() builds its range text
 * from criteria(), so the shown text matches what the query gets.
 */
#include "TfAddParamsOnePers.h"

#include "CodeFields.h"
#include "ErrorTypesBox.h"
#include "PersonBox.h"
#include "lists/core/ErrorTypeChoice.h"

#include "cards/MaskedEdit.h"
#include "data/ProgramState.h"
#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry::lists {

TfAddParamsOnePers::TfAddParamsOnePers(ProgramState& state, const DataListKind& kind, ErrorTypeChoice* errorTypes,
                                       KeyboardLayouts& layouts, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_errorTypes(errorTypes)
{
    setObjectName(QStringLiteral("fAddParamsOnePers"));
    setWindowTitle(state.prefixed(QStringLiteral("Дополнительные критерии отбора данных")));

    auto* tools = new QHBoxLayout;
    m_tbShowList = ui::toolButton(this, "tbShowList", QStringLiteral("Перейти к списку"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    tools->addWidget(m_tbShowList);
    tools->addWidget(exit);
    tools->addStretch();
    connect(m_tbShowList, &QToolButton::clicked, this, &TfAddParamsOnePers::tbShowListClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    // personBox() returns the group and sets m_rePersData, which setPersonText() later fills.
    layout->addWidget(personBox(this, m_rePersData));
    if (kind.extra == ExtraCriteria::ErrorTypes) {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        // The error-type group and the error-type choice are used only on this path, so the choice
        // must be given for error-type kinds.
        m_gbCi = new ErrorTypesBox(kind.title, "gbCi", *errorTypes, this);
        const auto update = [this] { m_tbShowList->setEnabled(m_gbCi->hasChosen()); };
        connect(m_gbCi, &ErrorTypesBox::chosenChanged, this, update);
        // Called once so that the button starts disabled when nothing is chosen yet.
        update();
        layout->addWidget(m_gbCi, 1);
        setMinimumSize(738, 571);
    } else {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        layout->addWidget(buildDiagnosisRange(layouts));
        setMinimumSize(676, 265);
        // The fixed size constraint keeps the dialog at its layout's size hint, so it cannot be
        // resized by hand.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        // The low code field exists here because buildDiagnosisRange() filled it through
        // codeRangeBox.
        m_meCeDiagCodeLow->setFocus();
    }
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

QWidget* TfAddParamsOnePers::buildDiagnosisRange(KeyboardLayouts& layouts)
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbCe"));
    // The layouts object is parented to the dialog, which deletes it; it serves only this range's
    // two fields.
    auto* switcher = new CodeFieldLayouts(layouts, this);
    (new QVBoxLayout(group))
        ->addWidget(codeRangeBox(group, "meCeDiagCodeLow", "meCeDiagCodeHigh", *switcher, m_meCeDiagCodeLow,
                                 m_meCeDiagCodeHigh));
    return group;
}

void TfAddParamsOnePers::setPersonText(const QString& text) { m_rePersData->setPlainText(text); }

void TfAddParamsOnePers::tbShowListClick()
{
    // Enter reaches this slot too, so the check keeps Enter from accepting while no error type is
    // chosen.
    if (m_tbShowList->isEnabled())
        accept();
}

DataListCriteria TfAddParamsOnePers::criteria() const
{
    DataListCriteria criteria;
    if (m_kind.extra == ExtraCriteria::DiagnosisRange) {
        criteria.lowCode = m_meCeDiagCodeLow->fieldText().trimmed();
        criteria.highCode = m_meCeDiagCodeHigh->fieldText().trimmed();
    } else if (m_errorTypes) {
        criteria.errorTypes = m_errorTypes->chosenIds();
    }
    return criteria;
}

QString TfAddParamsOnePers::criteriaText() const
{
    if (m_kind.extra == ExtraCriteria::ErrorTypes)
        return QStringLiteral("Список типов ошибок.");
    const DataListCriteria chosen = criteria();
    // Empty code fields leave empty gaps in the text, as in "Код диагноза по МКБ: c  по .".
    return QStringLiteral("Код диагноза по МКБ: c %1 по %2.").arg(chosen.lowCode, chosen.highCode);
}

bool TfAddParamsOnePers::keyPressed(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll))
        return m_gbCi && m_gbCi->selectAllInFocusedGrid();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbShowListClick();
        return true;
    case Qt::Key_Escape:
        reject();
        // Arrow keys are not handled here, so they stay with the focused field or grid.
        return true;
    default:
        return false;
    }
}

} // namespace tolma::entry::lists
