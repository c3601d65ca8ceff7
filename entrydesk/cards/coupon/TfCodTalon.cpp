/*
 * Builds the coupon card and checks it before saving. The constructor builds four pages, then
 * wires navigation, the examination date and caption updates. field and grid find controls by
 * object name, and the other methods read and write through them. ValidateCard runs the coupon
 * checks on the displayed values. It then asks for confirmation when personal data differs from
 * the snapshot taken at the last load, save or cancel. prepareShow sets grid column masks and
 * enables the identification fields according to edit rights.
 */
#include "TfCodTalon.h"

#include "cards/CardGrid.h"
#include "cards/EditMask.h"
#include "cards/MaskedEdit.h"
#include "cards/WorkTableModel.h"
#include "regcard/RegCardChecks.h"

#include "data/TdmData.h"

#include "ui/Prompter.h"

#include <algorithm>

namespace tolma::entry {

namespace {

/// The personal data: snapshot entries 2 to 10.
const QStringList PersonalFields{QStringLiteral("meOrgCode"),    QStringLiteral("meOrgExtCode"),
                                 QStringLiteral("meRegCard"),    QStringLiteral("meSurname"),
                                 QStringLiteral("meMaidenName"), QStringLiteral("meFirstName"),
                                 QStringLiteral("mePatronymic"), QStringLiteral("meSex"),
                                 QStringLiteral("meBirthDate")};

// Shown by ValidateCard when any PersonalFields entry differs from its snapshot.
const QString PersonalDataWarning =
    QStringLiteral("Внимание!\n\rИзменения персональных данных, внесённые в разделы 0 и I, отразятся на всех "
                   "заполненных формах КВИЛ на данное лицо!\n\rСохранить внесённые изменения?");

// The five grids whose rows count as examination data for the coupon checks.
const QStringList GridNames{QStringLiteral("dbgInspec"), QStringLiteral("dbgDiags7"), QStringLiteral("dbgDiags8"),
                            QStringLiteral("dbgDiags10"), QStringLiteral("dbgDiags11")};

// No value shows as an empty field.
QString number(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }

} // namespace

// Pages are built before any lookup, since field finds controls among them by object name.
TfCodTalon::TfCodTalon(TdmData& data, bool editable, QWidget* parent)
    : TfCard(data, CardKind::Coupon, Card::Coupon, editable, parent)
{
    setObjectName(QStringLiteral("TfCodTalon"));
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();

    MaskedEdit* examDate = field(QStringLiteral("meExamDate"));
    setNavigationBounds(field(QStringLiteral("meRepYear")), field(QStringLiteral("meRespons")), 0, 11);
    setExaminationDateField(examDate);
    rebuildCaptionOn({examDate, field(QStringLiteral("meOrgCode")), field(QStringLiteral("meRegCard")),
                      field(QStringLiteral("meSurname")), field(QStringLiteral("meFirstName")),
                      field(QStringLiteral("mePatronymic"))});
}

// Names passed in must exist on the built pages, because callers use the result directly.
MaskedEdit* TfCodTalon::field(const QString& name) const { return findChild<MaskedEdit*>(name); }

CardGrid* TfCodTalon::grid(const QString& name) const { return findChild<CardGrid*>(name); }

QString TfCodTalon::text(const QString& name) const { return field(name)->fieldText(); }

void TfCodTalon::setText(const QString& name, const QString& value) { field(name)->setFieldText(value); }

coupon::CouponEntries TfCodTalon::entries() const
{
    coupon::CouponEntries e;
    e.carried = text(QStringLiteral("meCarried"));
    e.addressChanged = text(QStringLiteral("meAddrChang"));
    e.oblast = text(QStringLiteral("meOblast"));
    e.place = text(QStringLiteral("mePlace"));
    e.deathDate = text(QStringLiteral("meDeathDate"));
    e.deathCause = text(QStringLiteral("meDeathReas"));
    e.disabilityYear = text(QStringLiteral("meDisabYear"));
    e.disabilityCode = text(QStringLiteral("meDisabDiag"));
    e.councilDate = text(QStringLiteral("meCouncDate"));
    e.councilCode = text(QStringLiteral("meCouncDiag"));
    for (const char* name : {"meCholLevel", "meHeight", "meWeight", "meSmoking", "meAlcohol", "meHealthGrp"})
        e.examinationFields << text(QString::fromLatin1(name));
    // True as soon as any of the five grids has at least one row.
    e.gridRowsEntered = std::any_of(GridNames.cbegin(), GridNames.cend(),
                                    [this](const QString& name) { return grid(name)->workModel()->rowCount() > 0; });
    return e;
}

// Blank or non-numeric snapshot text gives 0.
int TfCodTalon::loadedReportingYear() const
{
    // The snapshot holds what the year was at the last load, save or cancel.
    return snapshotText(field(QStringLiteral("meRepYear"))).trimmed().toInt();
}

// Compares displayed text with the snapshot; stops at the first differing field and gives false
// for an empty list.
bool TfCodTalon::changedSinceSnapshot(const QStringList& names) const
{
    return std::any_of(names.cbegin(), names.cend(),
                       [this](const QString& name) { return text(name) != snapshotText(field(name)); });
}

// Blocks the save with all failures in one message. A personal-data change only needs the user's
// confirmation, and the answer is returned.
bool TfCodTalon::ValidateCard()
{
    const QStringList failures = coupon::couponFailures(entries());
    if (!failures.isEmpty()) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, regcard::regCardFailureMessage(failures));
        return false;
    }
    if (changedSinceSnapshot(PersonalFields))
        return ui::prompter().confirm(this, PersonalDataWarning);
    return true;
}

