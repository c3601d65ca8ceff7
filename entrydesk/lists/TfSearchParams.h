#pragma once

#include "lists/core/BasePersonList.h"
#include "lists/core/PersonListChoices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

namespace tolma::entry {
class KeyboardLayouts;
class MaskedEdit;
class TdmData;
}

namespace tolma::entry::lists {

/// "Базовые критерии для включения лиц в список": each criterion is a check
/// box that enables its fields; "Построить список" is there while any is ticked.
class TfSearchParams : public QDialog {
    Q_OBJECT

public:
    TfSearchParams(TdmData& data, KeyboardLayouts& layouts, QWidget* parent = nullptr);

    /// The ticked criteria as the base list takes them.
    BaseCriteria criteria() const;
    /// One line per ticked criterion, built from the captions.
    QString criteriaText() const;

public Q_SLOTS:
    void tbGetListClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// A check box in the next row of @p grid, enabling @p controls beside it.
    QCheckBox* criterion(QGridLayout* grid, const char* name, const QString& caption, const QList<QWidget*>& controls);
    MaskedEdit* codeField(const char* name, const QString& mask);
    QLineEdit* placeField(const char* name);
    void updateGetList();
    bool keyPressed(QKeyEvent* event);

    KeyboardLayouts& m_layouts;
    QList<OrganisationChoice> m_organisations;
    QList<DictionaryChoice> m_categories;
    QList<QCheckBox*> m_boxes;
    QCheckBox* m_chbOrg = nullptr;
    QCheckBox* m_chbOKPO = nullptr;
    QCheckBox* m_chbKVILCategory = nullptr;
    QCheckBox* m_chbSex = nullptr;
    QCheckBox* m_chbAgeGroup = nullptr;
    QCheckBox* m_chbPlaceName = nullptr;
    QCheckBox* m_chbLastTERSON = nullptr;
    QCheckBox* m_chbLastOKTMO = nullptr;
    QCheckBox* m_chbStatus = nullptr;
    QComboBox* m_cbOrg = nullptr;
    MaskedEdit* m_meOKPO = nullptr;
    MaskedEdit* m_meAddOKPO = nullptr;
    QComboBox* m_cbKVILCategory = nullptr;
    QComboBox* m_cbSex = nullptr;
    QComboBox* m_cbAgeGroup = nullptr;
    QLineEdit* m_meLastOblast = nullptr;
    QLineEdit* m_meLastArea = nullptr;
    QLineEdit* m_meLastPlace = nullptr;
    MaskedEdit* m_meLastTERSON = nullptr;
    MaskedEdit* m_meLastOKTMO = nullptr;
    QComboBox* m_cbStatus = nullptr;
    QToolButton* m_tbGetList = nullptr;
};

} // namespace tolma::entry::lists
