/*
 * Shows the additional criteria of one person list kind and turns them into query criteria and a
 * readable criteria text. The constructor builds the basic criteria box and exactly one group
 * chosen by the kind's extra criteria, then sizes the dialog: resizable for error types, otherwise
 * a fixed 380 pixels wide. Each build method fills only the members its kind uses, and criteria()
 * and criteriaText() read only those same members through the same switch, so a kind's build
 * method and its two readers must stay in step. Keys are routed through a key preview to
 * keyPressed().
 */
#include "TfAddParams.h"

#include "CodeFields.h"
#include "CriteriaBox.h"
#include "ErrorTypesBox.h"
#include "lists/core/ErrorTypeChoice.h"

#include "cards/MaskedEdit.h"
#include "data/TdmData.h"
#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry::lists {

namespace {

const QString YearMask = QStringLiteral("!9999;1; ");
const QString CauseCaption = QStringLiteral("Код по МКБ начинается на");

// An empty field gives no year; digits that toInt() cannot read give 0.
std::optional<int> year(const MaskedEdit* field)
{
    const QString digits = field->value().trimmed();
    return digits.isEmpty() ? std::nullopt : std::optional<int>(digits.toInt());
}

// Gives, for example, "Заполнен р. IX формы СЗЛ: Да" for a ticked box.
QString yesNo(const QCheckBox* box) { return box->text() + (box->isChecked() ? QStringLiteral(": Да") : QStringLiteral(": Нет")); }

} // namespace

