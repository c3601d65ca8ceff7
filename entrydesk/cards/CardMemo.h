#pragma once

#include <QPlainTextEdit>

namespace tolma::entry {

/// A multi-line free-text field of a card: navy italic, a vertical scroll
/// bar, Tab moving on, and at most MaxLength characters.
class CardMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int MaxLength = 8000;

    explicit CardMemo(const QString& objectName, QWidget* parent = nullptr);

private:
    void cutToMaxLength();
};

} // namespace tolma::entry
