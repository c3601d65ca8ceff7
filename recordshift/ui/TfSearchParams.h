#pragma once

#include "PersonSearch.h"
#include "WizardPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tolma::recordshift {

/// "Выбор параметров поиска лиц": the segment's persons that meet every
/// chosen parameter move to the organisation.
class TfSearchParams final : public WizardPage {
    Q_OBJECT

public:
    /// Reads the registration categories; throws tolma::Error when it cannot.
    TfSearchParams(WizardContext& context, QWidget* parent);
    /// The parameters as the page holds them now.
    SearchCriteria criteria() const;

private:
    QLineEdit* maskedEdit(const char* name, const QString& mask);
    QCheckBox* criterion(const char* name, const QString& text, const QList<QWidget*>& inputs);
    void updateNext();
    void bbNextClick();

    QCheckBox *m_okpo, *m_registration, *m_postcode, *m_placeName, *m_placeCode, *m_age, *m_category;
    QLineEdit *m_okpoCode, *m_additionalOkpo, *m_registrationFrom, *m_registrationTo, *m_postcodeFrom, *m_postcodeTo;
    QLineEdit *m_subject, *m_district, *m_place, *m_placeCodeValue;
    QComboBox *m_ageGroup, *m_categoryName;
};

} // namespace tolma::recordshift
