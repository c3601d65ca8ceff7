#pragma once

#include "lists/core/DataListKinds.h"

#include <functional>

class QWidget;

namespace tolma::entry {
class KeyboardLayouts;
class TdmData;
}

namespace tolma::entry::lists {

/// The data lists of the current person, entered from the document list:
/// choice of the kind, its criteria, the list, and back, until the operator
/// leaves the choice. A list whose document was corrected is rebuilt and
/// reopened on its saved sort and row.
class DataListFlow {
public:
    using OpenDocument = std::function<void(const DocumentKey&)>;

    DataListFlow(TdmData& data, KeyboardLayouts& layouts, OpenDocument openDocument, QWidget* parent);
    /// Runs the flow modally for the current person.
    void run();

private:
    TdmData& m_data;
    KeyboardLayouts& m_layouts;
    OpenDocument m_openDocument;
    QWidget* m_parent;
};

} // namespace tolma::entry::lists
