#pragma once

#include <QDialog>

class QButtonGroup;
class QPlainTextEdit;

namespace tolma::entry {
struct ProgramState;
}

namespace tolma::entry::lists {

/// "Выбор списка": which data list of the current person to build.
class TfSelectDataList : public QDialog {
    Q_OBJECT

public:
    explicit TfSelectDataList(ProgramState& state, QWidget* parent = nullptr);

    void setPersonText(const QString& text);
    /// The chosen kind, 1 (а) to 10 (к).
    int chosenKind() const;

public Q_SLOTS:
    void tbSelectListClick() { accept(); }

private:
    bool keyPressed(QKeyEvent* event);

    QPlainTextEdit* m_rePersData = nullptr;
    QButtonGroup* m_rgDataList = nullptr;
};

} // namespace tolma::entry::lists
