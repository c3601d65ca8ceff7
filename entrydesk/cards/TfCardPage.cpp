/*
 * Fills a card's identification block from the person's registration and person records, and lays
 * out the numbered form. Headings, labels and rows are placed at a running y that each call
 * advances, so a card stacks its rows down a page by calling them in order with the same y.
 */
#include "TfCard.h"

#include "cards/FormRows.h"
#include "cards/MaskedEdit.h"

#include "data/RegistrationCardReads.h"
#include "data/TdmData.h"

#include <QLabel>

#include <algorithm>

namespace tolma::entry {

using namespace form;

namespace {

// An absent value shows as an empty field rather than as zero.
QString number(const std::optional<int>& value) { return value ? QString::number(*value) : QString(); }

} // namespace

// The current person is set before any read, so it stays set even when no record is found.
// Registration fields are filled only when a registration id exists and its record reads. Name
// fields are filled only when the person record reads, and the birth date only when it is valid.
// The card must already own masked edits with these object names.
TfCard::Identification TfCard::fillIdentification(qint64 person)
{
    ProgramState& state = m_data.state();
    state.CurrentPerson.personId = person;
    state.CurrentPerson.registrationId = regcard::readRegistrationRecord(m_data, person);
    const auto show = [this](const char* name, const QString& value) {
        findChild<MaskedEdit*>(QLatin1String(name))->setFieldText(value);
    };
    Identification read;
    if (state.CurrentPerson.registrationId)
        read.registration = m_data.ReadRegistration(*state.CurrentPerson.registrationId);
    if (read.registration) {
        show("meOrgCode", number(read.registration->okpo));
        show("meRegCard", number(read.registration->registrationNumber));
    }
    read.person = m_data.ReadPerson(person);
    if (read.person) {
        show("meSurname", read.person->surname);
        show("meMaidenName", read.person->previousSurname);
        show("meFirstName", read.person->name);
        show("mePatronymic", read.person->patronymic);
        if (read.person->birthDate.isValid())
            show("meBirthDate", read.person->birthDate.toString(QStringLiteral("dd.MM.yyyy")));
    }
    return read;
}

// The small type is set before measuring, so heightForWidth matches the font actually used. The
// height is never less than RowHeight.
int TfCard::addFormLabel(CardPage* page, const QString& text, int x, int y, int width, bool small)
{
    QLabel* label = addRowLabel(page, formText(text), {});
    if (small || brokenOverLines(text))
        label->setFont(smallType(label->font()));
    const int height = std::max(RowHeight, label->heightForWidth(width));
    label->setGeometry(x, y, width, height);
    return height;
}

// The caption spans from LabelX to FieldRight; y then moves past its height plus a 2-pixel gap.
void TfCard::addFormHeading(CardPage* page, int& y, const QString& number, const QString& caption)
{
    addRowLabel(page, QStringLiteral("<b>%1</b>").arg(number), QRect(NumberX, y, NumberWidth, RowHeight));
    QLabel* label = addRowLabel(page, QStringLiteral("<b>%1</b>").arg(formText(caption)), {});
    if (brokenOverLines(caption))
        label->setFont(smallType(label->font()));
    const int width = FieldRight - LabelX;
    const int height = std::max(RowHeight, label->heightForWidth(width));
    label->setGeometry(LabelX, y, width, height);
    y += height + 2;
}

MaskedEdit* TfCard::addFormRow(CardPage* page, int& y, const QString& number, const QString& label,
                               const QString& name, const QString& mask, int maxLength, int codeLength)
{
    // A field no longer than the code column sits in the narrow column. For example, maxLength 3
    // with codeLength 4 uses CodeFieldX, while maxLength 10 uses WideFieldX. The label's width
    // stops 4 pixels short of the field.
    const int fieldX = maxLength <= codeLength ? CodeFieldX : WideFieldX;
    addRowLabel(page, number, QRect(NumberX, y, NumberWidth, RowHeight));
    const int height = addFormLabel(page, label, LabelX, y, fieldX - LabelX - 4);
    MaskedEdit* edit = addField(page, name, mask, QRect(fieldX, y, FieldRight - fieldX, RowHeight - 2));
    edit->setMaxLength(maxLength);
    y += height + 2;
    return edit;
}

} // namespace tolma::entry
