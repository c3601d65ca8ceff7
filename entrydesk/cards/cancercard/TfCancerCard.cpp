/*
 * Drives the oncology card around its built pages. The constructor builds both pages, then ties
 * navigation, free text and caption to controls it finds by object name. Validation reads the card
 * through entries() into the shared checks. When those pass, it asks before saving changed
 * identification, comparing against the snapshot entries the layout registered; the sex is
 * compared through its recorded entry index. prepareShow sets grid masks and identification rights
 * before display, and printing adds each radio group's choice.
 */
#include "TfCancerCard.h"

#include "CancerCardFields.h"
#include "CardRadioGroup.h"

#include "cards/CardGrid.h"
#include "cards/CardMemo.h"
#include "cards/MaskedEdit.h"
#include "regcard/RegCardChecks.h"

#include "data/TdmData.h"

#include "ui/Prompter.h"

#include <QCheckBox>

#include <algorithm>

namespace tolma::entry {

namespace {

using cancercard::PersonFields;
using cancercard::RegistrationFields;

// ValidateCard shows this only when the organisation, registration or person fields, or the sex,
// differ from the snapshot.
const QString PersonalDataWarning =
    QStringLiteral("Внимание!\n\rИзменения персональных данных, внесённые в разделы 0 и 1, отразятся на всех "
                   "заполненных формах КВИЛ на данное лицо!\n\rСохранить внесённые изменения?");

} // namespace

TfCancerCard::TfCancerCard(TdmData& data, bool editable, QWidget* parent)
    : TfCard(data, CardKind::Oncology, Card::Oncology, editable, parent)
{
    setObjectName(QStringLiteral("TfCancerCard"));
    buildPage1();
    buildPage2();

    // Must follow the page builders, since the lookups find controls by name and return null until
    // they exist; 0 and 6 are the lowest and highest indices the builders pass to addSection.
    setNavigationBounds(radioGroup(QStringLiteral("rgFirstFill")), grid(QStringLiteral("dbgTreatment")), 0, 6);
    setFreeTextControls({memo(QStringLiteral("mClinDiagText")), memo(QStringLiteral("mMorphType")),
                         memo(QStringLiteral("mDeathReasonText"))});
    rebuildCaptionOn({field(QStringLiteral("meExamDate")), field(QStringLiteral("meSurname")),
                      field(QStringLiteral("meFirstName")), field(QStringLiteral("mePatronymic"))});
}

MaskedEdit* TfCancerCard::field(const QString& name) const { return findChild<MaskedEdit*>(name); }

CardGrid* TfCancerCard::grid(const QString& name) const { return findChild<CardGrid*>(name); }

QCheckBox* TfCancerCard::checkBox(const QString& name) const { return findChild<QCheckBox*>(name); }

CardMemo* TfCancerCard::memo(const QString& name) const { return findChild<CardMemo*>(name); }

CardRadioGroup* TfCancerCard::radioGroup(const QString& name) const { return findChild<CardRadioGroup*>(name); }

// Dereferences the lookup, so the name must belong to a MaskedEdit the pages created.
QString TfCancerCard::text(const QString& name) const { return field(name)->fieldText(); }

void TfCancerCard::setText(const QString& name, const QString& value) { field(name)->setFieldText(value); }

cancercard::CancerCardEntries TfCancerCard::entries()
{
    // The values follow the member order of CancerCardEntries; treatment results come from the
    // work table, so only rows posted from the grid are checked.
    return {text(QStringLiteral("meOblast")),
            text(QStringLiteral("mePlace")),
            memo(QStringLiteral("mClinDiagText"))->toPlainText(),
            text(QStringLiteral("meClinDiagCode")),
            text(QStringLiteral("meOrderNum")),
            text(QStringLiteral("meRevealCondt")),
            text(QStringLiteral("meDeathDate")),
            text(QStringLiteral("meDeathReasonCode")),
            data().workRows(workTable(work::TreatRes))};
}

bool TfCancerCard::changedSinceSnapshot(const QStringList& names, bool withSex) const
{
    // m_sexEntry is the snapshot index addRadioGroup recorded for "rgSex".
    const bool sexChanged = withSex && radioGroup(QStringLiteral("rgSex"))->indexText() != snapshotText(m_sexEntry);
    return sexChanged || std::any_of(names.cbegin(), names.cend(), [this](const QString& name) {
               return text(name) != snapshotText(field(name));
           });
}

bool TfCancerCard::ValidateCard()
{
    const QStringList failures = cancercard::cancerCardFailures(entries());
    if (!failures.isEmpty()) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, regcard::regCardFailureMessage(failures));
        return false;
    }
    // Reached only when every check passed; the answer to the confirmation decides whether the
    // save goes on.
    if (changedSinceSnapshot(RegistrationFields + PersonFields, true))
        return ui::prompter().confirm(this, PersonalDataWarning);
    return true;
}

// A stored sex of 1 chooses item 0, "мужской", and 2 chooses item 1; no sex gives -1, which clears
// both buttons.
void TfCancerCard::fillIdentification(qint64 person)
{
    // The sex is a choice of two buttons.
    if (const auto p = TfCard::fillIdentification(person).person)
        radioGroup(QStringLiteral("rgSex"))->setItemIndex(p->sex ? *p->sex - 1 : -1);
}

void TfCancerCard::InitNewCard(qint64 person)
{
    data().state().OncologyRecordId.reset();
    fillIdentification(person);
    setLoadedDate({});
    BuildCaption();
    // Taken last, so the filled identification counts as the unchanged state.
    TakeSnapshot();
}

void TfCancerCard::prepareShow()
{
    const QString digit = QStringLiteral("!9;0; ");
    CardGrid* results = grid(QStringLiteral("dbgTreatRes"));
    results->setColumnMask(0, QStringLiteral("!9999;0; "));
    results->setColumnMask(1, digit);
    // Column indices follow the order setColumns gives in buildPage2: year, state code, clinical
    // group, disability group.
    results->setColumnPickList(2, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    results->setColumnMask(3, digit);
    CardGrid* treatment = grid(QStringLiteral("dbgTreatment"));
    treatment->setColumnMask(0, mask::Date);
    treatment->setColumnMask(1, mask::Date);
    treatment->setColumnMask(2, digit);
    const bool identificationEditable = data().state().EditRights.registrationCard;
    for (const QString& name : RegistrationFields + PersonFields)
        field(name)->setEnabled(identificationEditable);
    radioGroup(QStringLiteral("rgSex"))->setEnabled(identificationEditable);
}

bool TfCancerCard::wheelSkips(QWidget* control) const
{
    if (TfCard::wheelSkips(control))
        return true;
    const QList<CardRadioGroup*> groups = findChildren<CardRadioGroup*>();
    // Any control inside a radio group, such as one of its buttons, is skipped as well.
    return std::any_of(groups.cbegin(), groups.cend(),
                       [control](const CardRadioGroup* group) { return group->isAncestorOf(control); });
}

CaptionParts TfCancerCard::captionParts() const
{
    return {text(QStringLiteral("meSurname")),    text(QStringLiteral("meFirstName")),
            text(QStringLiteral("mePatronymic")), text(QStringLiteral("meOrgCode")),
            text(QStringLiteral("meRegCard")),    text(QStringLiteral("meExamDate"))};
}

print::CardContent TfCancerCard::printContent() const
{
    print::CardContent content = TfCard::printContent();
    // Each group's choice is keyed by its object name; -1 means nothing is chosen.
    for (const CardRadioGroup* group : findChildren<CardRadioGroup*>())
        content.choices.insert(group->objectName(), group->itemIndex());
    return content;
}

} // namespace tolma::entry
