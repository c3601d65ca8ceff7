/*
 * Builds the person-search dialog: tool buttons, a form of twelve line edits that each start as
 * the pattern %, and the errors check box. The fields sit in m_fields in the order of the Field
 * enum, which criteria and searchRegistration index by. A search hides the dialog, runs a
 * TfSearchProcess for the current criteria and then shows the dialog again. It repeats while the
 * program state flags report changed data.
 */
#include "search/TfSearch.h"

#include "data/TdmData.h"
#include "search/PatternValidator.h"
#include "search/TfSearchProcess.h"
#include "shell/KeyboardLayouts.h"

#include "ui/KeyPreview.h"
#include "ui/ToolButton.h"
#include "ui/UpperCase.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::entry {

namespace {

// Must follow the order in which the constructor adds the fields, since m_fields is indexed by
// these values.
enum Field { OrgCode, RegCard, Surname, FirstName, Patronymic, BirthYear, BirthMonth, BirthDay, Category, Oblast, Place, Snils };

} // namespace

TfSearch::TfSearch(TdmData& data, DocumentListOpener& documentLists, KeyboardLayouts& layouts, QWidget* parent)
    : QDialog(parent), m_data(data), m_documentLists(documentLists)
{
    setObjectName(QStringLiteral("fSearch"));
    setWindowTitle(m_data.state().prefixed(QStringLiteral("Поиск лица")));

    QToolButton* search = ui::toolButton(this, "tbSearch", QStringLiteral("Начать поиск"), QStringLiteral("(Enter)"));
    QToolButton* exit = ui::toolButton(this, "tbExit", QStringLiteral("Выход"), QStringLiteral("(Escape)"));
    connect(search, &QToolButton::clicked, this, &TfSearch::tbSearchClick);
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    auto* tools = new QHBoxLayout;
    for (QToolButton* button : {search, exit}) {
        // Up and Down walk the fields; the buttons are reached by their keys.
        button->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(button);
    }
    tools->addStretch();

    auto* group = new QGroupBox(QStringLiteral("Идентификационные данные"), this);
    auto* form = new QFormLayout(group);
    // Number fields get a PatternValidator. The SNILS also allows dash and space, so 123-456-789
    // 01 fits its 14 characters exactly.
    const auto numberField = [this, form](const char* name, const QString& label, int maxLength,
                                          const QString& separators = {}) {
        addField(form, name, label, maxLength)->setValidator(new PatternValidator(separators, this));
    };
    const auto nameField = [this, form](const char* name, const QString& label, int maxLength) {
        ui::keepUpperCase(addField(form, name, label, maxLength));
    };
    numberField("meOrgCode", QStringLiteral("Код ОКПО"), 8);
    numberField("meRegCard", QStringLiteral("Рег. номер"), 7);
    nameField("meSurname", QStringLiteral("Фамилия"), 40);
    nameField("meFirstName", QStringLiteral("Имя"), 40);
    nameField("mePatronymic", QStringLiteral("Отчество"), 40);
    numberField("meBirthYear", QStringLiteral("Год рождения"), 4);
    numberField("meBirthMonth", QStringLiteral("Месяц рождения"), 2);
    numberField("meBirthDay", QStringLiteral("День рождения"), 2);
    numberField("meKVILCategory", QStringLiteral("Категория учёта"), 2);
    nameField("meOblast", QStringLiteral("Область"), 25);
    nameField("mePlace", QStringLiteral("Населён. пункт"), 25);
    numberField("meSnils", QStringLiteral("СНИЛС"), 14, QStringLiteral("- "));

    m_chbOnlyErroneous = new QCheckBox(QStringLiteral("Только с ошибками в формах КВИЛ"), this);
    m_chbOnlyErroneous->setObjectName(QStringLiteral("chbOnlyErroneous"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(group);
    layout->addWidget(m_chbOnlyErroneous);
    // Focus starts on the first field added, the ОКПО code.
    m_fields.first()->setFocus();

    // Enter, Escape, Up and Down are caught by keyPressed before the focused widget sees them.
    new ui::KeyPreview(*this, [this](QKeyEvent* event) { return keyPressed(event); });
    // Most fields are names, typed in Russian.
    layouts.activate(KeyboardLayout::Russian);
}

QLineEdit* TfSearch::addField(QFormLayout* form, const char* name, const QString& label, int maxLength)
{
    // Every field starts as %, the LIKE pattern for any text, so an untouched field sets no limit
    // of its own.
    auto* field = new QLineEdit(QStringLiteral("%"), this);
    field->setObjectName(QString::fromLatin1(name));
    field->setMaxLength(maxLength);
    form->addRow(label, field);
    m_fields << field;
    return field;
}

SearchCriteria TfSearch::criteria() const
{
    const auto text = [this](Field field) { return m_fields.at(field)->text(); };
    SearchCriteria criteria;
    criteria.okpo = text(OrgCode);
    criteria.regNumber = text(RegCard);
    criteria.surname = text(Surname);
    criteria.firstName = text(FirstName);
    criteria.patronymic = text(Patronymic);
    criteria.birthYear = text(BirthYear);
    criteria.birthMonth = text(BirthMonth);
    criteria.birthDay = text(BirthDay);
    criteria.category = text(Category);
    criteria.oblast = text(Oblast);
    criteria.place = text(Place);
    criteria.snils = text(Snils);
    criteria.onlyErroneous = m_chbOnlyErroneous->isChecked();
    return criteria;
}

void TfSearch::searchRegistration(const QString& okpo, const QString& regNumber)
{
    // Only these two fields are replaced. Text left in the other fields still narrows this search.
    m_fields.at(OrgCode)->setText(okpo);
    m_fields.at(RegCard)->setText(regNumber);
    tbSearchClick();
}

void TfSearch::tbSearchClick()
{
    // Repeats until a pass reports no changed data. The next results window then starts at row 1.
    while (searchOnce()) {
    }
    m_data.state().SearchResultsRecNo = 1;
}

bool TfSearch::searchOnce()
{
    ProgramState& state = m_data.state();
    // Makes the first open in the results load the person from the grid and start a new history.
    state.HistoryResetFlag = true;
    hide();
    {
        // The process window exists only inside this block, so it is destroyed before the dialog
        // is shown again.
        TfSearchProcess process(m_data, m_documentLists, this);
        process.search(criteria());
    }
    show();
    const bool changed =
        state.PersonDeletedFlag || state.CardSavedFlag || state.DocumentDeletedFlag || state.SearchRefreshFlag;
    // Clearing the flags means the next pass sees only the changes made during it.
    state.PersonDeletedFlag = state.CardSavedFlag = state.DocumentDeletedFlag = state.SearchRefreshFlag = false;
    return changed;
}

bool TfSearch::keyPressed(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        tbSearchClick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Down moves focus to the next control and Up to the previous one.
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return true;
    }
    return false;
}

} // namespace tolma::entry
