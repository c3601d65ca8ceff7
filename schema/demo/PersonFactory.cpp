/*
 * Generates demo registry persons: categories with certificates, a birth date and residence area
 * from the category, names in sex-specific forms, a registration date, an identity document and,
 * for some descendant categories, parent records. makePerson orders the steps so each uses what
 * the earlier ones set: the document needs the registration date and address, and the parents need
 * the child's surname root, father's name, birth and address. The person and parent identifiers
 * come from the organisation's Person range, and passport numbers and SNILS are derived from those
 * identifiers.
 */
#include "PersonFactory.h"

#include "Identifiers.h"
#include "NameCatalogue.h"
#include "PlaceCatalogue.h"
#include "Snils.h"

namespace tolma::demo {

namespace {

/// Who is registered under a category: how often, born when, living where.
struct CategoryRule {
    int category;
    int weight;
    int bornFrom;
    int bornTo;
    Area area;
};

const QList<CategoryRule>& categoryRules()
{
    // Entries are in category order 1 to 24, so the rule of a category sits at index category − 1.
    static const QList<CategoryRule> rules{
        {1, 1, 1930, 1968, Area::ChernobylRegions},  {2, 3, 1930, 1975, Area::ChernobylRegions},
        {3, 20, 1930, 1968, Area::ChernobylRegions}, {4, 8, 1930, 1968, Area::ChernobylRegions},
        {5, 1, 1940, 1975, Area::ChernobylRegions},  {6, 2, 1920, 1985, Area::ChernobylRegions},
        {7, 18, 1920, 2005, Area::ContaminatedZone}, {8, 6, 1920, 2005, Area::ContaminatedZone},
        {9, 1, 1940, 1980, Area::ContaminatedZone},  {10, 5, 1920, 1985, Area::ChernobylRegions},
        {11, 3, 1930, 1968, Area::ChernobylRegions}, {12, 12, 1987, 2005, Area::ChernobylRegions},
        {13, 1, 1920, 1940, Area::Urals},            {14, 1, 1920, 1943, Area::Urals},
        {15, 1, 1920, 1957, Area::Urals},            {16, 3, 1920, 2005, Area::Urals},
        {17, 1, 1920, 1956, Area::Urals},            {18, 1, 1920, 1956, Area::Urals},
        {19, 1, 1920, 2005, Area::Urals},            {20, 2, 1987, 2005, Area::Urals},
        {21, 1, 1920, 1962, Area::Anywhere},         {22, 1, 1920, 1962, Area::Anywhere},
        {23, 1, 1950, 1990, Area::Anywhere},         {24, 1, 1920, 1960, Area::Anywhere},
    };
    return rules;
}

const QDate PassportExchangeStart(1997, 10, 1);
const QDate PassportExchangeEnd(2004, 6, 30);

bool isDescendantCategory(int category)
{
    // Categories 12, 20 and 23 carry a generation in their records.
    return category == 12 || category == 20 || category == 23;
}

QString twoLetters(Random& random)
{
    // Each of the two letters is drawn independently from the same seventeen letters.
    static const QString letters = QStringLiteral("АБВГДЕЖИКЛМНПРСТУ");
    return QString(letters.at(random.below(int(letters.size())))) + letters.at(random.below(int(letters.size())));
}

/// The latest birthday at 14, 20 or 45 years, when a passport is issued, not after the day.
QDate lastPassportAge(const QDate& birth, const QDate& day)
{
    // Stays invalid when the day is before the 14th birthday. For birth 1960-05-01 and day
    // 1995-03-01, the 14th and 20th birthdays qualify and 1980-05-01 is returned.
    QDate latest;
    for (int age : {14, 20, 45}) {
        if (birth.addYears(age) <= day)
            latest = birth.addYears(age);
    }
    return latest;
}

} // namespace

qint64 passportNumber(qint64 personId)
{
    // The sequence is the identifier's place within its organisation's range; the result lies in 0
    // to 999,999 and depends only on the identifier, so the same person always gets the same
    // number.
    const qint64 sequence = personId % schema::OrganisationFactor;
    // A multiplier prime to 10 keeps the numbers of one organisation apart.
    return ((sequence + 104'729 * schema::organisationOf(personId)) * 271'829 + 13) % 1'000'000;
}

Person PersonFactory::makePerson(int organisation)
{
    Person person;
    person.id = m_organisations.allocate(organisation, IdTable::Person);
    person.organisation = organisation;
    person.categories = drawCategories();
    // Birth years and area follow the first category only.
    const CategoryRule& rule = categoryRules().at(person.categories.first().category - 1);
    const QDate birth = m_random.dateBetween(QDate(rule.bornFrom, 1, 1), QDate(rule.bornTo, 12, 31));
    const QString family = drawSurname(m_random, Male);
    const QString fathersName = drawFirstName(m_random, Male);
    // The surname root and father's name stay masculine here; drawIdentity derives the person's
    // forms, and addParents reuses the same two strings so that the family matches.
    person.identity = drawIdentity(m_random.chance(0.5) ? Male : Female, birth, family, fathersName);
    if (m_random.chance(0.9))
        person.identity.snils = snilsForPerson(person.id);

    // Most persons were registered in the first years of the registry.
    const QDate first = std::max(RegistryOpened, birth.addDays(30));
    const double early = m_random.unit();
    person.registered = first.addDays(qint64(early * early * double(first.daysTo(LastRegistration))));

    person.address = drawAddress(m_random, rule.area);
    for (const CategoryRecord& record : std::as_const(person.categories)) {
        // The first category among 6, 7, 8 and 10 decides the 1986 address, with the flag set for
        // category 6.
        if (QList<int>{6, 7, 8, 10}.contains(record.category)) {
            person.addressOn1986 = drawAddressOn1986(m_random, record.category == 6);
            break;
        }
    }
    // The document depends on the registration date and address, so it must come after both.
    person.document = drawDocument(person);
    // The card records parents for the descendants' categories only.
    if (person.hasCategory(12) || person.hasCategory(20))
        addParents(person, family, fathersName);
    return person;
}

QList<CategoryRecord> PersonFactory::drawCategories()
{
    // The first category is drawn by the rule weights, and at most one second category is added.
    QList<int> categories{m_random.weighted(categoryRules()).category};
    // The usual second categories: disabled liquidators, descendants living in the zone.
    if (QList<int>{3, 4, 11}.contains(categories.first()) && m_random.chance(0.15))
        categories << 2;
    else if (categories.first() == 12 && m_random.chance(0.3))
        categories << 7;

    QList<CategoryRecord> records;
    for (int category : categories) {
        CategoryRecord record;
        record.category = category;
        record.certificateSeries = twoLetters(m_random);
        record.certificateNumber = m_random.between(100'000, 999'999);
        // Only descendant categories get a generation: 1 in 85 cases of 100, else 2. A second
        // category 7 added to category 12 gets none.
        if (isDescendantCategory(category))
            record.generation = m_random.chance(0.85) ? 1 : 2;
        records << record;
    }
    return records;
}

Identity PersonFactory::drawIdentity(Sex sex, const QDate& birth, const QString& family, const QString& fathersName)
{
    Identity identity;
    identity.sex = sex;
    identity.birth = birth;
    identity.surname = surnameForm(family, sex);
    identity.firstName = drawFirstName(m_random, sex);
    identity.patronymic = patronymicForm(fathersName, sex);
    // A previous surname is given only to women born before 1990, in one case of four, already in
    // its feminine form.
    if (sex == Female && birth.year() < 1990 && m_random.chance(0.25))
        identity.previousSurname = drawSurname(m_random, Female);
    // Many operators type Е for Ё.
    if (m_random.chance(0.35)) {
        identity.surname = withoutYo(identity.surname);
        identity.previousSurname = withoutYo(identity.previousSurname);
        identity.firstName = withoutYo(identity.firstName);
        identity.patronymic = withoutYo(identity.patronymic);
    }
    return identity;
}

IdentityDocument PersonFactory::drawDocument(const Person& person)
{
    IdentityDocument document;
    document.number = passportNumber(person.id);
    const QDate& birth = person.identity.birth;
    const QDate milestone = lastPassportAge(birth, person.registered);
    // A person registered before the age of 14 gets type 2 with a Soviet-style series, dated 7 to
    // 60 days after birth.
    if (!milestone.isValid()) {
        document.type = 2;
        document.series = sovietSeries();
        document.issued = birth.addDays(m_random.between(7, 60));
    } else {
        document.type = 1;
        // For type 1 the issue date falls up to 60 days after the last passport birthday, but not
        // after registration.
        document.issued = std::min(milestone.addDays(m_random.between(0, 60)), person.registered);
        // A date before the exchange period is moved into it when registration came after the
        // period ended, though never before the 14th birthday.
        if (document.issued < PassportExchangeStart && person.registered > PassportExchangeEnd)
            document.issued = m_random.dateBetween(std::max(PassportExchangeStart, birth.addYears(14)), PassportExchangeEnd);
        // From the exchange start on, the series is the two-digit region code followed by the
        // two-digit year: region 32 and 2001 give "3201".
        document.series = document.issued < PassportExchangeStart
            ? sovietSeries()
            : QStringLiteral("%1%2").arg(regionCode(person.address), 2, 10, QLatin1Char('0'))
                  .arg(document.issued.year() % 100, 2, 10, QLatin1Char('0'));
    }
    // This cap also covers the type 2 branch, whose date was not capped above.
    document.issued = std::min(document.issued, person.registered);
    document.authority = issuingAuthority(person.address, document.type, document.issued);
    return document;
}

QString PersonFactory::sovietSeries()
{
    static const QStringList numerals{QStringLiteral("I"),   QStringLiteral("II"),  QStringLiteral("III"),
                                      QStringLiteral("IV"),  QStringLiteral("V"),   QStringLiteral("VI"),
                                      QStringLiteral("VII"), QStringLiteral("IX"),  QStringLiteral("XI"),
                                      QStringLiteral("XV"),  QStringLiteral("XX"),  QStringLiteral("XXV")};
    // A Roman numeral from the list, a hyphen and two letters, e.g. "XV-АБ".
    return m_random.pick(numerals) + QLatin1Char('-') + twoLetters(m_random);
}

void PersonFactory::addParents(Person& child, const QString& family, const QString& fathersName)
{
    const bool hasFather = m_random.chance(0.75);
    // A mother is always added when no father is drawn, so every call adds one or two parents.
    const bool hasMother = !hasFather || m_random.chance(0.9);
    for (Sex sex : {Male, Female}) {
        if (!(sex == Male ? hasFather : hasMother))
            continue;
        Parent parent;
        parent.id = m_organisations.allocate(child.organisation, IdTable::Person);
        // A parent was 18 to 40 years old when the child was born.
        const QDate birth = child.identity.birth.addDays(-m_random.between(18 * 365, 40 * 365));
        // A mother keeps the family surname in 85 cases of 100; otherwise a new masculine surname
        // is drawn and drawIdentity gives its feminine form.
        const bool familyName = sex == Male || m_random.chance(0.85);
        // The parent's own patronymic comes from a freshly drawn male name.
        parent.identity = drawIdentity(sex, birth, familyName ? family : drawSurname(m_random, Male),
                                       drawFirstName(m_random, Male));
        // The father's first name is overwritten with the name the child's patronymic was built
        // from; this comes after drawIdentity, so any Ё removal there does not reach it.
        if (sex == Male)
            parent.identity.firstName = fathersName;
        // Parents get only a series and number: the region code of the child's address and a year
        // up to nine years before the child's registration.
        parent.document.series = QStringLiteral("%1%2")
                                     .arg(regionCode(child.address), 2, 10, QLatin1Char('0'))
                                     .arg((child.registered.year() - m_random.below(10)) % 100, 2, 10, QLatin1Char('0'));
        parent.document.number = passportNumber(parent.id);
        child.parents << parent;
    }
}

} // namespace tolma::demo
