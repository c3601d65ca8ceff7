/*
 * Builds addresses and issuing authorities from fixed tables of regions, districts, settlements
 * and streets. Each settlement's ОКТМО code is cut by integer division into a region code (first
 * two digits) and a district prefix (first five digits); these link it to its region name and its
 * District entry. drawAddress picks a settlement of the wanted Area, looks up its district, then
 * adds a street and house. drawAddressOn1986 and placeOnly trim or replace that result for the
 * card sections that ask for less, and issuingAuthority turns an Address into the name of a
 * document's issuer.
 */
#include "PlaceCatalogue.h"

#include "PlaceData.h"

#include <algorithm>

namespace tolma::demo {

namespace {

struct Region {
    int code;
    const char* name;
};

const QList<Region>& regions()
{
    // Built once on first use; the codes are the region digits of ОКТМО codes that regionName and
    // inArea compare against.
    static const QList<Region> list{
        {15, "Брянская обл."}, {29, "Калужская обл."}, {54, "Орловская обл."},
        {70, "Тульская обл."}, {75, "Челябинская обл."},
    };
    return list;
}

// Districts of the Bryansk region with a resettlement zone, and the town of Новозыбков.
const QList<int> ContaminatedDistricts{15614, 15623, 15628, 15630, 15634, 15640, 15720};

const QStringList& streets()
{
    // Converted and upper-cased once on first use, so every later call hands out the same list.
    static const QStringList list = [] {
        QStringList names;
        for (const char* name : {"ул. Ленина", "ул. Советская", "ул. Мира", "ул. Гагарина", "ул. Школьная",
                                 "ул. Лесная", "ул. Садовая", "ул. Октябрьская", "ул. Молодёжная", "ул. Почтовая",
                                 "ул. Набережная", "ул. Комсомольская", "ул. Пролетарская", "ул. Первомайская",
                                 "ул. Заречная", "пер. Полевой", "пер. Озёрный", "пр-т Ленина", "ул. Строителей",
                                 "ул. 50 лет Октября"})
            names << QString::fromUtf8(name).toUpper();
        return names;
    }();
    return list;
}

// Keeps the first five digits of the code, e.g. 15614412101 / 1'000'000 = 15614, the same value a
// District's prefix holds.
int districtPrefix(qint64 oktmo)
{
    return int(oktmo / 1'000'000);
}

const District& districtOf(qint64 oktmo)
{
    const int prefix = districtPrefix(oktmo);
    // The settlement's prefix is expected to appear in districts(); the result is dereferenced
    // without a check.
    return *std::find_if(districts().cbegin(), districts().cend(),
                         [prefix](const District& district) { return district.prefix == prefix; });
}

QString regionName(int code)
{
    // The code is expected to be one of the regions() entries; the name is upper-cased like every
    // other address field.
    const auto region = std::find_if(regions().cbegin(), regions().cend(),
                                     [code](const Region& candidate) { return candidate.code == code; });
    return QString::fromUtf8(region->name).toUpper();
}

bool inArea(const Settlement& settlement, Area area)
{
    // Keeps the first two digits: 15614412101 / 1'000'000'000 = 15.
    const int region = int(settlement.oktmo / 1'000'000'000);
    switch (area) {
    case Area::ContaminatedZone:
        return ContaminatedDistricts.contains(districtPrefix(settlement.oktmo));
    case Area::ChernobylRegions:
        return region != 75;
    case Area::Urals:
        return region == 75;
    case Area::Anywhere:
        break;
    }
    // Area::Anywhere accepts every settlement.
    return true;
}

const Settlement& drawSettlement(Random& random, Area area)
{
    // Filters settlements() by one Area; used only to fill byArea below.
    static const auto members = [](Area wanted) {
        QList<Settlement> list;
        std::copy_if(settlements().cbegin(), settlements().cend(), std::back_inserter(list),
                     [wanted](const Settlement& settlement) { return inArea(settlement, wanted); });
        return list;
    };
    // Filled once on first call. The array is indexed by int(area), so its order has to match the
    // order of the Area enum.
    static const QList<Settlement> byArea[] = {members(Area::ContaminatedZone), members(Area::ChernobylRegions),
                                               members(Area::Urals), members(Area::Anywhere)};
    return random.pick(byArea[int(area)]);
}

/// "с Гордеевка" → "С. ГОРДЕЕВКА", "пгт Климово" → "ПГТ КЛИМОВО".
QString settlementText(const Settlement& settlement)
{
    const QString name = QString::fromUtf8(settlement.name).toUpper();
    // The first word is the settlement kind, the rest its name.
    const QString kind = name.section(QLatin1Char(' '), 0, 0);
    const QString rest = name.section(QLatin1Char(' '), 1);
    // Only one-letter kinds get a full stop: "С" becomes "С.", while "ПГТ" stays as it is.
    return (kind.size() == 1 ? kind + QLatin1Char('.') : kind) + QLatin1Char(' ') + rest;
}

/// "НОВОЗЫБКОВСКИЙ" → "НОВОЗЫБКОВСКОГО", "БРЯНСКАЯ ОБЛ." → "БРЯНСКОЙ ОБЛ.".
QString oblique(const QString& text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        // Only these two endings change; words such as "ОБЛ." or any other ending are copied
        // unchanged.
        if (word.endsWith(QStringLiteral("ИЙ")))
            word = word.chopped(2) + QStringLiteral("ОГО");
        else if (word.endsWith(QStringLiteral("АЯ")))
            word = word.chopped(2) + QStringLiteral("ОЙ");
    }
    return words.join(QLatin1Char(' '));
}

QString houseText(Random& random, bool town)
{
    const QString house = QStringLiteral("Д. %1").arg(random.between(1, 120));
    // Villages always get a house only; in a town three draws in ten also stop here and the rest
    // get a flat number too.
    if (!town || random.chance(0.3))
        return house;
    return house + QStringLiteral(", КВ. %1").arg(random.between(1, 180));
}

} // namespace

Address drawAddress(Random& random, Area area)
{
    const Settlement& settlement = drawSettlement(random, area);
    const District& district = districtOf(settlement.oktmo);
    // A town is recognised by the "г " kind in the raw name, before any upper-casing.
    const bool town = QByteArray(settlement.name).startsWith("г ");
    Address address;
    // Towns spread over the district postcode plus an offset from random.below(40); villages use
    // the district postcode itself.
    address.postcode = district.postcode + (town ? random.below(40) : 0);
    address.region = regionName(int(settlement.oktmo / 1'000'000'000));
    address.district = QString::fromUtf8(district.name).toUpper();
    address.settlement = settlementText(settlement);
    address.terson = settlement.terson;
    address.oktmo = settlement.oktmo;
    address.street = random.pick(streets());
    address.house = houseText(random, town);
    return address;
}

Address drawAddressOn1986(Random& random, bool evacuated)
{
    if (!evacuated) {
        // Postcode, region, district, settlement and ТЕРСОН code are kept from the drawn address.
        Address address = drawAddress(random, Area::ContaminatedZone);
        // Section IX of the card has no ОКТМО code, street or house.
        address.oktmo = 0;
        address.street.clear();
        address.house.clear();
        return address;
    }
    // Evacuated persons get an exclusion-zone place; fields not set here stay as a
    // default-constructed Address leaves them.
    Address address;
    address.region = QStringLiteral("КИЕВСКАЯ ОБЛ.");
    address.district = QStringLiteral("ЧЕРНОБЫЛЬСКИЙ");
    address.settlement = random.pick(QStringList{QStringLiteral("Г. ПРИПЯТЬ"), QStringLiteral("Г. ЧЕРНОБЫЛЬ"),
                                                 QStringLiteral("С. КОПАЧИ"), QStringLiteral("С. ЯНОВ")});
    return address;
}

Address placeOnly(const Address& address)
{
    // Copies only the three place names; all codes, street and house stay as a default-constructed
    // Address leaves them.
    Address place;
    place.region = address.region;
    place.district = address.district;
    place.settlement = address.settlement;
    return place;
}

QString issuingAuthority(const Address& address, int documentType, const QDate& issued)
{
    const QString region = oblique(address.region);
    const bool district = !address.district.isEmpty();
    // Type 2 goes to a civil registry office whatever the date: the district office if the address
    // has a district, otherwise the regional one.
    if (documentType == 2)
        return district ? QStringLiteral("ОТДЕЛ ЗАГС АДМИНИСТРАЦИИ %1 Р-НА").arg(oblique(address.district))
                        : QStringLiteral("УПРАВЛЕНИЕ ЗАГС %1").arg(region);
    // Other types are chosen by issue year: 2017 on → УМВД, 2005–2016 → УФМС, earlier → ОВД or
    // УВД. A passport issued in 2010 thus gets "ОТДЕЛОМ УФМС РОССИИ ПО ..." whether or not a
    // district is set.
    if (issued.year() >= 2017)
        return QStringLiteral("УМВД РОССИИ ПО %1").arg(region);
    if (issued.year() >= 2005)
        return QStringLiteral("ОТДЕЛОМ УФМС РОССИИ ПО %1").arg(region);
    return district ? QStringLiteral("ОВД %1 Р-НА %2").arg(oblique(address.district), region)
                    : QStringLiteral("УВД %1").arg(region);
}

int regionCode(const Address& address)
{
    // Same two-digit cut as inArea; an address whose oktmo was cleared to 0 yields 0.
    return int(address.oktmo / 1'000'000'000);
}

} // namespace tolma::demo
