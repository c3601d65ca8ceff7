#pragma once

#include "db/BoundSql.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tolma::db {
class Database;
}

namespace tolma::recordshift {

/// A closed range of numbers typed as "от" and "до".
struct NumberRange {
    qint64 from = 0;
    qint64 to = 0;
};

/// Place name patterns for LIKE ("%" any text, "_" one character).
struct PlacePatterns {
    QString subject = QStringLiteral("%%");
    QString district = QStringLiteral("%%");
    QString place = QStringLiteral("%%");
};

/// The search parameters; a person must meet every one that is set.
struct SearchCriteria {
    std::optional<qint64> okpo;
    std::optional<qint64> additionalOkpo;  ///< only together with okpo
    std::optional<NumberRange> registration;
    std::optional<NumberRange> postcode;
    std::optional<PlacePatterns> place;
    std::optional<qint64> placeCode;  ///< "Код ТЕРСОН пункта"
    std::optional<int> ageGroup;      ///< 0 children (under 15 by year), 1 the others
    std::optional<int> category;      ///< "Идентификатор категории"
    int currentYear = QDate::currentDate().year();

    bool isEmpty() const
    {
        return !okpo && !registration && !postcode && !place && !placeCode && !ageGroup && !category;
    }
};

/// A person as the wizard's lists show him: the registration document,
/// the current address and the lowest registration category.
struct PersonRow {
    qint64 id = 0;
    QVariant okpo, additionalOkpo, registration;
    QString surname, name, patronymic;
    QVariant birthDate;
    QVariant postcode;
    QString subject, district, place;
    QVariant placeCode;
    QString street, house;
    QVariant minCategory;
};

/// The registered persons of the segment or of one organisation: one row per
/// registration document, ordered by ОКПО and registration number.
QList<PersonRow> personRows(db::Database& db, int organisation);

/// The names of the registration categories, by identifier: the n-th is category n + 1.
QStringList categoryNames(db::Database& db);

/// The segment's persons that meet the criteria, as a selection for a move.
db::BoundSql searchSelection(db::Database& db, const SearchCriteria& criteria);

} // namespace tolma::recordshift