TfAddParams::TfAddParams(TdmData& data, const PersonListKind& kind, ErrorTypeChoice* errorTypes,
                         KeyboardLayouts& layouts, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_errorTypes(errorTypes), m_codeLayouts(new CodeFieldLayouts(layouts, this))
{
    setObjectName(QStringLiteral("fAddParams"));
    setWindowTitle(data.state().prefixed(QStringLiteral("Дополнительные критерии для включения лиц в список")));

    auto* tools = new QHBoxLayout;
    m_tbShowList = ui::toolButton(this, "tbShowList", QStringLiteral("Перейти к списку"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    tools->addWidget(m_tbShowList);
    tools->addWidget(exit);
    tools->addStretch();
    connect(m_tbShowList, &QToolButton::clicked, this, &TfAddParams::tbShowListClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(criteriaBox(this, QStringLiteral("Базовые критерии"), "reBasicParams", m_reBasicParams));
    using E = PersonExtraCriteria;
    switch (kind.extra) {
    case E::Exposure: layout->addWidget(buildExposure()); break;
    case E::Residence1986: layout->addWidget(buildResidence1986()); break;
    case E::Descendants: layout->addWidget(buildDescendants(data)); break;
    case E::Deceased: layout->addWidget(buildDeceased()); break;
    case E::DiagnosisRange: layout->addWidget(buildDiagnosisRange()); break;
    // Only the error-type group gets stretch 1, so it takes the extra height when the dialog is
    // enlarged.
    case E::ErrorTypes: layout->addWidget(buildErrorTypes(*errorTypes), 1); break;
    case E::None: break;
    }
    if (kind.extra == E::ErrorTypes) {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
        setMinimumSize(738, 546);
    } else {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        // 380 pixels wide, as high as the group needs.
        layout->activate();
        // Uses the height for 380 pixels of width when the layout can give one, otherwise the
        // dialog's own size hint height.
        setFixedSize(380, layout->hasHeightForWidth() ? layout->totalHeightForWidth(380) : sizeHint().height());
    }
    // Every key reaches keyPressed() before the focused widget does.
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

QCheckBox* TfAddParams::checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QWidget* TfAddParams::buildExposure()
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbC3"));
    auto* column = new QVBoxLayout(group);
    // criteria() reads these boxes by position 0, 1 and 2, so the order here fixes which flag each
    // box sets.
    m_sections = {checkBox(group, "chbIsFrag5Filled", QStringLiteral("Заполнен раздел VI формы СЗЛ")),
                  checkBox(group, "chbIsFrag6Filled", QStringLiteral("Заполнен раздел VII формы СЗЛ")),
                  checkBox(group, "chbIsFrag7Filled", QStringLiteral("Заполнен раздел VIII формы СЗЛ"))};
    for (QCheckBox* box : m_sections)
        column->addWidget(box);
    m_sections.first()->setFocus();
    return group;
}

QWidget* TfAddParams::buildResidence1986()
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbC4"));
    m_sections = {checkBox(group, "chbIsFrag8Filled", QStringLiteral("Заполнен р. IX формы СЗЛ"))};
    (new QVBoxLayout(group))->addWidget(m_sections.first());
    m_sections.first()->setFocus();
    return group;
}

QWidget* TfAddParams::buildDescendants(TdmData& data)
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbC5_6"));
    auto* column = new QVBoxLayout(group);
    // The combo lists the dictionary entries in their order; criteria() turns the chosen position
    // into the generation number.
    m_generations = dictionaryChoices(data, QStringLiteral("Поколение"));
    m_cbGeneration = new QComboBox(group);
    m_cbGeneration->setObjectName(QStringLiteral("cbGeneration"));
    for (const DictionaryChoice& generation : m_generations)
        m_cbGeneration->addItem(generation.name);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Поколение"), group));
    row->addWidget(m_cbGeneration, 1);
    column->addLayout(row);
    m_sections = {checkBox(group, "chbIsFrag11Filled", QStringLiteral("Заполнен р. XI формы СЗЛ")),
                  checkBox(group, "chbIsFrag12Filled", QStringLiteral("Заполнен р. XII формы СЗЛ"))};
    for (QCheckBox* box : m_sections)
        column->addWidget(box);
    m_cbGeneration->setFocus();
    return group;
}

QWidget* TfAddParams::buildDeceased()
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbC9"));
    auto* column = new QVBoxLayout(group);
    m_chbUseDiagCode = checkBox(group, "chbUseDiagCode", QStringLiteral("Причина смерти"));
    m_meC9DiagCode = maskedField(group, "meC9DiagCode", IcdCodeMask);
    // The code field is registered with the code field layouts so they can act on it while it is
    // edited.
    m_codeLayouts->watch(m_meC9DiagCode);
    auto* cause = new QHBoxLayout;
    cause->addWidget(new QLabel(CauseCaption, group));
    cause->addWidget(m_meC9DiagCode);
    cause->addStretch();
    m_chbUseDiagYear = checkBox(group, "chbUseDiagYear", QStringLiteral("Год смерти"));
    m_meC9DiagYearLow = maskedField(group, "meC9DiagYearLow", YearMask);
    m_meC9DiagYearHigh = maskedField(group, "meC9DiagYearHigh", YearMask);
    auto* years = new QHBoxLayout;
    years->addWidget(new QLabel(QStringLiteral("c"), group));
    years->addWidget(m_meC9DiagYearLow);
    years->addWidget(new QLabel(QStringLiteral("по"), group));
    years->addWidget(m_meC9DiagYearHigh);
    years->addStretch();
    column->addWidget(m_chbUseDiagCode);
    column->addLayout(cause);
    column->addWidget(m_chbUseDiagYear);
    column->addLayout(years);
    // Each field starts disabled and follows its box from then on: ticking "Год смерти" enables
    // both year fields, clearing it disables them.
    for (auto [box, fields] : {std::pair{m_chbUseDiagCode, QList<QWidget*>{m_meC9DiagCode}},
                               std::pair{m_chbUseDiagYear, QList<QWidget*>{m_meC9DiagYearLow, m_meC9DiagYearHigh}}}) {
        for (QWidget* field : fields) {
            field->setEnabled(false);
            connect(box, &QCheckBox::toggled, field, &QWidget::setEnabled);
        }
    }
    m_chbUseDiagCode->setFocus();
    return group;
}

QWidget* TfAddParams::buildDiagnosisRange()
{
    auto* group = new QGroupBox(m_kind.title, this);
    group->setObjectName(QStringLiteral("gbC12"));
    (new QVBoxLayout(group))
        ->addWidget(codeRangeBox(group, "meC12DiagCodeLow", "meC12DiagCodeHigh", *m_codeLayouts, m_meC12DiagCodeLow,
                                 m_meC12DiagCodeHigh));
    m_meC12DiagCodeLow->setFocus();
    return group;
}

QWidget* TfAddParams::buildErrorTypes(ErrorTypeChoice& errorTypes)
{
    m_gbC13 = new ErrorTypesBox(m_kind.title, "gbC13", errorTypes, this);
    // The show-list button is enabled only while at least one error type is chosen; calling update
    // once sets its state for the initial choice.
    const auto update = [this] { m_tbShowList->setEnabled(m_gbC13->hasChosen()); };
    connect(m_gbC13, &ErrorTypesBox::chosenChanged, this, update);
    update();
    return m_gbC13;
}

void TfAddParams::setBasicText(const QString& text) { setCriteriaBoxText(m_reBasicParams, text); }

void TfAddParams::tbShowListClick()
{
    // The Enter key also comes here, so the enabled check keeps Enter from accepting while the
    // button is disabled.
    if (m_tbShowList->isEnabled())
        accept();
}

AdditionalCriteria TfAddParams::criteria() const
{
    AdditionalCriteria criteria;
    // at() checks the index, so a kind whose section list is shorter than the indices used below
    // fails at run time.
    const auto ticked = [this](int index) { return m_sections.at(index)->isChecked(); };
    switch (m_kind.extra) {
    case PersonExtraCriteria::Exposure:
        criteria.isFrag5Filled = ticked(0);
        criteria.isFrag6Filled = ticked(1);
        criteria.isFrag7Filled = ticked(2);
        break;
    case PersonExtraCriteria::Residence1986:
        criteria.isFrag8Filled = ticked(0);
        break;
    case PersonExtraCriteria::Descendants:
        // The combo's position is 0-based and the generation 1-based: the second entry gives 2,
        // and an empty combo gives 0.
        criteria.generation = m_cbGeneration->currentIndex() + 1;
        criteria.isFrag11Filled = ticked(0);
        criteria.isFrag12Filled = ticked(1);
        break;
    case PersonExtraCriteria::Deceased:
        criteria.useDiagCode = m_chbUseDiagCode->isChecked();
        // Code and years are read whether or not their boxes are ticked; the two use flags say
        // which of them apply.
        criteria.diagCode = m_meC9DiagCode->fieldText().trimmed();
        criteria.useDiagYear = m_chbUseDiagYear->isChecked();
        criteria.diagYearLow = year(m_meC9DiagYearLow);
        criteria.diagYearHigh = year(m_meC9DiagYearHigh);
        break;
    case PersonExtraCriteria::DiagnosisRange:
        criteria.diagCodeLow = m_meC12DiagCodeLow->fieldText().trimmed();
        criteria.diagCodeHigh = m_meC12DiagCodeHigh->fieldText().trimmed();
        break;
    case PersonExtraCriteria::ErrorTypes:
        // Error types come from the shared choice, which must have been passed in for this kind.
        criteria.errorTypes = m_errorTypes->chosenIds();
        break;
    case PersonExtraCriteria::None:
        break;
    }
    return criteria;
}

QString TfAddParams::criteriaText() const
{
    QStringList parts;
    switch (m_kind.extra) {
    case PersonExtraCriteria::Descendants:
        parts << QStringLiteral("Поколение: ") + m_cbGeneration->currentText().trimmed();
        // The generation line falls through to the section lines and all are joined into one line,
        // as in "Поколение: X. Заполнен р. XI формы СЗЛ: Да. Заполнен р. XII формы СЗЛ: Нет.".
        [[fallthrough]];
    case PersonExtraCriteria::Exposure:
    case PersonExtraCriteria::Residence1986:
        for (const QCheckBox* box : m_sections)
            parts << yesNo(box);
        return parts.join(QStringLiteral(". ")) + u'.';
    case PersonExtraCriteria::Deceased: {
        // Only ticked conditions give a line, so with neither box ticked the text is empty.
        QStringList lines;
        if (m_chbUseDiagCode->isChecked())
            lines << m_chbUseDiagCode->text() + QStringLiteral(". ") + CauseCaption + QStringLiteral(": ")
                         + m_meC9DiagCode->fieldText().trimmed() + u'.';
        if (m_chbUseDiagYear->isChecked())
            lines << QStringLiteral("%1: c %2 по %3.")
                         .arg(m_chbUseDiagYear->text(), m_meC9DiagYearLow->fieldText().trimmed(),
                              m_meC9DiagYearHigh->fieldText().trimmed());
        return lines.join(u'\n');
    }
    case PersonExtraCriteria::DiagnosisRange:
        return QStringLiteral("Код диагноза по МКБ: c %1 по %2.")
            .arg(m_meC12DiagCodeLow->fieldText().trimmed(), m_meC12DiagCodeHigh->fieldText().trimmed());
    case PersonExtraCriteria::ErrorTypes:
        // The chosen error types themselves are not listed in the text.
        return QStringLiteral("Список типов ошибок.");
    case PersonExtraCriteria::None:
        break;
    }
    return {};
}

bool TfAddParams::keyPressed(QKeyEvent* event)
{
    // Select-all is handled only by the error-type group; for other kinds, or outside its grids,
    // the key is left to the focused widget.
    if (event->matches(QKeySequence::SelectAll))
        return m_gbC13 && m_gbC13->selectAllInFocusedGrid();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbShowListClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The error-type grids move their own cursor.
        if (qobject_cast<QTableWidget*>(focusWidget()))
            return false;
        // Down moves focus forward and Up backward, as Tab and Shift+Tab would.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}

} // namespace tolma::entry::lists
