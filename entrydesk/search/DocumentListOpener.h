#pragma once

class QWidget;

namespace tolma::entry {

/// How the search results show the document list of CurrentPerson.
class DocumentListOpener {
public:
    virtual ~DocumentListOpener() = default;
    /// Shows the list modally; with @p linkedPersons it opens its
    /// linked-persons window at once, as when walking back a chain of links.
    virtual void showDocumentList(bool linkedPersons, QWidget* parent) = 0;
};

} // namespace tolma::entry
