/*
 * Generates the demo registry in one pass. Each record either writes a newly made person with all
 * their forms or, where the duplicate schedule says so, records a recent person again with
 * differences and logs the true pair. RecentPersons holds the candidates for second records and
 * DuplicateSchedule spaces them evenly. Rows are flushed and progress reported every 250 records,
 * and the database commit comes before the file of pairs is committed.
 */
#include "DemoGenerator.h"

#include "DuplicateMaker.h"
#include "FormWriters.h"
#include "PairsFile.h"
#include "PersonFactory.h"
#include "core/Error.h"
#include "db/Transaction.h"

namespace tolma::demo {

namespace {

constexpr int ProgressStep = 250;

/// Recent persons that may be recorded a second time; each is taken once at most.
class RecentPersons {
public:
    // Fills up to Capacity, then overwrites a random slot, so memory stays bounded while later
    // persons still enter the pool.
    void offer(Random& random, const Person& person)
    {
        if (m_persons.size() < Capacity)
            m_persons << person;
        else
            m_persons[random.below(Capacity)] = person;
    }
    bool isEmpty() const { return m_persons.isEmpty(); }
    Person take(Random& random)
    {
        // Swapping the chosen person to the end lets takeLast remove it without shifting the list;
        // the removal keeps a person from being taken twice.
        std::swap(m_persons[random.below(int(m_persons.size()))], m_persons.last());
        return m_persons.takeLast();
    }

private:
    static constexpr int Capacity = 4096;
    QList<Person> m_persons;
};

/// Second records fall evenly on the run: record n is one when the running
/// count of share × records passes a whole number there.
class DuplicateSchedule {
public:
    explicit DuplicateSchedule(double share) : m_perMillion(qRound64(share * 1'000'000)) {}
    bool isDuplicate(qint64 record) const
    {
        // True when the whole part of share × records steps up at this record. For share 0.05,
        // m_perMillion is 50000: record 19 gives 1000000/1000000 = 1 against 950000/1000000 = 0,
        // so records 19, 39, 59 and so on are duplicates.
        return (record + 1) * m_perMillion / 1'000'000 > record * m_perMillion / 1'000'000;
    }

private:
    qint64 m_perMillion;
};

void validate(const DemoOptions& options)
{
    if (options.persons < 0)
        throw Error(QStringLiteral("Число лиц не может быть отрицательным."));
    if (!(options.duplicateShare >= 0.0 && options.duplicateShare < 1.0))
        throw Error(QStringLiteral("Доля повторных записей должна быть не меньше 0 и меньше 1."));
    if (options.subordinateOrganisations < 0 || options.subordinateOrganisations > 998)
        throw Error(QStringLiteral("Число подчинённых организаций должно быть от 0 до 998."));
}

} // namespace

DemoSummary generateDemo(db::Database& db, const DemoOptions& options, Progress& progress)
{
    validate(options);
    PairsFile pairs(options.pairsCsvPath, options.pairsAccess);
    db::Transaction transaction(db);
    OrganisationPool organisations(db, options.subordinateOrganisations);
    RegistryRows rows(db);
    Random random(options.seed);
    FormContext context{rows, organisations, random};
    PersonFactory factory(random, organisations);
    DuplicateMaker duplicates(random, organisations);
    RecentPersons recent;
    const DuplicateSchedule schedule(options.duplicateShare);

    DemoSummary summary;
    progress.begin(QStringLiteral("Создание демонстрационных данных"), options.persons);
    for (qint64 record = 0; record < options.persons; ++record) {
        // With no recent person left, a scheduled duplicate becomes a fresh person, so
        // summary.duplicates can fall below the scheduled count.
        if (schedule.isDuplicate(record) && !recent.isEmpty()) {
            const Person original = recent.take(random);
            const RecordedAgain again = duplicates.make(original);
            writeRecordedAgainForms(context, again.person);
            pairs.add(original.id, again.person.id, again.differences);
            ++summary.duplicates;
        } else {
            const Person person = factory.makePerson(organisations.draw(random));
            writePersonForms(context, person);
            summary.parents += person.parents.size();
            recent.offer(random, person);
        }
        const qint64 done = record + 1;
        // Flushes every 250 records and after the last one; a false from progress aborts with
        // Cancelled before anything is committed.
        if (done % ProgressStep != 0 && done != options.persons)
            continue;
        rows.flush();
        if (!progress.update(done))
            throw Cancelled();
    }
    pairs.flush();
    transaction.commit();
    pairs.commit();

    summary.persons = options.persons;
    summary.documents = rows.documentCount();
    summary.rows = rows.rowCount();
    summary.pairsCsvPath = options.pairsCsvPath;
    return summary;
}

} // namespace tolma::demo
