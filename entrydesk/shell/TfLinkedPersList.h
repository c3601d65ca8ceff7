#pragma once

#include <QDialog>

class QPlainTextEdit;
class QTableWidget;

namespace tolma::entry {

class TdmData;

/// The persons linked to the current person, as the document list read
/// them; "Открыть" chooses one to open (OpenLinkedPersonFlag, LinkedListRecNo).
class TfLinkedPersList : public QDialog {
    Q_OBJECT

public:
    explicit TfLinkedPersList(TdmData& data, QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }

public Q_SLOTS:
    void tbOpenClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    TdmData& m_data;
    QPlainTextEdit* m_currentPerson = nullptr;
    QTableWidget* m_grid = nullptr;
};

} // namespace tolma::entry
