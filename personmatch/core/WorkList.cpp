/*
 * Builds the work list for the linkage: one WorkRow per registration form, with names, birth date,
 * category and identity document, plus each person's current address and latest death data.
 * readWorkList streams the rows to a callback and reads the addresses and deaths into a WorkList
 * indexed by person. On SQLite the second read runs on its own connection in a thread while the
 * rows are read; on other engines it follows the rows on the same connection. Progress steps
 * expectedRows + 1 and expectedRows + 2 mark the end of the two reads.
 */
#include "WorkList.h"

#include "DocumentSeries.h"
#include "RowReader.h"
#include "StageProgress.h"
#include "core/Error.h"
#include "db/Database.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace tolma::personmatch {

namespace {

/// The first @p count characters after the leading blanks, upper-cased.
QString leading(const QString& value, qsizetype count)
{
    // For example, "  abcd" with count 2 gives "AB", and a value made only of spaces gives an
    // empty text.
    qsizetype start = 0;
    while (start < value.size() && value.at(start) == QLatin1Char(' '))
        ++start;
    return value.mid(start, count).toUpper();
}

QString datePart(db::Database& db, db::DatePart part)
{
    // The dialect supplies the expression that takes a part of the birth date, so the query text
    // fits the engine.
    return db.dialect().datePart(part, QStringLiteral("h.\"Дата рождения\""));
}

/// The registration forms of every person with their categories and identity documents.
void readRows(db::Database& db, StageProgress& progress, qint64 expectedRows,
              const std::function<void(const WorkRow&)>& addRow)
{
    const auto query = RowReader::open(db, 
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
    qint64 count = 0;
    WorkRow row;
    while (query->next()) {
        // The reused row is reset each time, so that keys set for one row do not carry over to the
        // next.
        row = WorkRow();
        row.person = query->integer(0);
        row.registration = query->text(1);
        const QString surname = query->text(2);
        const QString firstName = query->text(3);
        const QString patronymic = query->text(4);
        row.surname = listName(surname);
        row.firstName = listName(firstName);
        row.patronymic = listName(patronymic);
        row.sex = query->text(5);
        row.birthYear = query->text(6);
        row.birthMonth = query->text(7);
        row.birthDay = query->text(8);
        // A NULL category is passed as a null QVariant, which mergedCategory handles in its first
        // branch.
        row.category = mergedCategory(query->isNull(9) ? QVariant() : QVariant(query->integer(9)));
        row.documentType = query->text(10);
        row.series = normaliseSeries(query->text(11).toUpper());
        row.number = query->text(12);
        // The block key needs the raw surname, first name and patronymic all non-NULL; the
        // previous-surname key needs both given names and a previous surname that is not blank.
        const bool initials = !query->isNull(3) && !query->isNull(4);
        if (initials && !query->isNull(2))
            row.blockKey = blockKey(surname, firstName, patronymic);
        const QString previous = query->text(13);
        if (initials && !previous.trimmed().isEmpty()) {
            row.previousSurname = listName(previous);
            row.previousKey = blockKey(previous, row.firstName, row.patronymic);
        }
        addRow(row);
        // Reports every 8192 rows, capped at expectedRows, the count of registrations, because the
        // joins can yield a different number of rows.
        if (++count % 8192 == 0)
            progress.step(std::min(count, expectedRows));
    }
}

/// Called every row with the count read; throws to stop the reading.
using Poll = std::function<void(qint64)>;

/// The current address: of the latest form, and of its first section among the same date.
PersonIndex readAddresses(db::Database& db, const Poll& poll, WorkList& list)
{
    // Per person: the position of the kept address in list.addresses, and the date and section it
    // came from.
    struct Current {
        int index;
        qint64 date;
        int section;
    };
    std::unordered_map<qint64, Current> current;
    // Each date becomes one number, year * 10000 + month * 100 + day, so 1999-03-07 gives 19990307
    // and numeric order is date order; the section is type * 10 + subtype.
    const auto query = RowReader::open(db, QStringLiteral(
        "SELECT \"Идентификатор человека\", \"Дата обследования Год\" * 10000 + \"Дата обследования Месяц\" * 100 "
        "+ \"Дата обследования День\", \"Тип обследования\" * 10 + \"Подтип обследования\", \"Почтовый индекс\", "
        "\"Субъект РФ или СССР\", \"Район\", \"Населённый пункт\", \"Код ТЕРСОН пункта\", \"Улица\", "
        "\"Дом корпус квартира\" FROM \"Место жительства\""));
    qint64 count = 0;
    while (query->next()) {
        const qint64 person = query->integer(0);
        const qint64 date = query->integer(1);
        const int section = int(query->integer(2));
        const auto found = current.find(person);
        // A later date wins; on the same date the smaller section wins, and an exact tie keeps the
        // row read first.
        const bool better = found == current.end() || date > found->second.date
            || (date == found->second.date && section < found->second.section);
        if (better) {
            Address address = listAddress(query->text(3), query->text(4), query->text(5),
                                          query->text(6), query->text(7), query->text(8),
                                          query->text(9));
            // A new person appends an address, while a better row overwrites the kept entry in
            // place, so the stored positions stay valid.
            if (found == current.end()) {
                current.emplace(person, Current{int(list.addresses.size()), date, section});
                list.addresses.push_back(std::move(address));
            } else {
                found->second.date = date;
                found->second.section = section;
                list.addresses[std::size_t(found->second.index)] = std::move(address);
            }
        }
        poll(++count);
    }
    // Maps each person to the position of their address; RecordTable::attach adds 1 to it.
    PersonIndex index;
    index.reserve(current.size());
    for (const auto& [person, address] : current)
        index.emplace(person, address.index);
    return index;
}

/// The latest diagnosis of the death sections, and of the last section among the same date.
PersonIndex readDeaths(db::Database& db, const Poll& poll, WorkList& list)
{
    struct Latest {
        int index;
        qint64 date;
        int section;
    };
    std::unordered_map<qint64, Latest> latest;
    // Only the type and subtype pairs listed in the WHERE clause are read as death sections.
    const auto query = RowReader::open(db, QStringLiteral(
        "SELECT \"Идентификатор человека\", \"Дата выявления Год\" * 10000 + \"Дата выявления Месяц\" * 100 "
        "+ \"Дата выявления День\", \"Тип обследования\" * 10 + \"Подтип обследования\", \"Дата выявления Год\", "
        "\"Дата выявления Месяц\", \"Дата выявления День\", \"Код заболевания\" FROM \"Заболевание\" "
        "WHERE (\"Тип обследования\" = 2 AND \"Подтип обследования\" = 1) "
        "OR (\"Тип обследования\" = 4 AND \"Подтип обследования\" = 2) "
        "OR (\"Тип обследования\" = 5 AND \"Подтип обследования\" IN (5, 7))"));
    qint64 count = 0;
    while (query->next()) {
        // Polled before the NULL test, so skipped rows also count toward the cancel check.
        poll(++count);
        // Without a whole date a diagnosis is never the latest one.
        if (query->isNull(1))
            continue;
        const qint64 person = query->integer(0);
        const qint64 date = query->integer(1);
        const int section = int(query->integer(2));
        const auto found = latest.find(person);
        // Unlike addresses, a tie on the date goes to the larger section, and an equal section
        // keeps the row read first.
        if (found != latest.end()
            && (date < found->second.date || (date == found->second.date && section <= found->second.section)))
            continue;
        // The disease code is cut to its first three characters.
        Death death{query->text(3), query->text(4), query->text(5), query->text(6).left(3)};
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

} // namespace

// Folds categories into groups: NULL, 3 and 4 give "3"; 6, 7, 8 and 10 give "6"; any other value
// gives its own decimal text.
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
    // Two letters of the surname and one of each given name: "abc", "de" and "fg" give "ABDF".
    return leading(surname, 2) + leading(firstName, 1) + leading(patronymic, 1);
}

QString listName(const QString& name)
{
    // Upper-cases the name and removes every hyphen and space: "an-na b" becomes "ANNAB".
    QString result = name.toUpper();
    result.remove(QLatin1Char('-'));
    result.remove(QLatin1Char(' '));
    return result;
}

namespace {

/// The addresses and the death data of every person.
WorkList readPersonData(db::Database& db, const Poll& poll)
{
    WorkList list;
    // Addresses are read first, then deaths; the poll sees each query's own count, starting again
    // from 1.
    list.addressOf = readAddresses(db, poll, list);
    list.deathOf = readDeaths(db, poll, list);
    return list;
}

/// Reads the persons' addresses and death data on a connection of its own
/// while the run's connection reads the rows: the two processors share the
/// stage. The run's transaction keeps other writers out, so both see the
/// same registry.
class PersonDataReader {
public:
    // The thread starts in the constructor; m_thread is declared after every field the thread
    // uses, so those fields are built before it runs.
    explicit PersonDataReader(const db::ConnectionParams& params)
        : m_thread([this, params] {
              try {
                  auto db = db::Database::open(params);
                  // The poll throws Cancelled once m_stop is set, which ends the reading between
                  // rows.
                  m_list = readPersonData(*db, [this](qint64) {
                      if (m_stop)
                          throw Cancelled();
                  });
              } catch (...) {
                  // Any failure, cancellation included, is stored for result to rethrow instead of
                  // escaping the thread.
                  m_failure = std::current_exception();
              }
              // m_done is set last, after m_list or m_failure has been written.
              m_done = true;
          })
    {
    }
    ~PersonDataReader()
    {
        // The thread is still joinable here only when result did not reach its join, for example
        // when the main reading throws or the user cancels; the stop flag then ends the thread
        // early.
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
    }

    /// Waits for the reading, asking the progress whether to go on meanwhile;
    /// @p done is the stage's step reached so far.
    WorkList result(StageProgress& progress, qint64 done)
    {
        // Wakes every 20 ms to ask the progress, so a cancel is heard while the thread works; if
        // progress.step throws Cancelled, the destructor stops the thread.
        while (!m_done) {
            progress.step(done);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
        return std::move(m_list);
    }

private:
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_done = false;
    WorkList m_list;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

} // namespace

qint64 expectedRowCount(db::Database& db)
{
    // The number of registrations, used as the expected number of rows for progress.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"Учёт\"")).toLongLong();
}

WorkList readWorkList(db::Database& db, StageProgress& progress, qint64 expectedRows,
                      const std::function<void(const WorkRow&)>& addRow)
{
    // Engines other than SQLite read the rows and then the person data, one after the other, on
    // this connection.
    if (db.engine() != db::Engine::Sqlite) {
        readRows(db, progress, expectedRows, addRow);
        progress.step(expectedRows + 1);
        WorkList list = readPersonData(db, [&](qint64 count) { progress.poll(count); });
        progress.step(expectedRows + 2);
        return list;
    }
    // The person data starts on its own thread before the rows are read, so the two reads overlap.
    PersonDataReader personData(db.params());
    readRows(db, progress, expectedRows, addRow);
    progress.step(expectedRows + 1);
    // Waits at step expectedRows + 1, so the bar holds there until the thread finishes.
    WorkList list = personData.result(progress, expectedRows + 1);
    progress.step(expectedRows + 2);
    return list;
}

} // namespace tolma::personmatch
