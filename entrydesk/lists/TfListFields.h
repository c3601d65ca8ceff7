#pragma once

#include "lists/core/ListColumnsFile.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QGroupBox;

namespace tolma::entry {
struct ProgramState;
}

namespace tolma::entry::lists {

class ListGrid;

/// "Поля списка": which fields a list shows and in what order, for the list
/// window that owns it. The choice is kept per list title in the user's file.
class TfListFields : public QDialog {
    Q_OBJECT

public:
    TfListFields(ProgramState& state, ListGrid& grid, const QString& title, ListColumnsFile file,
                 QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    /// Fills both boxes from the stored choice, or every field shown when
    /// there is none; returns the stored window width (0 when none).
    int LoadListFields();
    /// Shows the chosen fields in the grid, stores the choice (keeping the
    /// stored width) and returns the grid to its remembered row.
    void ApplyListFields();
    /// Writes the list window's width to the user's file.
    void StoreListWidth(int width);

    QStringList shownFields() const;
    QStringList hiddenFields() const;

public Q_SLOTS:
    void bbInsertFieldToListClick();
    void bbRemoveFieldFromListClick();
    void bbFieldUpClick();
    void bbFieldDownClick();
    void tbSaveClick();
    void tbCancelClick();

private:
    bool keyPressed(QKeyEvent* event);
    void updateButtons();
    void moveShown(int step);
    QStringList allFields() const;

    ProgramState& m_state;
    ListGrid& m_grid;
    QString m_title;
    ListColumnsFile m_file;
    QGroupBox* m_box = nullptr;
    QListWidget* m_lbAvailableFields = nullptr;
    QListWidget* m_lbSelectedFields = nullptr;
    QPushButton* m_bbInsert = nullptr;
    QPushButton* m_bbRemove = nullptr;
    QPushButton* m_bbUp = nullptr;
    QPushButton* m_bbDown = nullptr;
};

} // namespace tolma::entry::lists
