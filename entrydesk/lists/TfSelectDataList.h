#pragma once

#include "ListChoiceDialog.h"

class QPlainTextEdit;

namespace tolma::entry::lists {

/// "Выбор списка": which data list of the current person to build, 1 (а) to 10 (к).
class TfSelectDataList : public ListChoiceDialog {
    Q_OBJECT

public:
    explicit TfSelectDataList(ProgramState& state, QWidget* parent = nullptr);

    void setPersonText(const QString& text);

private:
    QPlainTextEdit* m_rePersData = nullptr;
};

} // namespace tolma::entry::lists
