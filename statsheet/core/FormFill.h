#pragma once

namespace tolma::report {
class Report;
}

namespace tolma::statsheet {

struct FormHeader;
struct FormFigures;

/// Fills the form's template cell by cell: the header data of the title page
/// and the signature block, the rows and every figure of the four tables.
/// The report starts from its template texts, so filling twice prints the
/// year in the title once.
void fillForm(report::Report& report, const FormHeader& header, const FormFigures& figures);

} // namespace tolma::statsheet
