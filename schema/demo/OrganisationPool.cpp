/*
 * Loads the own organisation and its subordinates for demo generation and hands out, per
 * organisation, the next free identifier of each table and the next registration number. The
 * constructor splits the database's own allocation prefix into centre and own number, locks the
 * identifier tables, then loads the own organisation first and the subordinates after it,
 * inserting missing subordinate rows. Later calls only advance in-memory counters, so the
 * identifiers handed out rely on the locks taken at construction.
 */
#include "OrganisationPool.h"

#include "Identifiers.h"
#include "db/Database.h"

namespace tolma::demo {

namespace {

const QStringList& tableNames()
{
    // Listed in IdTable order, so nextId[int(table)] refers to the table at the same position; the
    // six names match the six array slots.
    static const QStringList names{QStringLiteral("Человек"),
                                   QStringLiteral("Учёт"),
                                   QStringLiteral("Медицинское обследование"),
                                   QStringLiteral("Онкологическое обследование"),
                                   QStringLiteral("Исследование причин смерти"),
                                   QStringLiteral("Заболевание")};
    return names;
}

QString subordinateName(int index)
{
    static const QStringList towns{
        QStringLiteral("Новозыбковская ЦРБ"), QStringLiteral("Клинцовская ЦГБ"),   QStringLiteral("Злынковская ЦРБ"),
        QStringLiteral("Климовская ЦРБ"),     QStringLiteral("Красногорская ЦРБ"), QStringLiteral("Гордеевская ЦРБ"),
        QStringLiteral("Стародубская ЦРБ"),   QStringLiteral("Унечская ЦРБ"),      QStringLiteral("Суражская ЦРБ"),
        QStringLiteral("Мглинская ЦРБ")};
    // The first ten subordinates take fixed hospital names; later ones are numbered, index 10
    // giving "Районная больница № 11".
    const QString name = index < towns.size() ? towns.at(index)
                                              : QStringLiteral("Районная больница № %1").arg(index + 1);
    return QStringLiteral("ГБУЗ «%1»").arg(name);
}

int okpoCheckDigit(int sevenDigits, int firstWeight)
{
    // Weights rise by one per digit from firstWeight, and the result is the weighted digit sum
    // modulo 11.
    const QString digits = QString::number(sevenDigits);
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits.at(i).digitValue() * (firstWeight + int(i));
    return sum % 11;
}

/// The eight-digit ОКПО code given to an organisation, with its check digit.
int okpoCode(int centre, int organisation)
{
    // The base always has seven digits, from 1,000,000 to 9,999,999. For centre 5 and organisation
    // 12 it is 1,005,012; weights 1 to 7 give 1+20+6+14 = 41, and 41 mod 11 = 8, so the code is
    // 10050128. A remainder of 10 is retried with weights starting at 3, and a second 10 becomes
    // 0.
    const int base = 1'000'000 + (centre * 1000 + organisation) % 9'000'000;
    int check = okpoCheckDigit(base, 1);
    if (check == 10)
        check = okpoCheckDigit(base, 3) % 10;
    return base * 10 + check;
}

} // namespace

OrganisationPool::OrganisationPool(db::Database& db, int subordinateCount)
{
    // The prefix holds the centre above its last five digits and the own organisation's number in
    // them.
    const qint64 ownPrefix = schema::ownAllocationPrefix(db);
    m_centre = int(ownPrefix / 100'000);
    const int ownNumber = int(ownPrefix % 100'000);
    for (const QString& table : tableNames())
        db.lockForAllocation(table);
    m_organisations << load(db, ownNumber);
    for (int number : subordinateNumbers(db, ownNumber, subordinateCount))
        m_organisations << load(db, number);
}

QList<int> OrganisationPool::subordinateNumbers(db::Database& db, int ownNumber, int count)
{
    const db::Binds centre{{QStringLiteral("centre"), m_centre}};
    QList<int> numbers;
    QSqlQuery existing = db.query(QStringLiteral("SELECT \"Идентификатор организации\" FROM \"Подчинённые организации\" "
                                                 "WHERE \"Идентификатор РЦ\" = :centre ORDER BY 1"),
                                  centre);
    while (existing.next())
        numbers << existing.value(0).toInt();
    // Existing subordinates are reused in ascending order; only when there are fewer than the
    // count are the lowest free numbers up to 999 inserted, each named by its position among those
    // chosen.
    QList<int> chosen = numbers.mid(0, count);
    // The own number is skipped: its identifier range is the own organisation's.
    for (int candidate = 1; chosen.size() < count && candidate <= 999; ++candidate) {
        if (numbers.contains(candidate) || candidate == ownNumber)
            continue;
        db.exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" VALUES (:centre, :number, :name, :code, 0, 0)"),
                {{QStringLiteral("centre"), m_centre},
                 {QStringLiteral("number"), candidate},
                 {QStringLiteral("name"), subordinateName(int(chosen.size()))},
                 {QStringLiteral("code"), QStringLiteral("%1").arg(candidate % 100, 2, 10, QLatin1Char('0'))}});
        chosen << candidate;
    }
    return chosen;
}

OrganisationPool::Organisation OrganisationPool::load(db::Database& db, int number)
{
    Organisation organisation;
    organisation.number = number;
    organisation.okpo = okpoCode(m_centre, number);
    // Each organisation owns the identifiers from composeIdentifier(centre, number, 0) up to, but
    // not including, OrganisationFactor past it.
    const qint64 first = schema::composeIdentifier(m_centre, number, 0);
    const db::Binds range{{QStringLiteral("first"), first}, {QStringLiteral("end"), first + schema::OrganisationFactor}};
    for (qsizetype i = 0; i < tableNames().size(); ++i) {
        // A range on the key, not a division, so the primary key answers it.
        const QVariant last = db.scalar(QStringLiteral("SELECT MAX(\"Идентификатор\") FROM %1 "
                                                       "WHERE \"Идентификатор\" >= :first AND \"Идентификатор\" < :end")
                                            .arg(db::quoted(tableNames().at(i))),
                                        range);
        // An empty range starts at its first identifier; otherwise counting resumes one past the
        // largest present.
        organisation.nextId[i] = last.isNull() ? first : last.toLongLong() + 1;
    }
    const QVariant lastNumber = db.scalar(QStringLiteral("SELECT MAX(\"Регистрационный номер\") FROM \"Учёт\" "
                                                         "WHERE \"Идентификатор\" >= :first AND \"Идентификатор\" < :end"),
                                          range);
    // A null maximum converts to 0, so an organisation without registrations starts at number 1.
    organisation.nextRegistrationNumber = lastNumber.toInt() + 1;
    return organisation;
}

int OrganisationPool::draw(Random& random) const
{
    // The own organisation counts twice.
    const int index = random.below(size() + 1);
    // The extra index maps to the own organisation, which then wins two of size()+1 draws: with
    // three organisations, indices 0 and 3 both give 0.
    return index >= size() ? 0 : index;
}

int OrganisationPool::drawOther(Random& random, int except) const
{
    if (size() < 2)
        return except;
    // The offset runs from 1 to size()-1, so the result is never except: with three organisations
    // and except 1 it is 2 or 0.
    return (except + 1 + random.below(size() - 1)) % size();
}

qint64 OrganisationPool::allocate(int organisation, IdTable table)
{
    // Returns the current identifier and advances the counter; the organisation index must be
    // below size().
    return m_organisations[organisation].nextId[int(table)]++;
}

} // namespace tolma::demo
