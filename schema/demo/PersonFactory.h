#pragma once

#include "DemoRandom.h"
#include "DemoTypes.h"
#include "OrganisationPool.h"

namespace tolma::demo {

/// Draws registered persons: names in the forms of their sex, birth dates
/// that fit the registration categories, identity documents of their age and
/// place, addresses, the registration date, and for descendants the parents.
class PersonFactory {
public:
    PersonFactory(Random& random, OrganisationPool& organisations) : m_random(random), m_organisations(organisations) {}

    /// A new person registered with the organisation (an index of the pool).
    Person makePerson(int organisation);

private:
    QList<CategoryRecord> drawCategories();
    /// Names of a person whose family has the masculine surname and whose father has the name.
    Identity drawIdentity(Sex sex, const QDate& birth, const QString& family, const QString& fathersName);
    IdentityDocument drawDocument(const Person& person);
    void addParents(Person& child, const QString& family, const QString& fathersName);
    QString sovietSeries();

    Random& m_random;
    OrganisationPool& m_organisations;
};

/// A passport number of six digits that no other person of the organisation
/// gets within a million persons.
qint64 passportNumber(qint64 personId);

} // namespace tolma::demo
