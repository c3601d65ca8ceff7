#pragma once

#include "CardContent.h"

#include "data/WorkTables.h"
#include "report/PageModel.h"
#include "report/Report.h"
#include "report/RowSource.h"

#include <QStringList>
#include <map>
#include <memory>

namespace tolma::entry {

class TdmData;

namespace print {

/// The folder of the printout templates: reports/ beside the running program.
QString reportFolder();
/// The template file of @p card's printout.
QString templateFile(Card card);

/// A card's printout: its template, read once for the card's life, and the
/// fill that turns what the card shows into sheets. Every named cell of the
/// template is one of the card's controls or a cell the fill owns
/// ("Caption", "OrgName1", "OrgName2"; a radio group's boxes are
/// "<group>_<item>"), so a misspelt name in a hand-edited template stops
/// the print with a message instead of printing an empty cell.
class CardPrintout {
public:
    /// Throws tolma::Error when the template cannot be read.
    explicit CardPrintout(Card card, const QString& folder = reportFolder());

    /// Fills the template from @p content and the card's work tables (read
    /// through @p data, unsaved rows included), the organisation's name for
    /// the registration card and the coupon, and lays it out. Reads only:
    /// the card and its tables stay as they are. Throws tolma::Error when
    /// the template names what the card does not have.
    report::Document prepare(const CardContent& content, TdmData& data);

    /// The filled report of the last prepare().
    const report::Report& report() const { return m_report; }

private:
    void fillOrganisation(const CardContent& content, TdmData& data);
    void fillCell(const QString& name, const CardContent& content);
    void fillRows(TdmData& data);

    Card m_card;
    QString m_origin;
    report::Report m_report;
    QStringList m_cells;
    QStringList m_sources;
    std::map<QString, std::unique_ptr<report::TableRows>> m_rows;
};

} // namespace print
} // namespace tolma::entry
