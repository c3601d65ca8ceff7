#pragma once

#include "DemoRandom.h"
#include "DemoTypes.h"

namespace tolma::demo {

/// The form of a surname for the sex, from its masculine form in upper case:
/// ИВАНОВ → ИВАНОВА, ЖУКОВСКИЙ → ЖУКОВСКАЯ; БЕЛЫХ and ШЕВЧЕНКО stay as they are.
QString surnameForm(const QString& masculine, Sex sex);

/// The patronymic derived from the father's first name in upper case:
/// ПЁТР → ПЕТРОВИЧ / ПЕТРОВНА, ИЛЬЯ → ИЛЬИЧ / ИЛЬИНИЧНА.
QString patronymicForm(const QString& fathersName, Sex sex);

/// Ё typed as Е, as many operators do.
QString withoutYo(QString text);

/// Names drawn from the catalogue, in upper case.
QString drawSurname(Random& random, Sex sex);
QString drawFirstName(Random& random, Sex sex);
/// "ПЕТРОВА Н.В.": the signature of whoever filled in a form.
QString drawSignature(Random& random);

} // namespace tolma::demo
