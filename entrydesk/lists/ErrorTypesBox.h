#pragma once

#include <QGroupBox>

class QPushButton;
class QTableWidget;

namespace tolma::entry::lists {

class ErrorTypeChoice;

/// The choice of error types for a list of errors: the dictionary
/// "Справочник ошибок" and the chosen "Ошибки для списка", rows moved
/// between them by "Добавить ->" and "<- Удалить"; each grid keeps its place.
class ErrorTypesBox : public QGroupBox {
    Q_OBJECT

public:
    ErrorTypesBox(const QString& caption, const char* name, ErrorTypeChoice& choice, QWidget* parent);

    bool hasChosen() const;
    /// Ctrl+A: selects every row of the grid with the focus; false when neither has it.
    bool selectAllInFocusedGrid();

public Q_SLOTS:
    void bbInsertRecordToWarningsForListClick();
    void bbRemoveRecordFromWarningsForListClick();

Q_SIGNALS:
    void chosenChanged();

private:
    QTableWidget* errorGrid(QWidget* parent, const char* name);
    /// Moves the selected types one way and finds each grid's place again.
    void moveSelected(QTableWidget* from, bool add);
    void fillGrids(const QString& dictionaryAnchor, const QString& listAnchor);
    void updateButtons();

    ErrorTypeChoice& m_choice;
    QTableWidget* m_dbgWarningDict = nullptr;
    QTableWidget* m_dbgWarningsForList = nullptr;
    QPushButton* m_bbInsert = nullptr;
    QPushButton* m_bbRemove = nullptr;
};

} // namespace tolma::entry::lists
