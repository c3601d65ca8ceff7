#pragma once

#include "Criteria.h"
#include "FormData.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tolma::statsheet {

/// "Базовые критерии для подготовки формы № 15": each box enables its fields.
/// Enter prepares the form when a box is checked, Escape leaves, the arrow
/// keys move between the fields.
class CriteriaDialog : public QDialog {
    Q_OBJECT

public:
    CriteriaDialog(const QList<Organisation>& organisations, QWidget* parent);

    Criteria criteria() const;
    /// What "Подготовить форму" does; the dialog stays open meanwhile.
    void setPrepare(std::function<void()> prepare) { m_prepare = std::move(prepare); }

private:
    void addBox(QCheckBox* box, const QList<QWidget*>& fields);
    void applyEnabling();
    void prepare();

    QList<qint64> m_organisationIds;
    QList<std::pair<QCheckBox*, QList<QWidget*>>> m_boxes;
    QCheckBox* m_byOrganisation;
    QComboBox* m_organisation;
    QCheckBox* m_byOkpo;
    QLineEdit* m_okpo;
    QLineEdit* m_okpoExtra;
    QCheckBox* m_bySex;
    QComboBox* m_sex;
    QCheckBox* m_byAge;
    QComboBox* m_age;
    QCheckBox* m_byPlace;
    QLineEdit* m_region;
    QLineEdit* m_district;
    QLineEdit* m_settlement;
    QCheckBox* m_byTerson;
    QLineEdit* m_terson;
    QCheckBox* m_byOktmo;
    QLineEdit* m_oktmo;
    QToolButton* m_prepareButton;
    std::function<void()> m_prepare;
};

} // namespace tolma::statsheet
