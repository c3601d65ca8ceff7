/*
 * The dictionary lookup dialog. The operator enters a code and a name, the search asks TdmData for
 * matches and shows them in DictionaryModel, and taking a row returns its code or its name.
 * SetDictionaryTable must come before searchFor and ShowDict, which is the order
 * lookUpInDictionary uses. Enter searches, or takes the row when the grid has the focus.
 */
#include "dict/TfDict.h"

#include "ui_TfDict.h"

#include "data/TdmData.h"
#include "dict/DictionaryModel.h"

#include "ui/Prompter.h"
#include "ui/UpperCase.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace tolma::entry {

namespace {

// Starting widths; fitCodeColumn keeps the two columns' sum at 490.
constexpr int CodeWidth = 100;
constexpr int NameWidth = 390;

} // namespace

TfDict::TfDict(TdmData& data, QWidget* parent)
    : QDialog(parent), m_data(data), m_ui(std::make_unique<Ui::TfDict>()), m_model(new DictionaryModel(this))
{
    m_ui->setupUi(this);
    m_ui->dbgDict->setModel(m_model);
    m_ui->dbgDict->setColumnWidth(DictionaryModel::Code, CodeWidth);
    m_ui->dbgDict->setColumnWidth(DictionaryModel::Name, NameWidth);
    m_ui->dbgDict->verticalHeader()->hide();
    ui::keepUpperCase(m_ui->leCode);
    ui::keepUpperCase(m_ui->leName);
    connect(m_ui->tbSearch, &QToolButton::clicked, this, &TfDict::tbSearchClick);
    connect(m_ui->tbUseName, &QToolButton::clicked, this, &TfDict::tbUseNameClick);
    connect(m_ui->tbCancel, &QToolButton::clicked, this, &QDialog::reject);
    // A double-click takes the row, as the take button does.
    connect(m_ui->dbgDict, &QTableView::doubleClicked, this, &TfDict::tbUseNameClick);
}

TfDict::~TfDict() = default;

void TfDict::searchFor(const QString& code, const QString& name)
{
    m_ui->leCode->setText(code.trimmed());
    m_ui->leName->setText(name);
    tbSearchClick();
}

void TfDict::tbSearchClick()
{
    // Clearing first means a failed search leaves no old rows showing.
    m_model->setEntries({});
    try {
        m_model->setEntries(m_data.SearchDictionary(m_ui->leCode->text().trimmed(), m_ui->leName->text().trimmed()));
    } catch (const Error& error) {
        // On an error the grid stays empty and nothing is selected.
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message(), error.details());
        return;
    }
    if (m_model->rowCount() == 0) {
        ui::prompter().inform(this, ui::Prompter::Icon::Information, NothingFoundMessage);
        return;
    }
    fitCodeColumn();
    // Selecting the first row lets the operator take it without clicking.
    m_ui->dbgDict->selectRow(0);
}

void TfDict::fitCodeColumn()
{
    // A 13-digit territory code must show whole; the name column gives up the
    // room so that the fixed-width window needs no sideways scrolling.
    const QAbstractItemView& rows = *m_ui->dbgDict;
    // A size hint of 130 makes the code column 130 and the name column 390 - 30 = 360. A hint
    // below 100 keeps 100 and 390.
    const int codeWidth = std::max(CodeWidth, rows.sizeHintForColumn(DictionaryModel::Code));
    m_ui->dbgDict->setColumnWidth(DictionaryModel::Code, codeWidth);
    m_ui->dbgDict->setColumnWidth(DictionaryModel::Name, NameWidth - (codeWidth - CodeWidth));
}

void TfDict::tbUseNameClick()
{
    const QModelIndex current = m_ui->dbgDict->currentIndex();
    // With no current row, nothing is taken and the dialog stays open.
    if (!current.isValid())
        return;
    const DictionaryEntry& entry = m_model->entry(current.row());
    m_result = m_resultColumn == CodeColumn ? entry.code : entry.name;
    accept();
}

void TfDict::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is handled here and not passed on, so it never reaches QDialog's default-button
        // handling. In the grid it takes the row; elsewhere it searches.
        if (focusWidget() == m_ui->dbgDict)
            tbUseNameClick();
        else
            tbSearchClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<QString> TfDict::ShowDict(const QString& title, DictResultColumn resultColumn)
{
    setWindowTitle(QStringLiteral("Справочник ") + title);
    m_resultColumn = resultColumn;
    // Cleared so an earlier result cannot leak into this call; a cancel leaves it empty, which
    // gives nullopt.
    m_result.clear();
    m_ui->leCode->setFocus();
    exec();
    if (m_result.isEmpty())
        return std::nullopt;
    return m_result;
}

std::optional<QString> lookUpInDictionary(TdmData& data, QWidget* parent, const QString& table, const QString& title,
                                          const QString& code, const QString& name,
                                          TfDict::DictResultColumn resultColumn)
{
    // The dialog lives on the stack and is destroyed when the lookup returns.
    TfDict window(data, parent);
    // The table must be set before searchFor, which searches it straight away.
    data.SetDictionaryTable(table);
    window.searchFor(code, name);
    return window.ShowDict(title, resultColumn);
}

} // namespace tolma::entry
