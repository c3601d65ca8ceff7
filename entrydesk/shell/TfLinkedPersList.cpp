/*
 * Shows the current person and a grid of the linked persons held by the document data, one row per
 * person with its codes, names, birth date, categories, organisation and comment. The row to
 * select comes from LinkedListRecNo, a 1-based position kept in the shared state. Открыть or a
 * double click writes the chosen row back there, sets OpenLinkedPersonFlag and accepts, and the
 * document list then acts on the choice.
 */
#include "shell/TfLinkedPersList.h"

#include "data/TdmData.h"

#include "ui/ListWindow.h"
#include "ui/Prompter.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tolma::entry {

TfLinkedPersList::TfLinkedPersList(TdmData& data, QWidget* parent) : QDialog(parent), m_data(data)
{
    setObjectName(QStringLiteral("fLinkedPersList"));
    setWindowTitle(m_data.state().prefixed(QStringLiteral("Связанные лица")));

    QHBoxLayout* tools = ui::addOpenExitTools(*this, "tbOpen", [this] { tbOpenClick(); });

    auto* current = new QGroupBox(QStringLiteral("Текущее лицо"), this);
    m_currentPerson = new QPlainTextEdit(current);
    m_currentPerson->setReadOnly(true);
    m_currentPerson->setFocusPolicy(Qt::NoFocus);
    m_currentPerson->setFixedHeight(80);
    (new QVBoxLayout(current))->addWidget(m_currentPerson);

    auto* linked = new QGroupBox(QStringLiteral("Связанные лица"), this);
    m_grid = new QTableWidget(linked);
    m_grid->setObjectName(QStringLiteral("dbgPersList"));
    ui::showRowsOnly(*m_grid);
    // A double click opens the same way as the button: the cell coordinates the signal passes are
    // dropped, and tbOpenClick reads the current row.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &TfLinkedPersList::tbOpenClick);
    (new QVBoxLayout(linked))->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(current);
    layout->addWidget(linked, 1);
    resize(792, 466);
    // The grid is filled once, in the constructor; it does not follow later changes to the list.
    fill();
}

void TfLinkedPersList::fill()
{
    const CurrentPersonRecord& person = m_data.state().CurrentPerson;
    // The organisation name is added below the person lines that the document list also shows.
    m_currentPerson->setPlainText(personLines(person) + QStringLiteral("\nУчреждение: ") + person.organisationName);

    const QStringList titles{QStringLiteral("ОКПО"),           QStringLiteral("Рег. номер"),
                             QStringLiteral("Фамилия"),        QStringLiteral("Преж. фамилия"),
                             QStringLiteral("Имя"),            QStringLiteral("Отчество"),
                             QStringLiteral("Дата рожд."),     QStringLiteral("Мин. категория"),
                             QStringLiteral("Макс. категория"), QStringLiteral("Орг."),
                             QStringLiteral("Комментарий")};
    const QList<LinkedPerson>& persons = m_data.documents().linkedPersons();
    m_grid->setColumnCount(int(titles.size()));
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setRowCount(int(persons.size()));
    for (int row = 0; row < persons.size(); ++row) {
        const LinkedPerson& p = persons.at(row);
        // The cells follow the order of titles, so adding a column means changing both lists
        // together; optional values go through optionalText.
        const QStringList cells{optionalText(p.okpo),
                                optionalText(p.registrationNumber),
                                p.surname,
                                p.previousSurname,
                                p.name,
                                p.patronymic,
                                p.birthDate.toString(QStringLiteral("dd.MM.yyyy")),
                                optionalText(p.minCategory),
                                optionalText(p.maxCategory),
                                p.organisationCode,
                                p.comment};
        for (int column = 0; column < cells.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    if (!persons.isEmpty())
        m_grid->selectRow(std::clamp(m_data.state().LinkedListRecNo, 1, int(persons.size())) - 1);
}

void TfLinkedPersList::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An empty grid brings a warning that no linked persons were found and linking must be run
    // first; the zero-delay timer lets the window appear before the message box.
    if (m_grid->rowCount() == 0)
        QTimer::singleShot(0, this, [this] {
            ui::prompter().inform(this, ui::Prompter::Icon::Warning,
                                  QStringLiteral("Данные на ранее связанных лиц не найдены! \n"
                                                 "Следует выполнить связывание идентификационных данных."));
        });
}

void TfLinkedPersList::tbOpenClick()
{
    const int row = m_grid->currentRow();
    // Nothing is chosen when there is no current row.
    if (row < 0)
        return;
    ProgramState& state = m_data.state();
    // Stored 1-based, so grid row 0 becomes 1, the form that fill and the document list's clamp
    // expect.
    state.LinkedListRecNo = row + 1;
    state.OpenLinkedPersonFlag = true;
    accept();
}

} // namespace tolma::entry
