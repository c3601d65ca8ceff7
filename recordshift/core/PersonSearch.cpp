/*
 * Builds the SQL behind the wizard's person lists and its search. listSource joins each person who
 * has an exam of type 1 to the registration record, the category rows and the single current
 * address. personRows applies that source to one organisation's range and reads the rows into
 * PersonRow values. searchSelection adds one condition per set criterion to the segment's range
 * and returns the SELECT of person identifiers, with its binds, for PersonMove::run. inRange and
 * the add lambda write into the same binds map that the query later receives.
 */
#include "PersonSearch.h"

#include "Segment.h"

#include "db/Database.h"

namespace tolma::recordshift {

namespace {

QString dateKey(const QString& alias)
{
    // The key is year × 10000 + month × 100 + day, so a later date gives a larger number. For
    // example, month 3 and day 5 add 305 to year × 10000.
    return QStringLiteral("%1.\"Дата обследования Год\" * 10000 + %1.\"Дата обследования Месяц\" * 100 + "
                          "%1.\"Дата обследования День\"")
        .arg(alias);
}

QString sectionKey(const QString& alias)
{
    // The key is type × 10 + subtype. For example, type 2 with subtype 3 gives 23.
    return QStringLiteral("%1.\"Тип обследования\" * 10 + %1.\"Подтип обследования\"").arg(alias);
}

/// The registered persons with their registration record, category rows
/// and current address: the latest address, the smallest section of that date.
QString listSource()
{
    // An address row stays only if no other address of the person has a later date, or the same
    // date with a smaller section. The condition sits in the LEFT JOIN, so a person without
    // addresses still appears, with null address columns.
    return QStringLiteral(
               "FROM \"Человек\" h "
               "JOIN \"Обследование\" o ON o.\"Идентификатор человека\" = h.\"Идентификатор\" AND o.\"Тип обследования\" = 1 "
               "JOIN \"Учёт\" u ON u.\"Идентификатор\" = o.\"Идентификатор учёта\" "
               "LEFT JOIN \"Категоризация\" k ON k.\"Идентификатор учёта\" = u.\"Идентификатор\" "
               "LEFT JOIN \"Место жительства\" a ON a.\"Идентификатор человека\" = h.\"Идентификатор\" "
               "AND NOT EXISTS (SELECT 1 FROM \"Место жительства\" b "
               "WHERE b.\"Идентификатор человека\" = a.\"Идентификатор человека\" AND (%1 > %2 OR (%1 = %2 AND %3 < %4))) ")
        .arg(dateKey(QStringLiteral("b")), dateKey(QStringLiteral("a")), sectionKey(QStringLiteral("b")),
             sectionKey(QStringLiteral("a")));
}

QString inRange(const IdRange& range, db::Binds& binds)
{
    binds.insert(QStringLiteral("list_first"), range.first);
    binds.insert(QStringLiteral("list_end"), range.end);
    // The range is half-open: first is included and end is not.
    return QStringLiteral("h.\"Идентификатор\" >= :list_first AND h.\"Идентификатор\" < :list_end");
}

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QList<PersonRow> personRows(db::Database& db, int organisation)
{
    db::Binds binds;
    const QString where = inRange(IdRange::of(ownCentre(db), organisation), binds);
    const QString columns = QStringLiteral(
        "h.\"Идентификатор\", u.\"Код ОКПО\", u.\"Дополнительный код ОКПО\", u.\"Регистрационный номер\", "
        "h.\"Фамилия\", h.\"Имя\", h.\"Отчество\", h.\"Дата рождения\", a.\"Почтовый индекс\", "
        "a.\"Субъект РФ или СССР\", a.\"Район\", a.\"Населённый пункт\", a.\"Код ТЕРСОН пункта\", a.\"Улица\", "
        "a.\"Дом корпус квартира\"");
    // Grouping by every shown column collapses the category rows into their minimum. A person with
    // several registration records still gives one row per record.
    QSqlQuery rows = db.query(QStringLiteral("SELECT %1, MIN(k.\"Идентификатор категории\") %2 WHERE %3 GROUP BY %1 "
                                             "ORDER BY u.\"Код ОКПО\", u.\"Регистрационный номер\", h.\"Идентификатор\"")
                                  .arg(columns, listSource(), where),
                              binds);
    QList<PersonRow> result;
    while (rows.next()) {
        PersonRow row;
        // The indices follow the order of the columns string, and index 15 is the MIN of the
        // categories.
        row.id = rows.value(0).toLongLong();
        row.okpo = rows.value(1);
        row.additionalOkpo = rows.value(2);
        row.registration = rows.value(3);
        row.surname = text(rows.value(4));
        row.name = text(rows.value(5));
        row.patronymic = text(rows.value(6));
        row.birthDate = rows.value(7);
        row.postcode = rows.value(8);
        row.subject = text(rows.value(9));
        row.district = text(rows.value(10));
        row.place = text(rows.value(11));
        row.placeCode = rows.value(12);
        row.street = text(rows.value(13));
        row.house = text(rows.value(14));
        row.minCategory = rows.value(15);
        result << row;
    }
    return result;
}

QStringList categoryNames(db::Database& db)
{
    QSqlQuery rows = db.query(QStringLiteral("SELECT \"Наименование\" FROM \"Категория учёта\" ORDER BY \"Идентификатор\""));
    QStringList names;
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

db::BoundSql searchSelection(db::Database& db, const SearchCriteria& criteria)
{
    db::Binds binds;
    // A search is always limited to the segment range.
    QStringList where{inRange(IdRange::of(ownCentre(db), SegmentOrganisation), binds)};
    const auto add = [&](const QString& condition, const db::Binds& values) {
        where << condition;
        binds.insert(values);
    };
    if (criteria.okpo) {
        add(QStringLiteral("u.\"Код ОКПО\" = :okpo"), {{QStringLiteral("okpo"), *criteria.okpo}});
        // The additional code is only applied when an ОКПО is given.
        if (criteria.additionalOkpo)
            add(QStringLiteral("u.\"Дополнительный код ОКПО\" = :additional"),
                {{QStringLiteral("additional"), *criteria.additionalOkpo}});
    }
    // BETWEEN includes both ends.
    if (criteria.registration)
        add(QStringLiteral("u.\"Регистрационный номер\" BETWEEN :reg_from AND :reg_to"),
            {{QStringLiteral("reg_from"), criteria.registration->from}, {QStringLiteral("reg_to"), criteria.registration->to}});
    if (criteria.postcode)
        add(QStringLiteral("a.\"Почтовый индекс\" BETWEEN :zip_from AND :zip_to"),
            {{QStringLiteral("zip_from"), criteria.postcode->from}, {QStringLiteral("zip_to"), criteria.postcode->to}});
    // Only the district is coalesced, so a missing district still matches "%%". A NULL subject or
    // place makes the comparison NULL, and the row is excluded.
    if (criteria.place)
        add(QStringLiteral("a.\"Субъект РФ или СССР\" LIKE :subject AND COALESCE(a.\"Район\", '') LIKE :district "
                           "AND a.\"Населённый пункт\" LIKE :place"),
            {{QStringLiteral("subject"), criteria.place->subject},
             {QStringLiteral("district"), criteria.place->district},
             {QStringLiteral("place"), criteria.place->place}});
    if (criteria.placeCode)
        add(QStringLiteral("a.\"Код ТЕРСОН пункта\" = :terson"), {{QStringLiteral("terson"), *criteria.placeCode}});
    // Age is compared by year only: a difference of 14 gives group 0, and 15 gives group 1. With
    // no birth date the comparison is NULL and falls to ELSE, which is group 1.
    if (criteria.ageGroup)
        add(QStringLiteral("CASE WHEN CAST(:year AS INTEGER) - %1 < 15 THEN 0 ELSE 1 END = :age")
                .arg(db.dialect().datePart(db::DatePart::Year, QStringLiteral("h.\"Дата рождения\""))),
            {{QStringLiteral("year"), criteria.currentYear}, {QStringLiteral("age"), *criteria.ageGroup}});
    // This matches a person who has that category among several. The joins can repeat a person,
    // which the IN of the move ignores.
    if (criteria.category)
        add(QStringLiteral("k.\"Идентификатор категории\" = :category"), {{QStringLiteral("category"), *criteria.category}});
    return {QStringLiteral("SELECT h.\"Идентификатор\" %1 WHERE %2").arg(listSource(), where.join(QStringLiteral(" AND "))),
            binds};
}

} // namespace tolma::recordshift
