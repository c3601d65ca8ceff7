#pragma once

#include <QValidator>

namespace tolma::entry {

/// A number field of the search: digits and the LIKE wildcards "%" and "_",
/// plus the separators a formatted number may hold. Anything else typed is refused.
class PatternValidator : public QValidator {
public:
    explicit PatternValidator(QString separators, QObject* parent = nullptr);

    State validate(QString& input, int& position) const override;

private:
    QString m_accepted;
};

} // namespace tolma::entry
