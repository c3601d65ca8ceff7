#pragma once

#include "lists/core/DataListKinds.h"

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace tolma::entry {
class TdmData;
}

namespace tolma::entry::lists {

class ListGrid;
class TfListFields;
struct ListTable;

/// "Список по данным на лицо": one data list of the current person, sorted
/// by a click on a column title, with its own column chooser; "Форма" opens
/// the document behind a row.
class TfDataList : public QDialog {
    Q_OBJECT

public:
    using OpenDocument = std::function<void(const DocumentKey&)>;

    TfDataList(TdmData& data, const DataListKind& kind, OpenDocument openDocument, QWidget* parent = nullptr);
    ~TfDataList() override;

    /// Binds the grid to freshly read rows; the chosen columns stay.
    void setRows(ListTable rows);
    /// Loads the stored columns and width and applies them: when the window is new.
    void applyStoredColumns();
    void setPersonText(const QString& text);
    /// Shows "Дополнительные критерии отбора данных" with @p text; hidden when empty.
    void setCriteriaText(const QString& text);
    /// The saved sort and row of the data lists, or the default sort.
    void restoreSortAndRow();

    ListGrid& grid() { return *m_grid; }
    TfListFields& chooser() { return *m_chooser; }

public Q_SLOTS:
    void tbEditClick();
    void tbChooseFieldsClick();
    void tbSortClick();
    void tbPrintClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool keyPressed(QKeyEvent* event);
    void updatePanels();
    QString printCriteria() const;

    TdmData& m_data;
    const DataListKind m_kind;
    OpenDocument m_openDocument;
    QPlainTextEdit* m_rePersData = nullptr;
    QGroupBox* m_gbAddParams = nullptr;
    QPlainTextEdit* m_reAddParams = nullptr;
    ListGrid* m_grid = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_recNo = nullptr;
    QToolButton* m_tbEdit = nullptr;
    std::unique_ptr<TfListFields> m_chooser;
};

} // namespace tolma::entry::lists
