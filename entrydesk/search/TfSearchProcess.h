#pragma once

#include <QDialog>

namespace tolma::entry {

class DocumentListOpener;
struct SearchCriteria;
class TdmData;

/// "Please wait" while the search runs; then the results, or the message
/// that nobody matched.
class TfSearchProcess : public QDialog {
    Q_OBJECT

public:
    TfSearchProcess(TdmData& data, DocumentListOpener& documentLists, QWidget* parent = nullptr);

    /// Searches and shows the results modally; returns when they are closed.
    void search(const SearchCriteria& criteria);

private:
    TdmData& m_data;
    DocumentListOpener& m_documentLists;
};

} // namespace tolma::entry
