#pragma once

#include <QList>
#include <QString>

namespace tolma::errorscan {

/// One data-quality check: a SELECT over the persons of "checked_person" that
/// yields one row per firing, with the columns person, y, m, d (the document
/// key), form (the form type) and error ("Ошибка"."Идентификатор"; NULL rows
/// are dropped). The scanner counts the rows per document and error.
struct Check {
    QString name;    ///< what the check looks for, for progress and failures
    QString select;
};

/// Every check of the registry, in the order they run.
QList<Check> registryChecks();

QList<Check> diagnosisChecks();
QList<Check> dateChecks();
QList<Check> registrationChecks();
QList<Check> couponChecks();
QList<Check> oncologyChecks();
QList<Check> deathChecks();

} // namespace tolma::errorscan
