#pragma once

#include "lists/core/PersonListChoices.h"
#include "lists/core/PersonListKinds.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QToolButton;

namespace tolma::entry {
class KeyboardLayouts;
class MaskedEdit;
class TdmData;
}

namespace tolma::entry::lists {

class CodeFieldLayouts;
class ErrorTypeChoice;
class ErrorTypesBox;

/// "Дополнительные критерии для включения лиц в список": the group of the
/// chosen kind alone (sections filled, generation, cause and year of death,
/// ICD code range, or error types).
class TfAddParams : public QDialog {
    Q_OBJECT

public:
    /// @p errorTypes is used for kind 13 only.
    TfAddParams(TdmData& data, const PersonListKind& kind, ErrorTypeChoice* errorTypes, KeyboardLayouts& layouts,
                QWidget* parent = nullptr);

    void setBasicText(const QString& text);
    /// What was chosen, as the list's statement takes it.
    AdditionalCriteria criteria() const;
    /// The line of additional criteria the list window shows.
    QString criteriaText() const;

public Q_SLOTS:
    void tbShowListClick();

private:
    QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption);
    QWidget* buildExposure();
    QWidget* buildResidence1986();
    QWidget* buildDescendants(TdmData& data);
    QWidget* buildDeceased();
    QWidget* buildDiagnosisRange();
    QWidget* buildErrorTypes(ErrorTypeChoice& errorTypes);
    bool keyPressed(QKeyEvent* event);

    const PersonListKind m_kind;
    ErrorTypeChoice* m_errorTypes;
    CodeFieldLayouts* m_codeLayouts = nullptr;
    QList<DictionaryChoice> m_generations;
    QPlainTextEdit* m_reBasicParams = nullptr;
    QList<QCheckBox*> m_sections;  ///< the section boxes of the kind, in order
    QComboBox* m_cbGeneration = nullptr;
    QCheckBox* m_chbUseDiagCode = nullptr;
    QCheckBox* m_chbUseDiagYear = nullptr;
    MaskedEdit* m_meC9DiagCode = nullptr;
    MaskedEdit* m_meC9DiagYearLow = nullptr;
    MaskedEdit* m_meC9DiagYearHigh = nullptr;
    MaskedEdit* m_meC12DiagCodeLow = nullptr;
    MaskedEdit* m_meC12DiagCodeHigh = nullptr;
    ErrorTypesBox* m_gbC13 = nullptr;
    QToolButton* m_tbShowList = nullptr;
};

} // namespace tolma::entry::lists
