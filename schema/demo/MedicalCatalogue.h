#pragma once

#include "DemoRandom.h"
#include "DemoTypes.h"

namespace tolma::demo {

/// An ICD-10 code that stands on its own in the "Код МКБ" dictionary, with the
/// text a doctor would write; sex 0 fits both sexes.
struct Diagnosis {
    const char* code;
    const char* text;
    int weight;
    int sex = 0;
};

/// A malignant tumour with the ICD-O morphology that usually goes with it.
struct Tumour {
    const char* code;
    const char* text;
    const char* morphology;
    const char* morphologyText;
    int weight;
    int sex = 0;
};

/// The lists the cards draw their diagnoses from.
enum class DiagnosisList {
    BeforeExposure,  ///< registration card, section X
    Chronic,         ///< coupon, sections VI, IX and X
    Disabling,       ///< coupon, section VIII
    DirectCause,     ///< death-cause card, section VIII.1
    UnderlyingCause, ///< death-cause card VIII.3, coupon III
    Contributing,    ///< death-cause card VIII.4
};

/// A diagnosis of the list that fits the sex.
const Diagnosis& drawDiagnosis(Random& random, DiagnosisList list, Sex sex);
const Tumour& drawTumour(Random& random, Sex sex);

} // namespace tolma::demo