void TfCodTalon::fillIdentification(qint64 person)
{
    // The coupon also shows the organisation's additional code, and the sex as a code.
    const Identification read = TfCard::fillIdentification(person);
    // Each part is set only when the base read found it.
    if (read.registration)
        setText(QStringLiteral("meOrgExtCode"), number(read.registration->additionalCode));
    if (read.person)
        setText(QStringLiteral("meSex"), number(read.person->sex));
}

// The snapshot is taken last, so the filled identification counts as unchanged and ValidateCard
// does not warn until the user edits it.
void TfCodTalon::InitNewCard(qint64 person)
{
    data().state().MedicalRecordId.reset();
    fillIdentification(person);
    setLoadedDate({});
    BuildCaption();
    TakeSnapshot();
}

void TfCodTalon::prepareShow()
{
    grid(QStringLiteral("dbgInspec"))->setColumnMask(2, mask::Date);
    CardGrid* yearDiagnoses = grid(QStringLiteral("dbgDiags7"));
    yearDiagnoses->setColumnMask(1, mask::Icd);
    yearDiagnoses->setColumnMask(3, QStringLiteral("!9;0; "));
    CardGrid* removed = grid(QStringLiteral("dbgDiags8"));
    removed->setColumnMask(1, mask::Icd);
    removed->setColumnMask(3, QStringLiteral("!9999;0; "));
    removed->setColumnMask(4, QStringLiteral("!9;0; "));
    for (const char* name : {"dbgDiags10", "dbgDiags11"}) {
        CardGrid* care = grid(QString::fromLatin1(name));
        care->setColumnMask(1, mask::Icd);
        for (int column = 2; column <= 4; ++column)
            care->setColumnMask(column, QStringLiteral("!9;0; "));
    }
    grid(QStringLiteral("dbgDiags10"))->setColumnMask(5, QStringLiteral("999;0; "));
    // Identification fields follow the registration-card edit right.
    const bool identificationEditable = data().state().EditRights.registrationCard;
    for (const QString& name : PersonalFields)
        field(name)->setEnabled(identificationEditable);
}

PersonSummary TfCodTalon::savedPerson() const { return m_summary; }

CaptionParts TfCodTalon::captionParts() const
{
    return {text(QStringLiteral("meSurname")),    text(QStringLiteral("meFirstName")),
            text(QStringLiteral("mePatronymic")), text(QStringLiteral("meOrgCode")),
            text(QStringLiteral("meRegCard")),    text(QStringLiteral("meExamDate"))};
}

} // namespace tolma::entry
