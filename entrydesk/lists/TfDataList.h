#pragma once

#include "ListWindowBase.h"
#include "lists/core/DataListKinds.h"

#include <functional>

class QGroupBox;
class QPlainTextEdit;

namespace tolma::entry::lists {

/// "Список по данным на лицо": one data list of the current person, sorted
/// by a click on a column title, with its own column chooser; "Форма" opens
/// the document behind a row.
class TfDataList : public ListWindowBase {
    Q_OBJECT

public:
    using OpenDocument = std::function<void(const DocumentKey&)>;

    TfDataList(TdmData& data, const DataListKind& kind, OpenDocument openDocument, QWidget* parent = nullptr);

    void setPersonText(const QString& text);
    /// Shows "Дополнительные критерии отбора данных" with @p text; hidden when empty.
    void setCriteriaText(const QString& text);

protected:
    void openRow() override;
    QString printCriteria() const override;

private:
    const DataListKind m_kind;
    OpenDocument m_openDocument;
    QPlainTextEdit* m_rePersData = nullptr;
    QGroupBox* m_gbAddParams = nullptr;
    QPlainTextEdit* m_reAddParams = nullptr;
};

} // namespace tolma::entry::lists
