/*
 * Builds the criteria dialog for form № 15, in which each criterion is a checkbox on its own grid
 * row next to the fields it governs, and checking a box enables those fields. The constructor
 * fills the organisation list in step with m_organisationIds and lays out the rows through a local
 * lambda that registers each box with addBox. It also installs a key preview for Enter, Escape and
 * the arrow keys. applyEnabling keeps the fields and the prepare button in line with the boxes,
 * prepare forwards to the callback given to setPrepare, and criteria() reads the current widget
 * state into a Criteria value.
 */
#include "CriteriaDialog.h"

#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"
#include "ui/UpperCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::statsheet {

namespace {

// Creates a named line edit owned by parent. An empty mask leaves the field without an input mask,
// so it takes free text.
QLineEdit* edit(QWidget* parent, const char* name, const QString& mask = {})
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    if (!mask.isEmpty())
        field->setInputMask(mask);
    return field;
}

// With a non-empty item list the combo box starts at index 0. An empty list, as for the
// organisations before the constructor body fills them, leaves currentIndex at -1.
QComboBox* list(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// Every widget is created in the member initialiser list, so all member pointers are valid before
// the body lays them out and wires them.
CriteriaDialog::CriteriaDialog(const QList<Organisation>& organisations, QWidget* parent)
    : QDialog(parent),
      m_byOrganisation(check(this, "chbOrg", QStringLiteral("Организация"))),
      m_organisation(list(this, "cbOrg", {})),
      m_byOkpo(check(this, "chbOKPO", QStringLiteral("ОКПО"))),
      m_okpo(edit(this, "meOKPO", QStringLiteral("00000000; "))),
      m_okpoExtra(edit(this, "meAddOKPO", QStringLiteral("000000; "))),
      m_bySex(check(this, "chbSex", QStringLiteral("Пол"))),
      m_sex(list(this, "cbSex", {QStringLiteral("Мужской"), QStringLiteral("Женский")})),
      m_byAge(check(this, "chbAgeGroup", QStringLiteral("Возраст"))),
      m_age(list(this, "cbAgeGroup",
                 {QStringLiteral("Дети (до 14 лет включительно)"), QStringLiteral("Подростки (15-17 лет включительно)"),
                  QStringLiteral("Взрослые (18 лет и старше)")})),
      m_byPlace(check(this, "chbPlaceName", QStringLiteral("Населённый пункт"))),
      m_region(edit(this, "meLastOblast")),
      m_district(edit(this, "meLastArea")),
      m_settlement(edit(this, "meLastPlace")),
      m_byTerson(check(this, "chbLastTERSON", QStringLiteral("Код ТЕРСОН"))),
      m_terson(edit(this, "meLastTERSON", QStringLiteral("0000000000000; "))),
      m_byOktmo(check(this, "chbLastOKTMO", QStringLiteral("Код ОКТМО"))),
      m_oktmo(edit(this, "meLastOKTMO", QStringLiteral("00000000000; "))),
      m_prepareButton(ui::toolButton(this, "tbGetList", QStringLiteral("Подготовить форму"), QStringLiteral("(Enter)")))
{
    setWindowTitle(QStringLiteral("Базовые критерии для подготовки формы № 15"));
    // Names and ids are appended in the same order, so an organisation's combo index is also its
    // index in m_organisationIds, which criteria() relies on.
    for (const Organisation& organisation : organisations) {
        m_organisation->addItem(organisation.name);
        m_organisationIds << organisation.id;
    }
    // The region, district and settlement fields start with "%", are held to 25 characters and are
    // kept in upper case.
    for (QLineEdit* place : {m_region, m_district, m_settlement}) {
        place->setText(QStringLiteral("%"));
        place->setMaxLength(25);
        ui::keepUpperCase(place);
    }
    // Only the place criterion is checked at start, so applyEnabling enables the prepare button
    // right away.
    m_byPlace->setChecked(true);

    auto* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_prepareButton);
    tools->addWidget(exit);
    tools->addStretch();

    auto* grid = new QGridLayout;
    int row = 0;
    // Lays one criterion on the current row. The box goes in column 0, and each field goes in
    // column column+1 with its caption, if any, in column column. For example, the place row puts
    // its labels in columns 1, 3 and 5 and its edits in 2, 4 and 6. An empty caption leaves the
    // label cell empty. The row's fields are then tied to the box through addBox, and row advances
    // for the next call.
    const auto line = [&](QCheckBox* box, const QList<std::pair<QString, QWidget*>>& fields) {
        grid->addWidget(box, row, 0);
        int column = 1;
        QList<QWidget*> widgets;
        for (const auto& [caption, field] : fields) {
            if (!caption.isEmpty())
                grid->addWidget(new QLabel(caption, this), row, column);
            grid->addWidget(field, row, column + 1);
            column += 2;
            widgets << field;
        }
        addBox(box, widgets);
        ++row;
    };
    line(m_byOrganisation, {{QString(), m_organisation}});
    line(m_byOkpo, {{QStringLiteral("Код ОКПО"), m_okpo}, {QStringLiteral("Доп. код"), m_okpoExtra}});
    line(m_bySex, {{QString(), m_sex}});
    line(m_byAge, {{QString(), m_age}});
    line(m_byPlace, {{QStringLiteral("Область"), m_region}, {QStringLiteral("Район"), m_district},
                     {QStringLiteral("Населён. пункт"), m_settlement}});
    line(m_byTerson, {{QString(), m_terson}});
    line(m_byOktmo, {{QString(), m_oktmo}});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(grid);

    connect(m_prepareButton, &QToolButton::clicked, this, &CriteriaDialog::prepare);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    // Runs once after every box is registered, because toggled fires only on later changes.
    // Without it, the fields would not match the initial checked state.
    applyEnabling();

    // The handler returns true for the keys it consumes and false for all others. Enter prepares
    // only while the button is enabled, that is, while some box is checked. Down moves focus
    // forward and Up moves it back.
    new ui::KeyPreview(*this, [this](QKeyEvent* event) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_prepareButton->isEnabled())
                prepare();
            return true;
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            focusNextPrevChild(event->key() == Qt::Key_Down);
            return true;
        default:
            return false;
        }
    });
}

