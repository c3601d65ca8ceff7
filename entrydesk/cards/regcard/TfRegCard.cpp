/*
 * Ties the registration card's pages to TfCard. The constructor builds the four pages, then hands
 * the base class the widgets it drives. Validation runs the pure checks in RegCardChecks on a
 * snapshot taken by entries(). Fields and grids are found by object name through findChild, so the
 * names given in the layout code are what both files rely on.
 */
#include "TfRegCard.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"

#include "data/TdmData.h"

#include "ui/Prompter.h"

namespace tolma::entry {

TfRegCard::TfRegCard(TdmData& data, bool editable, QWidget* parent)
    : TfCard(data, CardKind::Registration, Card::Registration, editable, parent)
{
    setObjectName(QStringLiteral("TfRegCard"));
    // The pages must exist before the lookups below, since field() finds edits by name among the
    // children the build methods create.
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();

    MaskedEdit* examDate = field(QStringLiteral("meExamDate"));
    MaskedEdit* respons = field(QStringLiteral("meRespons"));
    // 0 and 13 are the first and last section indexes the build methods pass to addSection.
    setNavigationBounds(examDate, respons, 0, 13);
    // Both are free-text rows, laid out with no mask and a length limit of 8000.
    setFreeTextControls({field(QStringLiteral("meIssueOrg")), respons});
    setExaminationDateField(examDate);
    // These are the same six fields captionParts reads, so an edit to any of them rebuilds the
    // caption from current texts.
    rebuildCaptionOn({examDate, field(QStringLiteral("meOrgCode1")), field(QStringLiteral("meRegCard1")),
                      field(QStringLiteral("meSurname1")), field(QStringLiteral("meFirstName1")),
                      field(QStringLiteral("mePatronymic1"))});
}

MaskedEdit* TfRegCard::field(const QString& name) const { return findChild<MaskedEdit*>(name); }

CardGrid* TfRegCard::grid(const QString& name) const { return findChild<CardGrid*>(name); }

QString TfRegCard::text(const QString& name) const { return field(name)->fieldText(); }

void TfRegCard::setText(const QString& name, const QString& value) { field(name)->setFieldText(value); }

regcard::RegCardEntries TfRegCard::entries()
{
    regcard::RegCardEntries result;
    // m_fields holds exactly the edits created through addRow, so the checks see every laid-out
    // row keyed by its object name.
    for (const MaskedEdit* edit : std::as_const(m_fields))
        result.fields.insert(edit->objectName(), edit->fieldText());
    result.categor = data().workRows(workTable(work::Categor));
    result.doseMiscCat = data().workRows(workTable(work::DoseMiscCat));
    result.dose = data().workRows(workTable(work::Dose));
    return result;
}

// Every failed check is listed in a single error box rather than one box per failure; returning
// false reports the card as invalid.
bool TfRegCard::ValidateCard()
{
    const QStringList failures = regcard::regCardFailures(entries());
    if (failures.isEmpty())
        return true;
    ui::prompter().inform(this, ui::Prompter::Icon::Error, regcard::regCardFailureMessage(failures));
    return false;
}

QList<CardGrid*> TfRegCard::gridsPostedOnCancel() const
{
    return {grid(QStringLiteral("dbgChronDis")), grid(QStringLiteral("dbgDoseLiq"))};
}

PersonSummary TfRegCard::savedPerson() const { return m_summary; }

CaptionParts TfRegCard::captionParts() const
{
    return {text(QStringLiteral("meSurname1")),  text(QStringLiteral("meFirstName1")),
            text(QStringLiteral("mePatronymic1")), text(QStringLiteral("meOrgCode1")),
            text(QStringLiteral("meRegCard1")),   text(QStringLiteral("meExamDate"))};
}

} // namespace tolma::entry
