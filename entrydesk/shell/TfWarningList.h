#pragma once

#include "data/Condition.h"

#include <QDialog>
#include <functional>

class QLabel;
class QTableWidget;

namespace tolma::entry {

class TdmData;

/// The current person's warnings, built by the document list; a warning
/// opens the document it belongs to.
class TfWarningList : public QDialog {
    Q_OBJECT

public:
    using OpenDocument = std::function<void(const DocumentKey&)>;
    TfWarningList(TdmData& data, OpenDocument openDocument, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_dbgWarnings; }

public Q_SLOTS:
    /// Opens the document of the current row; after a save the list closes
    /// so that the document list builds it anew.
    void tbEditClick();

private:
    void fill();

    TdmData& m_data;
    OpenDocument m_openDocument;
    QTableWidget* m_dbgWarnings = nullptr;
    QLabel* m_total = nullptr;
};

} // namespace tolma::entry