// Records the box with its fields for applyEnabling and re-runs applyEnabling on every toggle of
// the box.
void CriteriaDialog::addBox(QCheckBox* box, const QList<QWidget*>& fields)
{
    m_boxes.append({box, fields});
    connect(box, &QCheckBox::toggled, this, &CriteriaDialog::applyEnabling);
}

// Each field follows its own box's state. The prepare button is enabled when at least one box is
// checked, so with every box unchecked neither the button nor Enter prepares.
void CriteriaDialog::applyEnabling()
{
    bool any = false;
    for (const auto& [box, fields] : m_boxes) {
        for (QWidget* field : fields)
            field->setEnabled(box->isChecked());
        any = any || box->isChecked();
    }
    m_prepareButton->setEnabled(any);
}

// Does nothing until setPrepare has supplied a callback.
void CriteriaDialog::prepare()
{
    if (m_prepare)
        m_prepare();
}

// Reads every value whether or not its box is checked; the by* flags tell the consumer which
// values apply.
Criteria CriteriaDialog::criteria() const
{
    Criteria criteria;
    criteria.byOrganisation = m_byOrganisation->isChecked();
    const int position = m_organisation->currentIndex();
    // Maps the combo index back to an organisation id. An empty list (index -1) or an index beyond
    // the ids gives 0.
    criteria.organisation = position >= 0 && position < m_organisationIds.size() ? m_organisationIds.at(position) : 0;
    criteria.byOkpo = m_byOkpo->isChecked();
    criteria.okpo = m_okpo->text();
    criteria.okpoExtra = m_okpoExtra->text();
    criteria.bySex = m_bySex->isChecked();
    // Turns the zero-based index into a one-based code: "Мужской" gives 1 and "Женский" gives 2.
    // The age groups likewise give 1 to 3.
    criteria.sex = m_sex->currentIndex() + 1;
    criteria.byAge = m_byAge->isChecked();
    criteria.ageGroup = m_age->currentIndex() + 1;
    criteria.byPlace = m_byPlace->isChecked();
    criteria.region = m_region->text();
    criteria.district = m_district->text();
    criteria.settlement = m_settlement->text();
    criteria.byTerson = m_byTerson->isChecked();
    criteria.terson = m_terson->text();
    criteria.byOktmo = m_byOktmo->isChecked();
    criteria.oktmo = m_oktmo->text();
    return criteria;
}

} // namespace tolma::statsheet
