#pragma once

#include <QString>

class QWidget;

namespace tolma::ui {

/// Every message box of a window goes through a prompter, so tests can
/// answer and record them instead of a user.
class Prompter {
public:
    enum class Icon { Information, Warning, Error, Question };
    enum class Choice { Yes, No, Cancel };
    virtual ~Prompter() = default;
    virtual void inform(QWidget* parent, Icon icon, const QString& text, const QString& details = {}) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool confirm(QWidget* parent, const QString& text) = 0;
    /// A question with Yes, No and Cancel.
    virtual Choice choose(QWidget* parent, const QString& text) = 0;
};

/// Real message boxes, titled with the application's title (its name).
class MessageBoxPrompter final : public Prompter {
public:
    void inform(QWidget* parent, Icon icon, const QString& text, const QString& details) override;
    bool confirm(QWidget* parent, const QString& text) override;
    Choice choose(QWidget* parent, const QString& text) override;
};

/// The prompter the windows use; tests replace it.
Prompter& prompter();
void setPrompter(Prompter* replacement);

} // namespace tolma::ui
