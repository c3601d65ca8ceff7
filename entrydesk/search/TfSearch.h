#pragma once

#include "data/PersonSearch.h"

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace tolma::entry {

class DocumentListOpener;
class KeyboardLayouts;
class TdmData;

/// The search criteria: eleven identification fields and the SNILS, each a
/// LIKE pattern, and "only with errors". A search hides the window while the
/// wait and results windows are up, and runs again while the results report
/// changed data.
class TfSearch : public QDialog {
    Q_OBJECT

public:
    TfSearch(TdmData& data, DocumentListOpener& documentLists, KeyboardLayouts& layouts, QWidget* parent = nullptr);

    SearchCriteria criteria() const;
    /// The search of a three-argument start: these two fields, at once.
    void searchRegistration(const QString& okpo, const QString& regNumber);

public Q_SLOTS:
    void tbSearchClick();

private:
    QLineEdit* addField(QFormLayout* form, const char* name, const QString& label, int maxLength);
    bool keyPressed(QKeyEvent* event);
    /// Runs the wait window once; true when the results reported changed data.
    bool searchOnce();

    TdmData& m_data;
    DocumentListOpener& m_documentLists;
    QList<QLineEdit*> m_fields;
    QCheckBox* m_chbOnlyErroneous = nullptr;
};

} // namespace tolma::entry
