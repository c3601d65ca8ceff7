/*
 * Joins the check lists of every area into the one list the scanner runs, in this order.
 */
#include "Check.h"

namespace tolma::errorscan {

QList<Check> registryChecks()
{
    QList<Check> checks;
    checks << diagnosisChecks() << dateChecks() << registrationChecks() << couponChecks() << oncologyChecks()
           << deathChecks();
    return checks;
}

} // namespace tolma::errorscan
