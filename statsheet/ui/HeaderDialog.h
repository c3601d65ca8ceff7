#pragma once

#include "FormHeader.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QToolButton;

namespace tolma::statsheet {

/// "Параметры формы № 15": the reporting organisation, the official and the
/// dates. "Печать/экспорт" is enabled once every required field is filled;
/// the checks of the input are the caller's (setNext).
class HeaderDialog : public QDialog {
    Q_OBJECT

public:
    explicit HeaderDialog(QWidget* parent);

    void setHeader(const FormHeader& header);
    FormHeader header() const;
    /// What "Печать/экспорт" does.
    void setNext(std::function<void()> next) { m_next = std::move(next); }

private:
    QLineEdit* field(const char* name, const QString& hint, int length, const QString& mask = {});
    void applyEnabling();

    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_okpo;
    QLineEdit* m_code3Name;
    QLineEdit* m_code3Value;
    QLineEdit* m_code4Name;
    QLineEdit* m_code4Value;
    QLineEdit* m_position;
    QLineEdit* m_official;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QLineEdit* m_reportYear;
    QLineEdit* m_formationYear;
    QLineEdit* m_date;
    QToolButton* m_nextButton;
    std::function<void()> m_next;
};

} // namespace tolma::statsheet
