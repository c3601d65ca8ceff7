#pragma once

#include <QDialog>

class QLabel;
class QSplitter;
class QTableView;
class QTableWidget;

namespace tolma::entry {

class DocumentListOpener;
class FoundPersonsModel;
class TdmData;

/// The persons found by the last search, with the categories and addresses
/// of the selected one. Opening a person shows its document list and follows
/// the jumps between linked persons; when the list reports changed data the
/// window closes so that the search runs again.
class TfSearchResults : public QDialog {
    Q_OBJECT

public:
    TfSearchResults(TdmData& data, DocumentListOpener& documentLists, bool onlyErroneous, QWidget* parent = nullptr);

    QTableView* grid() const { return m_dbgDistinctPerson; }

public Q_SLOTS:
    void tbOpenClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    QTableWidget* detailGrid(const char* name, const QStringList& titles);
    int currentRow() const;
    void selectRow(int row);
    void sortBy(int column);
    void refreshDetails();
    /// Counts the rows found, apart when they are not all read yet.
    void countRows();
    /// The number of rows found, in the status bar.
    void showCount(int found);
    void followMinimumHeight();
    /// One pass of opening: the document list of the chosen, linked or
    /// previous person. False when the chain of jumps has ended.
    bool openOnce();
    /// CurrentPerson from the selected row, or from the chosen linked person.
    void loadFromGrid(bool fromLinkedList);

    TdmData& m_data;
    DocumentListOpener& m_documentLists;
    FoundPersonsModel* m_model = nullptr;
    QWidget* m_tools = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_details = nullptr;
    QTableView* m_dbgDistinctPerson = nullptr;
    QTableWidget* m_categories = nullptr;
    QTableWidget* m_addresses = nullptr;
    QLabel* m_persons = nullptr;
    QLabel* m_categoryCount = nullptr;
    QLabel* m_addressCount = nullptr;
};

} // namespace tolma::entry
