/*
 * Drives the death-cause card on top of TfCard. The constructor builds the four pages, then tells
 * the base card the navigation range, the free-text memos, the examination date field and the
 * fields the caption is rebuilt from. Controls are found by object name through findChild, so
 * every name used here must match one the layout creates. ValidateCard first shows every failed
 * entry check in one error message. It then asks for confirmation if any registration or person
 * field differs from the snapshot. InitNewCard fills the identification and takes the snapshot
 * last, so a fresh card starts unchanged.
 */
#include "TfDeathCard.h"

#include "cards/CardMemo.h"

#include "cards/CardGrid.h"
#include "cards/MaskedEdit.h"
#include "regcard/RegCardChecks.h"

#include "data/DeathCardReads.h"
#include "data/TdmData.h"

#include "ui/Prompter.h"

#include <QCheckBox>

#include <algorithm>

namespace tolma::entry {

namespace {

/// The identification the card can correct: organisation code and
/// registration number, then the person's own data.
const QStringList RegistrationFields{QStringLiteral("meOrgCode"), QStringLiteral("meRegCard")};
// Together with RegistrationFields these fields are enabled only with the registration-card right,
// and they are compared with the snapshot before saving.
const QStringList PersonFields{QStringLiteral("meSurname"),    QStringLiteral("meMaidenName"),
                               QStringLiteral("meFirstName"),  QStringLiteral("mePatronymic"),
                               QStringLiteral("meSex"),        QStringLiteral("meBirthDate")};

const QString PersonalDataWarning =
    QStringLiteral("Внимание!\n\rИзменения персональных данных, внесённые в раздел 2, отразятся на всех заполненных "
                   "формах КВИЛ на данное лицо!\n\rСохранить внесённые изменения?");

// A missing value gives empty text, so an unknown sex leaves the field blank rather than showing
// 0.
QString number(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }

} // namespace

TfDeathCard::TfDeathCard(TdmData& data, bool editable, QWidget* parent)
    : TfCard(data, CardKind::DeathCause, Card::DeathCause, editable, parent)
{
    setObjectName(QStringLiteral("TfDeathCard"));
    buildPage1();
    buildPage2();
    buildPage3();
    buildPage4();

    MaskedEdit* examDate = field(QStringLiteral("meExamDate"));
    setNavigationBounds(checkBox(QStringLiteral("chbMedDeathCert")), field(QStringLiteral("meRespons")), 1, 9);
    QList<QWidget*> freeText;
    for (const char* name : {"mClinDiag", "mPatholDiag", "mCRO", "mDirReasText", "mPatText", "mMainText"})
        freeText << memo(QString::fromLatin1(name));
    setFreeTextControls(freeText);
    setExaminationDateField(examDate);
    rebuildCaptionOn({examDate, field(QStringLiteral("meOrgCode")), field(QStringLiteral("meRegCard")),
                      field(QStringLiteral("meSurname")), field(QStringLiteral("meFirstName")),
                      field(QStringLiteral("mePatronymic"))});
}

// Returns null when no child has the name, and text and setText use the result unchecked, so
// callers must pass a name the layout created.
MaskedEdit* TfDeathCard::field(const QString& name) const { return findChild<MaskedEdit*>(name); }

CardGrid* TfDeathCard::grid(const QString& name) const { return findChild<CardGrid*>(name); }

QCheckBox* TfDeathCard::checkBox(const QString& name) const { return findChild<QCheckBox*>(name); }

CardMemo* TfDeathCard::memo(const QString& name) const { return findChild<CardMemo*>(name); }

QString TfDeathCard::text(const QString& name) const { return field(name)->fieldText(); }

void TfDeathCard::setText(const QString& name, const QString& value) { field(name)->setFieldText(value); }

deathcard::DeathCardEntries TfDeathCard::entries() const
{
    return {text(QStringLiteral("meOblast")),      text(QStringLiteral("mePlace")),
            text(QStringLiteral("meDirReasCode")), text(QStringLiteral("meMainCode")),
            text(QStringLiteral("meInjType")),     text(QStringLiteral("meInjCode"))};
}

// Compares each field's current text with the text the snapshot holds for that control. One
// differing field is enough for true, and an empty list gives false.
bool TfDeathCard::changedSinceSnapshot(const QStringList& names) const
{
    return std::any_of(names.cbegin(), names.cend(),
                       [this](const QString& name) { return text(name) != snapshotText(field(name)); });
}

bool TfDeathCard::ValidateCard()
{
    const QStringList failures = deathcard::deathCardFailures(entries());
    if (!failures.isEmpty()) {
        // All failures go into a single message, so the user sees every missing entry at once
        // rather than one per save attempt.
        ui::prompter().inform(this, ui::Prompter::Icon::Error, regcard::regCardFailureMessage(failures));
        return false;
    }
    // Reached only when every entry check passes; declining the confirmation returns false, like a
    // failed check.
    if (changedSinceSnapshot(RegistrationFields + PersonFields))
        return ui::prompter().confirm(this, PersonalDataWarning);
    return true;
}

void TfDeathCard::fillIdentification(qint64 person)
{
    // The sex is shown as its code.
    if (const auto p = TfCard::fillIdentification(person).person)
        setText(QStringLiteral("meSex"), number(p->sex));
}

void TfDeathCard::InitNewCard(qint64 person)
{
    data().state().DeathCauseRecordId.reset();
    // The order matters: the identification and an empty loaded date come first, the caption is
    // then rebuilt from them, and the snapshot is taken last so none of this counts as a change.
    fillIdentification(person);
    setLoadedDate({});
    BuildCaption();
    TakeSnapshot();
}

void TfDeathCard::prepareShow()
{
    // Column 2 of both grids is the ICD-10 code column and column 3 of the earlier-diseases grid
    // its date, as laid out on pages 3 and 4.
    grid(QStringLiteral("dbgDiags6"))->setColumnMask(2, mask::Icd);
    grid(QStringLiteral("dbgDiags6"))->setColumnMask(3, mask::Date);
    grid(QStringLiteral("dbgDiags4"))->setColumnMask(2, mask::Icd);
    // The identification fields follow the registration-card right of the program state, not the
    // card's own editable flag.
    const bool identificationEditable = data().state().EditRights.registrationCard;
    for (const QString& name : RegistrationFields + PersonFields)
        field(name)->setEnabled(identificationEditable);
}

PersonSummary TfDeathCard::savedPerson() const { return m_summary; }

// Reads the same six fields the constructor passes to rebuildCaptionOn, so an edit to any of them
// rebuilds the caption.
CaptionParts TfDeathCard::captionParts() const
{
    return {text(QStringLiteral("meSurname")),    text(QStringLiteral("meFirstName")),
            text(QStringLiteral("mePatronymic")), text(QStringLiteral("meOrgCode")),
            text(QStringLiteral("meRegCard")),    text(QStringLiteral("meExamDate"))};
}

} // namespace tolma::entry
