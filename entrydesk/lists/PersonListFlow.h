#pragma once

class QString;
class QWidget;

namespace tolma::entry {
class DocumentListOpener;
class KeyboardLayouts;
class TdmData;
}

namespace tolma::entry::lists {

struct BaseCriteria;

/// The person lists, entered from the main menu: the basic criteria build
/// the base list; then the choice of the kind, its additional criteria, the
/// list, and back, until the operator leaves the choice. A list from which
/// a person was corrected is rebuilt and reopened on its saved sort and row.
class PersonListFlow {
public:
    PersonListFlow(TdmData& data, KeyboardLayouts& layouts, DocumentListOpener& documentLists, QWidget* parent);
    /// Runs the flow modally.
    void run();

private:
    /// The lists over one base list, until the choice is left.
    void showLists(const BaseCriteria& criteria, const QString& basicText);
    void buildBase(const BaseCriteria& criteria);

    TdmData& m_data;
    KeyboardLayouts& m_layouts;
    DocumentListOpener& m_documentLists;
    QWidget* m_parent;
};

} // namespace tolma::entry::lists
