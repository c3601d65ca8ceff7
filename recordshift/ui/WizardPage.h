#pragma once

#include "WizardContext.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QVBoxLayout;

namespace tolma::recordshift {

/// A page of the wizard: the common caption, the white header with the
/// page's title and explanation, the page's own controls and the buttons
/// "< Назад", "Далее >" and "Отмена".
class WizardPage : public QDialog {
    Q_OBJECT

public:
    WizardPage(WizardContext& context, const QString& title, const QString& explanation, QWidget* parent);

    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    QVBoxLayout* body() const { return m_body; }
    /// Hides this page while @p next runs, then closes it when the wizard
    /// is leaving (cancelled, back to the organisations) or shows it again.
    void openNext(QDialog& next);
    /// Runs @p action; a failure is shown and the page stays as it is.
    bool attempt(const std::function<void()>& action);

    WizardContext& m_context;

private:
    QVBoxLayout* m_body;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_cancel;
};

} // namespace tolma::recordshift
