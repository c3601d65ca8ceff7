#include "cards/TfCard.h"

#include "cards/CardGrid.h"
#include "cards/CardMemo.h"
#include "cards/MaskedEdit.h"
#include "cards/print/CardPrintout.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "report/ui/ReportPreview.h"
#include "ui/Prompter.h"

#include <QCheckBox>

namespace tolma::entry {

print::CardContent TfCard::printContent() const
{
    print::CardContent content;
    content.caption = windowTitle();
    content.person = m_data.state().CurrentPerson.personId;
    // Grid editors are unnamed; only the card's own controls are printed.
    for (const MaskedEdit* field : findChildren<MaskedEdit*>())
        if (!field->objectName().isEmpty())
            content.texts.insert(field->objectName(), field->fieldText());
    for (const CardMemo* memo : findChildren<CardMemo*>())
        content.texts.insert(memo->objectName(), memo->toPlainText());
    for (const QCheckBox* box : findChildren<QCheckBox*>())
        content.checks.insert(box->objectName(), box->isChecked());
    return content;
}

report::Document TfCard::preparePrintout()
{
    if (!m_printout)
        m_printout = std::make_unique<print::CardPrintout>(m_workspace);
    return m_printout->prepare(printContent(), m_data);
}

void TfCard::tbPrintClick()
{
    // The preview reports its own printing and export errors; only a faulty
    // template is ours to tell. The card stays as it is either way.
    // A grid row still being typed is printed too.
    if (m_focusedGrid)
        m_focusedGrid->postTypedRow();
    try {
        report::ReportPreview preview(preparePrintout(), this);
        preview.exec();
    } catch (const Error& error) {
        ui::prompter().inform(this, ui::Prompter::Icon::Error, error.message());
    }
}

} // namespace tolma::entry
