#pragma once

#include <QStringList>

namespace tolma::entry::cancercard {

/// The identification the card can correct besides the sex: organisation
/// code and registration number, then the person's own data.
inline const QStringList RegistrationFields{QStringLiteral("meOrgCode"), QStringLiteral("meRegCard")};
inline const QStringList PersonFields{QStringLiteral("meSurname"), QStringLiteral("meMaidenName"),
                                      QStringLiteral("meFirstName"), QStringLiteral("mePatronymic"),
                                      QStringLiteral("meBirthDate")};

} // namespace tolma::entry::cancercard
