#include "WorkList.h"

#include "StageProgress.h"
#include "db/Database.h"

#include <QSqlQuery>
#include <unordered_map>

namespace tolma::personmatch {

namespace {

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

/// The first @p count characters after the leading blanks, upper-cased.
QString leading(const QString& value, qsizetype count)
{
    qsizetype start = 0;
    while (start < value.size() && value.at(start) == QLatin1Char(' '))
        ++start;
    return value.mid(start, count).toUpper();
}

QString datePart(db::Database& db, db::DatePart part)
{
    return db.dialect().datePart(part, QStringLiteral("h.\"Дата рождения\""));
}

/// The registration forms of every person with their categories and identity documents.
void readRows(db::Database& db, StageProgress& progress, WorkList& list)
{
    QSqlQuery query = db.query(
        QStringLiteral("SELECT h.\"Идентификатор\", u.\"Регистрационный номер\", h.\"Фамилия\", h.\"Имя\", h.\"Отчество\", "
                       "h.\"Пол\", %1, %2, %3, k.\"Идентификатор категории\", d.\"Идентификатор типа удостоверения\", "
                       "d.\"Серия\", d.\"Номер\", h.\"Прежняя фамилия\" "
                       "FROM \"Человек\" h "
                       "JOIN \"Обследование\" o ON o.\"Идентификатор человека\" = h.\"Идентификатор\" "
                       "JOIN \"Учёт\" u ON u.\"Идентификатор\" = o.\"Идентификатор учёта\" "
                       "LEFT JOIN \"Категоризация\" k ON k.\"Идентификатор учёта\" = u.\"Идентификатор\" "
                       "LEFT JOIN \"Удостоверение личности\" d ON d.\"Идентификатор человека\" = o.\"Идентификатор человека\" "
                       "AND d.\"Дата обследования Год\" = o.\"Дата обследования Год\" "
                       "AND d.\"Дата обследования Месяц\" = o.\"Дата обследования Месяц\" "
                       "AND d.\"Дата обследования День\" = o.\"Дата обследования День\" "
                       "AND d.\"Тип обследования\" = o.\"Тип обследования\"")
            .arg(datePart(db, db::DatePart::Year), datePart(db, db::DatePart::Month), datePart(db, db::DatePart::Day)));
    while (query.next()) {
        WorkRow row;
        row.person = query.value(0).toLongLong();
        row.registration = text(query.value(1));
        const QString surname = text(query.value(2));
        const QString firstName = text(query.value(3));
        const QString patronymic = text(query.value(4));
        row.surname = listName(surname);
        row.firstName = listName(firstName);
        row.patronymic = listName(patronymic);
        row.sex = text(query.value(5));
        row.birthYear = text(query.value(6));
        row.birthMonth = text(query.value(7));
        row.birthDay = text(query.value(8));
        row.category = mergedCategory(query.value(9));
        row.documentType = text(query.value(10));
        row.series = text(query.value(11)).toUpper();
        row.number = text(query.value(12));
        const bool initials = !query.value(3).isNull() && !query.value(4).isNull();
        if (initials && !query.value(2).isNull())
            row.blockKey = blockKey(surname, firstName, patronymic);
        const QString previous = text(query.value(13));
        if (initials && !previous.trimmed().isEmpty()) {
            row.previousSurname = listName(previous);
            row.previousKey = blockKey(previous, row.firstName, row.patronymic);
        }
        list.rows.push_back(std::move(row));
        progress.poll(qint64(list.rows.size()));
    }
}

/// Where the current address and the death data of each person are.
using PersonIndex = std::unordered_map<qint64, int>;

/// The current address: of the latest form, and of its first section among the same date.
PersonIndex readAddresses(db::Database& db, StageProgress& progress, WorkList& list)
{
    struct Current {
        int index;
        qint64 date;
        int section;
    };
    std::unordered_map<qint64, Current> current;
    QSqlQuery query = db.query(QStringLiteral(
        "SELECT \"Идентификатор человека\", \"Дата обследования Год\" * 10000 + \"Дата обследования Месяц\" * 100 "
        "+ \"Дата обследования День\", \"Тип обследования\" * 10 + \"Подтип обследования\", \"Почтовый индекс\", "
        "\"Субъект РФ или СССР\", \"Район\", \"Населённый пункт\", \"Код ТЕРСОН пункта\", \"Улица\", "
        "\"Дом корпус квартира\" FROM \"Место жительства\""));
    qint64 count = 0;
    while (query.next()) {
        const qint64 person = query.value(0).toLongLong();
        const qint64 date = query.value(1).toLongLong();
        const int section = query.value(2).toInt();
        const auto found = current.find(person);
        const bool better = found == current.end() || date > found->second.date
            || (date == found->second.date && section < found->second.section);
        if (better) {
            Address address = listAddress(text(query.value(3)), text(query.value(4)), text(query.value(5)),
                                          text(query.value(6)), text(query.value(7)), text(query.value(8)),
                                          text(query.value(9)));
            if (found == current.end()) {
                current.emplace(person, Current{int(list.addresses.size()), date, section});
                list.addresses.push_back(std::move(address));
            } else {
                found->second.date = date;
                found->second.section = section;
                list.addresses[std::size_t(found->second.index)] = std::move(address);
            }
        }
        progress.poll(++count);
    }
    PersonIndex index;
    index.reserve(current.size());
    for (const auto& [person, address] : current)
        index.emplace(person, address.index);
    return index;
}

/// The latest diagnosis of the death sections, and of the last section among the same date.
PersonIndex readDeaths(db::Database& db, StageProgress& progress, WorkList& list)
{
    struct Latest {
        int index;
        qint64 date;
        int section;
    };
    std::unordered_map<qint64, Latest> latest;
    QSqlQuery query = db.query(QStringLiteral(
        "SELECT \"Идентификатор человека\", \"Дата выявления Год\" * 10000 + \"Дата выявления Месяц\" * 100 "
        "+ \"Дата выявления День\", \"Тип обследования\" * 10 + \"Подтип обследования\", \"Дата выявления Год\", "
        "\"Дата выявления Месяц\", \"Дата выявления День\", \"Код заболевания\" FROM \"Заболевание\" "
        "WHERE (\"Тип обследования\" = 2 AND \"Подтип обследования\" = 1) "
        "OR (\"Тип обследования\" = 4 AND \"Подтип обследования\" = 2) "
        "OR (\"Тип обследования\" = 5 AND \"Подтип обследования\" IN (5, 7))"));
    qint64 count = 0;
    while (query.next()) {
        progress.poll(++count);
        // Without a whole date a diagnosis is never the latest one.
        if (query.value(1).isNull())
            continue;
        const qint64 person = query.value(0).toLongLong();
        const qint64 date = query.value(1).toLongLong();
        const int section = query.value(2).toInt();
        const auto found = latest.find(person);
        if (found != latest.end()
            && (date < found->second.date || (date == found->second.date && section <= found->second.section)))
            continue;
        Death death{text(query.value(3)), text(query.value(4)), text(query.value(5)), text(query.value(6)).left(3)};
        if (found == latest.end()) {
            latest.emplace(person, Latest{int(list.deaths.size()), date, section});
            list.deaths.push_back(std::move(death));
        } else {
            found->second.date = date;
            found->second.section = section;
            list.deaths[std::size_t(found->second.index)] = std::move(death);
        }
    }
    PersonIndex index;
    index.reserve(latest.size());
    for (const auto& [person, death] : latest)
        index.emplace(person, death.index);
    return index;
}

int indexOf(const PersonIndex& index, qint64 person)
{
    const auto found = index.find(person);
    return found == index.end() ? -1 : found->second;
}

} // namespace

QString mergedCategory(const QVariant& category)
{
    if (category.isNull())
        return QStringLiteral("3");
    switch (category.toInt()) {
    case 3:
    case 4:
        return QStringLiteral("3");
    case 6:
    case 7:
    case 8:
    case 10:
        return QStringLiteral("6");
    default:
        return category.toString();
    }
}

QString blockKey(const QString& surname, const QString& firstName, const QString& patronymic)
{
    return leading(surname, 2) + leading(firstName, 1) + leading(patronymic, 1);
}

QString listName(const QString& name)
{
    QString result = name.toUpper();
    result.remove(QLatin1Char('-'));
    result.remove(QLatin1Char(' '));
    return result;
}

WorkList readWorkList(db::Database& db, StageProgress& progress)
{
    WorkList list;
    readRows(db, progress, list);
    progress.step(1);
    const PersonIndex addresses = readAddresses(db, progress, list);
    progress.step(2);
    const PersonIndex deaths = readDeaths(db, progress, list);
    for (WorkRow& row : list.rows) {
        row.address = indexOf(addresses, row.person);
        row.death = indexOf(deaths, row.person);
    }
    progress.step(3);
    return list;
}

} // namespace tolma::personmatch
