#pragma once

#include <QString>

namespace tolma::personmatch {

/// A person's current address in the form the comparison wants; an empty
/// text is an absent value.
struct Address {
    QString postcode;
    QString subject;
    QString district;
    QString settlement;
    QString terson;
    QString street;
    QString house;
};

/// The address as it enters the work list: the texts upper-cased, subject and
/// district without blanks, "-" and ".", street and house trimmed.
Address listAddress(const QString& postcode, const QString& subject, const QString& district,
                    const QString& settlement, const QString& terson, const QString& street, const QString& house);

/// The four rules that strip type words ("Г.", "УЛ.", "РЕСПУБЛИКА"...) and
/// spell well-known subjects alike, applied in order.
void applyAddressRules(Address& address);

/// The last rule: type words at the end of the street ("ЛЕНИНА УЛ.").
void applyStreetEndRule(QString& street);

} // namespace tolma::personmatch
