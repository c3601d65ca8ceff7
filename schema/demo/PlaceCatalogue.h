#pragma once

#include "DemoRandom.h"
#include "DemoTypes.h"

namespace tolma::demo {

/// Where the persons of a registration category live.
enum class Area {
    ContaminatedZone,  ///< the contaminated districts of the Bryansk region
    ChernobylRegions,  ///< the four regions touched by the Chernobyl fallout
    Urals,             ///< the Techa river and Mayak region
    Anywhere,
};

/// A settlement with the codes and the name ("с Гордеевка") that the
/// ОКТМО and ТЕРСОН dictionaries give it.
struct Settlement {
    qint64 oktmo;
    qint64 terson;
    const char* name;
};

/// Every settlement the generator places persons in.
const QList<Settlement>& settlements();

/// A current address (registration card section IV, coupon section II).
Address drawAddress(Random& random, Area area);
/// The address on 26.04.1986 (registration card section IX): a village of the
/// contaminated zone, or a town of the exclusion zone for the evacuated.
Address drawAddressOn1986(Random& random, bool evacuated);

/// Region, district and settlement only: all the oncology and death-cause cards ask for.
Address placeOnly(const Address& address);

/// The authority that issued an identity document (1 passport, 2 birth
/// certificate) at this address on that day.
QString issuingAuthority(const Address& address, int documentType, const QDate& issued);
/// The region code a passport series begins with.
int regionCode(const Address& address);

} // namespace tolma::demo
