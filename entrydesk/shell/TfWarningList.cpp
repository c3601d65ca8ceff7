/*
 * Shows the current person's warnings from the data module's document list as a table, with their
 * summed count in the status bar. The constructor builds the tool bar, the table and the status
 * bar, then fills them once. The selected row is kept in the shared program state as the 1-based
 * WarningListRecNo. fill() restores that row and tbEditClick() updates it, so the selection
 * survives the dialog being rebuilt. Opening a warning hides the dialog while the callback runs,
 * then either accepts it or shows it again, depending on the state's LastCardSavedFlag.
 */
#include "shell/TfWarningList.h"

#include "data/TdmData.h"

#include "ui/ListWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolma::entry {

namespace {

// Header text and fixed pixel width of one column. fill() takes the column count from the size of
// Columns.
struct WarningColumn {
    const char* title;
    int width;
};

constexpr WarningColumn Columns[] = {{"Форма КВИЛ", 135},     {"Год зап.", 50},
                                     {"Мес. зап.", 50},       {"День зап.", 55},
                                     {"Сообщение об ошибке", 425}, {"Ошибок", 50}};
// Index into Columns of the message column, the only cell that gets a tool tip.
constexpr int MessageColumn = 4;

// The first character of the name, or an empty string when the name is empty.
QString initial(const QString& name) { return name.left(1); }

} // namespace

TfWarningList::TfWarningList(TdmData& data, OpenDocument openDocument, QWidget* parent)
    : QDialog(parent), m_data(data), m_openDocument(std::move(openDocument))
{
    setObjectName(QStringLiteral("fWarningList"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    const CurrentPersonRecord& person = m_data.state().CurrentPerson;
    // With a surname "Петров", the name "Иван" and the patronymic "Сергеевич", the title ends
    // "Петров И.С.", and prefixed() puts the caption prefix in front of it when one is set.
    setWindowTitle(m_data.state().prefixed(QStringLiteral("Ошибки в формах КВИЛ - ") + person.surname
                                           + QLatin1Char(' ') + initial(person.name) + QLatin1Char('.')
                                           + initial(person.patronymic) + QLatin1Char('.')));

    QHBoxLayout* tools = ui::addOpenExitTools(*this, "tbEdit", [this] { tbEditClick(); });

    m_dbgWarnings = new QTableWidget(this);
    m_dbgWarnings->setObjectName(QStringLiteral("dbgWarnings"));
    ui::showRowsOnly(*m_dbgWarnings);
    // A double-click does the same as the tool button. The row and column the signal sends are
    // dropped, because the slot takes none and reads the current row instead.
    connect(m_dbgWarnings, &QTableWidget::cellDoubleClicked, this, &TfWarningList::tbEditClick);

    auto* status = new QStatusBar(this);
    m_total = new QLabel(status);
    m_total->setObjectName(QStringLiteral("total"));
    status->addWidget(m_total, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(m_dbgWarnings, 1);
    layout->addWidget(status);
    setMinimumSize(450, 200);
    resize(792, 466);
    // Runs last because fill() writes to m_total and the table, which must exist by then.
    fill();
}

void TfWarningList::fill()
{
    const QList<PersonWarning>& warnings = m_data.documents().warnings();
    m_dbgWarnings->setColumnCount(int(std::size(Columns)));
    m_dbgWarnings->setRowCount(int(warnings.size()));
    QList<int> widths;
    for (int column = 0; column < int(std::size(Columns)); ++column) {
        m_dbgWarnings->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromUtf8(Columns[column].title)));
        widths << Columns[column].width;
    }
    int total = 0;
    for (int row = 0; row < warnings.size(); ++row) {
        const PersonWarning& warning = warnings.at(row);
        const QStringList cells{warning.documentName,       QString::number(warning.year), QString::number(warning.month),
                                QString::number(warning.day), warning.text,                QString::number(warning.count)};
        for (int column = 0; column < cells.size(); ++column)
            m_dbgWarnings->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        // The item exists because the loop above set all six cells, one for each entry of Columns.
        m_dbgWarnings->item(row, MessageColumn)->setToolTip(warning.text);
        // The total sums the counts, not the rows: two warnings with counts 3 and 1 show "Всего
        // ошибок: 4".
        total += warning.count;
    }
    // The widths as specified: a long message shows whole in its tool tip
    // rather than push the count column out of the window.
    for (int column = 0; column < widths.size(); ++column)
        m_dbgWarnings->setColumnWidth(column, widths.at(column));
    m_total->setText(QStringLiteral("Всего ошибок: %1").arg(total));
    int& recNo = m_data.state().WarningListRecNo;
    // Keeps the stored 1-based row within the list. With 3 warnings a stored 5 becomes 3. With no
    // warnings the upper bound is raised to 1, so the clamp range stays valid.
    recNo = std::clamp(recNo, 1, std::max<int>(1, int(warnings.size())));
    if (!warnings.isEmpty())
        m_dbgWarnings->selectRow(recNo - 1);
    // The arrow keys walk the warnings from the start.
    m_dbgWarnings->setFocus();
}

void TfWarningList::tbEditClick()
{
    // currentRow() is -1 when nothing is selected, and the next check turns that into a no-op.
    const int row = m_dbgWarnings->currentRow();
    const QList<PersonWarning>& warnings = m_data.documents().warnings();
    if (row < 0 || row >= warnings.size())
        return;
    ProgramState& state = m_data.state();
    state.WarningListRecNo = row + 1;
    const PersonWarning& warning = warnings.at(row);
    // A person without an identifier yields the key person 0.
    const DocumentKey document{state.CurrentPerson.personId.value_or(0), warning.year, warning.month, warning.day,
                               warning.documentType};
    hide();
    m_openDocument(document);
    // setSavedPerson() sets this flag when a card is saved.
    if (state.LastCardSavedFlag)
        accept();
    else
        show();
}

} // namespace tolma::entry
