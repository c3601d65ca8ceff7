/*
 * Runs the document list modally, first asking it to open the linked persons on show when
 * requested.
 */
#include "shell/DocumentListLauncher.h"

#include "shell/TfDocList.h"

#include "ui/ModalRun.h"

namespace tolma::entry {

void DocumentListLauncher::showDocumentList(bool linkedPersons, QWidget* parent)
{
    TfDocList list(m_data, m_cards, parent);
    if (linkedPersons)
        list.showLinkedPersonsOnShow();
    ui::runModal(list);
}

} // namespace tolma::entry
