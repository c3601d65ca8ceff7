/*
 * Collects the base criteria for building a person list. Each criterion row is a check box that
 * enables its controls. criteria() and criteriaText() read only the ticked rows: the first into a
 * BaseCriteria, the second into caption lines for display. The organisation and category combos
 * are filled in the same order as m_organisations and m_categories, so a combo's index picks the
 * matching choice. The build button is enabled while at least one box is ticked. Enter follows it,
 * Escape rejects, Up and Down move focus, and each showing switches the keyboard layout to
 * Russian.
 */
#include "TfSearchParams.h"

#include "cards/MaskedEdit.h"
#include "data/TdmData.h"
#include "shell/KeyboardLayouts.h"
#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"
#include "ui/UpperCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace tolma::entry::lists {

namespace {

// The same captions label the fields and head the parts of criteriaText, so the display matches
// the dialog.
const QString OkpoCaption = QStringLiteral("Код ОКПО");
const QString AddOkpoCaption = QStringLiteral("Доп. код");
const QString OblastCaption = QStringLiteral("Область");
const QString AreaCaption = QStringLiteral("Район");
const QString PlaceCaption = QStringLiteral("Населён. пункт");

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

QLabel* label(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

/// The digits a code field holds; none gives no value.
std::optional<qint64> code(const MaskedEdit* field)
{
    const QString digits = field->value().trimmed();
    // An all-blank field trims to empty and gives no value. QString::toLongLong returns 0 on text
    // it cannot read.
    return digits.isEmpty() ? std::nullopt : std::optional<qint64>(digits.toLongLong());
}

std::optional<int> shortCode(const MaskedEdit* field)
{
    const std::optional<qint64> value = code(field);
    // The value is narrowed to int. For example, the largest 8-digit code, 99999999, still fits.
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

} // namespace

TfSearchParams::TfSearchParams(TdmData& data, KeyboardLayouts& layouts, QWidget* parent)
    : QDialog(parent),
      m_layouts(layouts),
      m_organisations(organisationChoices(data)),
      m_categories(dictionaryChoices(data, QStringLiteral("Категория учёта")))
{
    setObjectName(QStringLiteral("fSearchParams"));
    setWindowTitle(data.state().prefixed(QStringLiteral("Базовые критерии для включения лиц в список")));
    // The window gets a title and a close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* tools = new QHBoxLayout;
    m_tbGetList = ui::toolButton(this, "tbGetList", QStringLiteral("Построить список"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    tools->addWidget(m_tbGetList);
    tools->addWidget(exit);
    tools->addStretch();
    connect(m_tbGetList, &QToolButton::clicked, this, &TfSearchParams::tbGetListClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);

    // The names are taken in list order, which is what lets criteria() index m_organisations and
    // m_categories by combo position.
    QStringList organisations;
    for (const OrganisationChoice& choice : m_organisations)
        organisations << choice.name;
    QStringList categories;
    for (const DictionaryChoice& choice : m_categories)
        categories << choice.name;
    m_cbOrg = comboBox(this, "cbOrg", organisations);
    m_meOKPO = codeField("meOKPO", QStringLiteral("!99999999;1; "));
    m_meAddOKPO = codeField("meAddOKPO", QStringLiteral("!999999;1; "));
    m_cbKVILCategory = comboBox(this, "cbKVILCategory", categories);
    m_cbSex = comboBox(this, "cbSex", {QStringLiteral("Мужской"), QStringLiteral("Женский")});
    m_cbAgeGroup = comboBox(this, "cbAgeGroup",
                            {QStringLiteral("Дети (до 14 лет включительно)"), QStringLiteral("Подростки (15-17 лет включительно)"),
                             QStringLiteral("Взрослые (18 лет и старше)")});
    // The place fields start out holding "%", are limited to 25 characters and are kept in upper
    // case.
    m_meLastOblast = placeField("meLastOblast");
    m_meLastArea = placeField("meLastArea");
    m_meLastPlace = placeField("meLastPlace");
    m_meLastTERSON = codeField("meLastTERSON", QStringLiteral("!9999999999999;1; "));
    m_meLastOKTMO = codeField("meLastOKTMO", QStringLiteral("!99999999999;1; "));
    m_cbStatus = comboBox(this, "cbStatus",
                          {QStringLiteral("Состоит на учёте"), QStringLiteral("Выбыл"), QStringLiteral("Исключён из регистра"),
                           QStringLiteral("Умер")});

    auto* grid = new QGridLayout;
    m_chbOrg = criterion(grid, "chbOrg", QStringLiteral("Организация"), {m_cbOrg});
    m_chbOKPO = criterion(grid, "chbOKPO", QStringLiteral("ОКПО"),
                          {label(this, OkpoCaption), m_meOKPO, label(this, AddOkpoCaption), m_meAddOKPO});
    m_chbKVILCategory = criterion(grid, "chbKVILCategory", QStringLiteral("Категория КВИЛ"), {m_cbKVILCategory});
    m_chbSex = criterion(grid, "chbSex", QStringLiteral("Пол"), {m_cbSex});
    m_chbAgeGroup = criterion(grid, "chbAgeGroup", QStringLiteral("Возраст"), {m_cbAgeGroup});
    m_chbPlaceName = criterion(grid, "chbPlaceName", QStringLiteral("Населённый пункт"),
                               {label(this, OblastCaption), m_meLastOblast, label(this, AreaCaption), m_meLastArea,
                                label(this, PlaceCaption), m_meLastPlace});
    m_chbLastTERSON = criterion(grid, "chbLastTERSON", QStringLiteral("Код ТЕРСОН"), {m_meLastTERSON});
    m_chbLastOKTMO = criterion(grid, "chbLastOKTMO", QStringLiteral("Код ОКТМО"), {m_meLastOKTMO});
    m_chbStatus = criterion(grid, "chbStatus", QStringLiteral("Статус"), {m_cbStatus});
    // This box is ticked at start through toggled. That enables its three fields and turns the
    // build button on before the dialog first shows.
    m_chbPlaceName->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(grid);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_chbOrg->setFocus();
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
}

QCheckBox* TfSearchParams::criterion(QGridLayout* grid, const char* name, const QString& caption,
                                     const QList<QWidget*>& controls)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout;
    for (QWidget* control : controls) {
        row->addWidget(control);
        // Each control starts disabled and afterwards follows its box's checked state.
        control->setEnabled(false);
        connect(box, &QCheckBox::toggled, control, &QWidget::setEnabled);
    }
    row->addStretch();
    // The row number is the count of boxes added so far, so rows go in call order: organisation is
    // row 0 and status is row 8.
    grid->addWidget(box, int(m_boxes.size()), 0);
    grid->addLayout(row, int(m_boxes.size()), 1);
    connect(box, &QCheckBox::toggled, this, &TfSearchParams::updateGetList);
    m_boxes << box;
    // The build button must already exist, because each criterion updates it. The constructor
    // creates it before the first call.
    updateGetList();
    return box;
}

MaskedEdit* TfSearchParams::codeField(const char* name, const QString& mask)
{
    auto* field = new MaskedEdit(QString::fromLatin1(name), this);
    field->setEditMask(mask);
    return field;
}

QLineEdit* TfSearchParams::placeField(const char* name)
{
    auto* field = new MaskedEdit(QString::fromLatin1(name), this);
    field->setMaxLength(25);
    field->setText(QStringLiteral("%"));
    ui::keepUpperCase(field);
    return field;
}

void TfSearchParams::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The layout switches after the base event, on every showing and not only the first.
    m_layouts.activate(KeyboardLayout::Russian);
}

void TfSearchParams::updateGetList()
{
    bool any = false;
    for (const QCheckBox* box : m_boxes)
        any |= box->isChecked();
    m_tbGetList->setEnabled(any);
}

void TfSearchParams::tbGetListClick()
{
    // Enter calls this slot directly, and this check keeps it from accepting while no box is
    // ticked.
    if (m_tbGetList->isEnabled())
        accept();
}

BaseCriteria TfSearchParams::criteria() const
{
    BaseCriteria criteria;
    // A ticked box with an empty combo (index -1) adds no organisation criterion.
    if (m_chbOrg->isChecked() && m_cbOrg->currentIndex() >= 0) {
        const OrganisationChoice& chosen = m_organisations.at(m_cbOrg->currentIndex());
        criteria.organisation = std::pair{chosen.centre, chosen.organisation};
    }
    if (m_chbOKPO->isChecked()) {
        // useOkpo is set even when both fields are blank; the codes then stay empty.
        criteria.useOkpo = true;
        criteria.okpo = shortCode(m_meOKPO);
        criteria.additionalOkpo = shortCode(m_meAddOKPO);
    }
    if (m_chbKVILCategory->isChecked() && m_cbKVILCategory->currentIndex() >= 0)
        criteria.category = m_categories.at(m_cbKVILCategory->currentIndex()).id;
    if (m_chbSex->isChecked())
        criteria.sex = m_cbSex->currentIndex() + 1;
    if (m_chbAgeGroup->isChecked())
        criteria.ageGroup = m_cbAgeGroup->currentIndex() + 1;
    if (m_chbPlaceName->isChecked()) {
        criteria.usePlace = true;
        // The place texts go in as typed, "%" included, using text() rather than the masked value.
        criteria.oblast = m_meLastOblast->text();
        criteria.area = m_meLastArea->text();
        criteria.place = m_meLastPlace->text();
    }
    if (m_chbLastTERSON->isChecked()) {
        criteria.useTerson = true;
        criteria.terson = code(m_meLastTERSON);
    }
    if (m_chbLastOKTMO->isChecked()) {
        criteria.useOktmo = true;
        criteria.oktmo = code(m_meLastOKTMO);
    }
    if (m_chbStatus->isChecked())
        criteria.status = m_cbStatus->currentIndex();
    return criteria;
}

QString TfSearchParams::criteriaText() const
{
    const auto shown = [](const QCheckBox* box, const QString& value) {
        // For example, a ticked sex box gives "Пол: Мужской.".
        return box->text() + QStringLiteral(": ") + value + u'.';
    };
    const auto part = [](const QString& caption, const QString& value) {
        return caption + QStringLiteral(": ") + value;
    };
    QStringList lines;
    if (m_chbOrg->isChecked())
        lines << shown(m_chbOrg, m_cbOrg->currentText());
    if (m_chbOKPO->isChecked())
        lines << m_chbOKPO->text() + QStringLiteral(". ") + part(OkpoCaption, m_meOKPO->value().trimmed())
                     + QStringLiteral(". ") + part(AddOkpoCaption, m_meAddOKPO->value().trimmed()) + u'.';
    if (m_chbKVILCategory->isChecked())
        lines << shown(m_chbKVILCategory, m_cbKVILCategory->currentText());
    if (m_chbSex->isChecked())
        lines << shown(m_chbSex, m_cbSex->currentText());
    if (m_chbAgeGroup->isChecked())
        lines << shown(m_chbAgeGroup, m_cbAgeGroup->currentText());
    if (m_chbPlaceName->isChecked())
        lines << QStringList{m_chbPlaceName->text(), part(OblastCaption, m_meLastOblast->text()),
                             part(AreaCaption, m_meLastArea->text()), part(PlaceCaption, m_meLastPlace->text())}
                         .join(QStringLiteral(". "))
                     + u'.';
    if (m_chbLastTERSON->isChecked())
        lines << shown(m_chbLastTERSON, m_meLastTERSON->value().trimmed());
    if (m_chbLastOKTMO->isChecked())
        lines << shown(m_chbLastOKTMO, m_meLastOKTMO->value().trimmed());
    if (m_chbStatus->isChecked())
        lines << shown(m_chbStatus, m_cbStatus->currentText());
    // With no box ticked the result is an empty string.
    return lines.join(u'\n');
}

bool TfSearchParams::keyPressed(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbGetListClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Down moves focus forward and Up moves it back, so the arrows step through the controls
        // the way Tab and Shift+Tab do.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}

} // namespace tolma::entry::lists
