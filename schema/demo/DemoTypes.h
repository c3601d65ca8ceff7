#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tolma::demo {

enum Sex { Male = 1, Female = 2 };

/// The span of the demo history: registrations from the opening of the registry
/// to mid-2023, events to the end of 2023, their forms filled in by spring 2024.
inline const QDate RegistryOpened(1993, 1, 1);
inline const QDate LastRegistration(2023, 6, 30);
inline const QDate LastEvent(2023, 12, 31);
inline const QDate LastFilling(2024, 3, 31);

/// Form types of the documents the generator writes.
enum FormType { ParentForm = 0, RegistrationForm = 1, CouponForm = 2, OncologyForm = 4, DeathForm = 5 };

/// A date stored as three columns of which the day, or the day and month, may be unknown.
struct FuzzyDate {
    enum class Known { Year, Month, Day };
    QDate date;  ///< invalid when the whole date is unknown
    Known known = Known::Day;
};

/// The key every detail row of a document carries.
struct DocumentKey {
    qint64 person = 0;
    QDate date;
    FormType type = RegistrationForm;
};

struct Address {
    int postcode = 0;  ///< 0: not given
    QString region;
    QString district;
    QString settlement;
    qint64 terson = 0;  ///< 0: not given
    qint64 oktmo = 0;
    QString street;
    QString house;
};

struct IdentityDocument {
    int type = 1;  ///< 1 passport, 2 birth certificate
    QString series;
    qint64 number = 0;
    QDate issued;
    QString authority;
};

/// Names are kept as the cards store them: upper case.
struct Identity {
    QString surname;
    QString previousSurname;
    QString firstName;
    QString patronymic;
    Sex sex = Male;
    QDate birth;
    QString snils;  ///< empty: not known
};

struct CategoryRecord {
    int category = 0;
    QString certificateSeries;
    int certificateNumber = 0;
    int generation = 0;  ///< 0: not a descendant
};

/// A father or mother recorded on a descendant's registration card.
struct Parent {
    qint64 id = 0;
    Identity identity;
    IdentityDocument document;  ///< series and number only
};

/// A registered person as drawn: what the registration card holds.
struct Person {
    qint64 id = 0;
    Identity identity;
    IdentityDocument document;
    Address address;
    std::optional<Address> addressOn1986;
    QList<CategoryRecord> categories;
    QList<Parent> parents;
    int organisation = 0;  ///< index in the organisation pool
    QDate registered;

    bool hasCategory(int category) const
    {
        for (const CategoryRecord& record : categories) {
            if (record.category == category)
                return true;
        }
        return false;
    }
};

} // namespace tolma::demo
