#pragma once

#include <QString>

namespace tolma::personmatch {

/// The numbers of an address: house (with its letter), fraction, building, flat.
struct HouseParts {
    QString house;
    QString fraction;
    QString building;
    QString flat;

    /// "Д12А/3КР2КВ45": each piece with its mark, only when present.
    QString composed() const;
};

/// Reads the numbers of a house text such as "12-А/3 корп. 2 кв. 45".
HouseParts houseFromText(const QString& house);

/// Reads the numbers from the end of a street that carries them
/// ("ЛЕНИНА 12 КВ 45") and cuts them off the street.
HouseParts houseFromStreet(QString& street);

/// Rewrites the house text in its composed form; when it is empty, the
/// numbers are taken from the end of the street.
void normaliseHouse(QString& street, QString& house);

} // namespace tolma::personmatch
