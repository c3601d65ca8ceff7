#pragma once

#include "lists/core/DataListKinds.h"

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tolma::entry {
class KeyboardLayouts;
class MaskedEdit;
struct ProgramState;
}

namespace tolma::entry::lists {

class ErrorTypeChoice;

/// "Дополнительные критерии отбора данных": the ICD code range of kind е, or
/// the error types of kind и chosen between the dictionary and the list.
class TfAddParamsOnePers : public QDialog {
    Q_OBJECT

public:
    /// @p errorTypes is used for kind и only.
    TfAddParamsOnePers(ProgramState& state, const DataListKind& kind, ErrorTypeChoice* errorTypes,
                       KeyboardLayouts& layouts, QWidget* parent = nullptr);

    void setPersonText(const QString& text);
    /// What was chosen, as the list's statement takes it.
    DataListCriteria criteria() const;
    /// The line the list window shows under "Дополнительные критерии отбора данных".
    QString criteriaText() const;

public Q_SLOTS:
    void tbShowListClick();
    void bbInsertRecordToWarningsForListClick();
    void bbRemoveRecordFromWarningsForListClick();

private:
    QGroupBox* buildDiagnosisRange();
    QGroupBox* buildErrorTypes();
    QTableWidget* errorGrid(QWidget* parent, const char* name);
    /// Moves the selected types one way and finds each grid's place again.
    void moveSelected(QTableWidget* from, bool add);
    void fillGrids(const QString& dictionaryAnchor, const QString& listAnchor);
    void updateButtons();
    bool keyPressed(QKeyEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    const DataListKind m_kind;
    ErrorTypeChoice* m_errorTypes;
    KeyboardLayouts& m_layouts;
    QPlainTextEdit* m_rePersData = nullptr;
    MaskedEdit* m_meCeDiagCodeLow = nullptr;
    MaskedEdit* m_meCeDiagCodeHigh = nullptr;
    QTableWidget* m_dbgWarningDict = nullptr;
    QTableWidget* m_dbgWarningsForList = nullptr;
    QPushButton* m_bbInsert = nullptr;
    QPushButton* m_bbRemove = nullptr;
    QToolButton* m_tbShowList = nullptr;
};

} // namespace tolma::entry::lists
