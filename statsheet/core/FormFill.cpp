/*
 * Writes header texts and table figures into the report's named cells. fillForm clears earlier
 * values, sets the title-page and signature cells, then hands the tables to fillTables, which maps
 * each row caption and figure to a cell name through cellName.
 */
#include "FormFill.h"

#include "Form15Template.h"
#include "FormFigures.h"
#include "FormHeader.h"
#include "FormText.h"
#include "report/Report.h"

namespace tolma::statsheet {

namespace {

constexpr int AddressLength = 140;

void fillTables(report::Report& report, const FormFigures& figures)
{
    // Loops only over the rows read, so a shorter "ФС Строка" leaves the later template rows
    // empty.
    for (int row = 1; row <= figures.rowLabels.size(); ++row) {
        report.setValue(cellName(1000, row, 1), figures.rowLabels.at(row - 1));
        // The row number goes into column 2 of all four tables, while the caption goes only into
        // table 1000.
        for (int table : {1000, 2000, 3000, 4000})
            report.setValue(cellName(table, row, 2), figures.rowNumbers.at(row - 1));
    }
    for (auto it = figures.figures.cbegin(); it != figures.figures.cend(); ++it)
        report.setValue(cellName(it.key().table, it.key().row, it.key().column), formatFigure(it.value()));
}

} // namespace

void fillForm(report::Report& report, const FormHeader& header, const FormFigures& figures)
{
    // Clearing first drops values from an earlier fill, such as figures for cells the new data no
    // longer has.
    report.clearValues();
    report.setValue(QStringLiteral("Memo5"), form15Title() + header.reportYear.trimmed() + QStringLiteral(" г."));
    // Line breaks become blanks and the ends are trimmed before the name is split.
    const auto [firstLine, secondLine] = splitOrganisationName(singleLine(header.organisationName).trimmed());
    report.setValue(QStringLiteral("Memo14"), firstLine);
    report.setValue(QStringLiteral("Memo15"), secondLine);
    // The address is cut to 140 characters after line breaks become blanks and the ends are
    // trimmed.
    report.setValue(QStringLiteral("Memo17"), singleLine(header.address).trimmed().left(AddressLength));
    report.setValue(QStringLiteral("Memo21"), header.code3Name.trimmed());
    report.setValue(QStringLiteral("Memo22"), header.code4Name.trimmed());
    report.setValue(QStringLiteral("Memo28"), header.okpo.trimmed());
    report.setValue(QStringLiteral("Memo29"), header.code3Value.trimmed());
    report.setValue(QStringLiteral("Memo30"), header.code4Value.trimmed());
    report.setValue(QStringLiteral("Memo379"), header.email.trimmed());
    report.setValue(QStringLiteral("Memo2267"), header.position.trimmed());
    report.setValue(QStringLiteral("Memo2269"), header.official.trimmed());
    report.setValue(QStringLiteral("Memo2272"), header.phone.trimmed());
    report.setValue(QStringLiteral("Memo2274"), dateText(header.date.trimmed()));
    fillTables(report, figures);
}

} // namespace tolma::statsheet
