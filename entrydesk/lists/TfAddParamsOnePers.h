#pragma once

#include "lists/core/DataListKinds.h"

#include <QDialog>

class QPlainTextEdit;
class QToolButton;

namespace tolma::entry {
class KeyboardLayouts;
class MaskedEdit;
struct ProgramState;
}

namespace tolma::entry::lists {

class ErrorTypeChoice;
class ErrorTypesBox;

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

private:
    QWidget* buildDiagnosisRange(KeyboardLayouts& layouts);
    bool keyPressed(QKeyEvent* event);

    const DataListKind m_kind;
    ErrorTypeChoice* m_errorTypes;
    QPlainTextEdit* m_rePersData = nullptr;
    MaskedEdit* m_meCeDiagCodeLow = nullptr;
    MaskedEdit* m_meCeDiagCodeHigh = nullptr;
    ErrorTypesBox* m_gbCi = nullptr;
    QToolButton* m_tbShowList = nullptr;
};

} // namespace tolma::entry::lists
