#pragma once

#include "DemoRandom.h"
#include "DemoTypes.h"
#include "MedicalCatalogue.h"
#include "OrganisationPool.h"
#include "RegistryRows.h"

namespace tolma::demo {

/// What every form writer works with.
struct FormContext {
    RegistryRows& rows;
    OrganisationPool& organisations;
    Random& random;
};

/// What the coupons of one person carry over from year to year.
struct Health {
    QList<const Diagnosis*> known;  ///< diagnoses found in earlier years
    int disabilityGroup = 0;        ///< 0: none
};

/// A death as the forms report it: the day and the underlying cause.
struct Death {
    QDate date;
    QString causeCode;
    QString causeText;
};

/// The registration card (form 1) with its parents (form 0).
void writeRegistrationCard(FormContext& context, const Person& person);

/// The coupon (form 2) of a reporting year, filled in on the day; the death,
/// when given, is the one the coupon reports.
void writeCoupon(FormContext& context, const Person& person, int year, const QDate& filled, Health& health,
                 const Death* death);

/// The oncology card (form 4) of a tumour found on the day, with its yearly
/// follow-up up to the filling day; the death, when given, is the one the card reports.
void writeOncologyCard(FormContext& context, const Person& person, const Tumour& tumour, const QDate& found,
                       const QDate& filled, const Death* death);

/// The death-cause card (form 5), filled in on the day.
void writeDeathCard(FormContext& context, const Person& person, const Death& death, const QDate& filled);

/// A person's registration card and the forms of the following years: coupons,
/// now and then a tumour, and for some the death.
void writePersonForms(FormContext& context, const Person& person);
/// A person recorded a second time: the registration card and a coupon or two.
void writeRecordedAgainForms(FormContext& context, const Person& person);

/// A date of which the day is forgotten now and then.
FuzzyDate vagueDay(Random& random, const QDate& date, double share = 0.1);

} // namespace tolma::demo
