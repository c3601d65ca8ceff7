#pragma once

#include "ListWindowBase.h"

class QPlainTextEdit;

namespace tolma::entry {
class DocumentListOpener;
}

namespace tolma::entry::lists {

/// "Список лиц": one person list with its criteria; "Открыть" opens the
/// row's person in the document list, and a correction there closes the
/// list for the flow to rebuild it.
class TfPersList : public ListWindowBase {
    Q_OBJECT

public:
    TfPersList(TdmData& data, const QString& title, DocumentListOpener& documentLists, QWidget* parent = nullptr);

    /// The criteria text; the box grows to its lines.
    void setCriteriaText(const QString& text);

protected:
    void openRow() override;
    QString printCriteria() const override;

private:
    DocumentListOpener& m_documentLists;
    QPlainTextEdit* m_reListParams = nullptr;
};

} // namespace tolma::entry::lists
