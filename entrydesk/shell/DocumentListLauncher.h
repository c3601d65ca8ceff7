#pragma once

#include "search/DocumentListOpener.h"

namespace tolma::entry {

class DocumentCards;
class TdmData;

/// The way to the document list (TfDocList) of CurrentPerson, for the
/// search results and the main menu.
class DocumentListLauncher final : public DocumentListOpener {
public:
    DocumentListLauncher(TdmData& data, DocumentCards& cards) : m_data(data), m_cards(cards) {}

    void showDocumentList(bool linkedPersons, QWidget* parent) override;

private:
    TdmData& m_data;
    DocumentCards& m_cards;
};

} // namespace tolma::entry
