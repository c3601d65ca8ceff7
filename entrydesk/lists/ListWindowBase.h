#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

class ListGrid;
class ListRows;
class TfListFields;
struct ListTable;

/// Where a list window keeps, until the program ends, the sort and row of
/// the last opening from it and the kind shown last (person lists and data
/// lists each have their own).
struct ListMemory {
    QString& sort;
    int& recNo;
    int& lastKind;
};

/// Names and captions that tell one list window from another.
struct ListWindowLook {
    const char* windowName;
    QString caption;
    const char* openName;     ///< the tool button that opens the row
    QString openCaption;
    const char* listBoxName;  ///< the group box captioned with the list title
    const char* gridName;
};

/// What every list window has: the tool bar (the row's opening, "Поля
/// списка", "Сброс сортировки", "Печать/экспорт", "Выход") with its keys,
/// the grid sorted by clicks on its titles, the column chooser, the two
/// status panels, and the memory of sort, row and width.
class ListWindowBase : public QDialog {
    Q_OBJECT

public:
    ~ListWindowBase() override;

    /// Binds the grid to freshly read rows; the chosen columns and the sort stay.
    void setRows(ListTable rows);
    void setRows(std::unique_ptr<ListRows> rows);
    /// Loads the stored columns and width and applies them: when the window is new.
    void applyStoredColumns();
    /// The saved sort and row, or the default sort.
    void restoreSortAndRow();

    ListGrid& grid() { return *m_grid; }
    TfListFields& chooser() { return *m_chooser; }

public Q_SLOTS:
    void tbChooseFieldsClick();
    void tbSortClick();
    void tbPrintClick();

protected:
    ListWindowBase(TdmData& data, const QString& title, ListMemory memory, const ListWindowLook& look,
                   QWidget* parent);

    /// Puts @p widget between the tool bar and the list.
    void addAboveList(QWidget* widget);
    /// Keeps the sort and row, for the rebuilt list to come back to.
    void rememberSortAndRow();
    bool hasRows() const;
    /// Opens what the current row stands for; called when the list has rows.
    virtual void openRow() = 0;
    /// The criteria text printed under the title.
    virtual QString printCriteria() const = 0;

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    TdmData& m_data;

private:
    void openClick();
    bool keyPressed(QKeyEvent* event);
    void updatePanels();

    const QString m_title;
    ListMemory m_memory;
    QVBoxLayout* m_layout = nullptr;
    ListGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_recNo = nullptr;
    QToolButton* m_tbOpen = nullptr;
    std::unique_ptr<TfListFields> m_chooser;
};

} // namespace tolma::entry::lists
