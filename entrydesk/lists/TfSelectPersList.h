#pragma once

#include "ListChoiceDialog.h"

class QPlainTextEdit;

namespace tolma::entry::lists {

/// "Выбор списка лиц": which of the thirteen person lists to build.
class TfSelectPersList : public ListChoiceDialog {
    Q_OBJECT

public:
    explicit TfSelectPersList(ProgramState& state, QWidget* parent = nullptr);

    /// The basic criteria shown under "Базовые критерии".
    void setBasicText(const QString& text);

private:
    QPlainTextEdit* m_reBasicParams = nullptr;
};

} // namespace tolma::entry::lists
