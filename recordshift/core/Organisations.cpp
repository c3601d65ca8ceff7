/*
 * Reads and changes the own centre's rows of "Подчинённые организации" and counts their persons.
 * The order of Columns is shared by fromRow, the INSERT and rowBinds, so all three must change
 * together. Changes that alter what an organisation holds run in one transaction with PersonMove.
 * A removal first moves all its persons to the segment. A change of form flags moves the persons
 * out under the old flags, stores the new flags, then moves the same persons back, so their data
 * follows the new rules.
 */
#include "Organisations.h"

#include "PersonMove.h"
#include "Segment.h"

#include "core/Error.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace tolma::recordshift {

namespace {

const QString Columns = QStringLiteral("\"Идентификатор организации\", \"Название организации\", \"Код организации\", "
                                       "\"Редактирование формы СОЗ\", \"Редактирование формы СПС\"");

Organisation fromRow(const QSqlQuery& row)
{
    return {row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(), row.value(3).toInt(),
            row.value(4).toInt()};
}

db::Binds rowBinds(int centre, const Organisation& organisation)
{
    return {{QStringLiteral("centre"), centre},
            {QStringLiteral("id"), organisation.id},
            {QStringLiteral("name"), organisation.name},
            {QStringLiteral("code"), organisation.code},
            {QStringLiteral("oncology"), organisation.editsOncology},
            {QStringLiteral("death"), organisation.editsDeathCause}};
}

// Flags are only 0 or 1; 2 or -1 throws, naming the field.
void checkFlag(int value, const QString& field)
{
    if (value < 0 || value > 1)
        throw Error(QStringLiteral("Недопустимое значение в поле \"%1\"").arg(field));
}

} // namespace

void checkFlags(const Organisation& organisation)
{
    checkFlag(organisation.editsOncology, QStringLiteral("Редактирование формы СОЗ"));
    checkFlag(organisation.editsDeathCause, QStringLiteral("Редактирование формы СПС"));
    // Size counts UTF-16 units: "123" is rejected, "07" passes.
    if (organisation.code.size() > 2)
        throw Error(QStringLiteral("Код организации — не более двух знаков."));
}

// The centre is read once, and every query of the table is scoped to it.
OrganisationTable::OrganisationTable(db::Database& db) : m_db(db), m_centre(ownCentre(db)) {}

QList<Organisation> OrganisationTable::list()
{
    QSqlQuery rows = m_db.query(QStringLiteral("SELECT %1 FROM \"Подчинённые организации\" WHERE \"Идентификатор РЦ\" = :centre "
                                               "ORDER BY \"Идентификатор организации\"")
                                    .arg(Columns),
                                {{QStringLiteral("centre"), m_centre}});
    QList<Organisation> result;
    while (rows.next())
        result << fromRow(rows);
    return result;
}

Organisation OrganisationTable::stored(int id)
{
    QSqlQuery row = m_db.query(QStringLiteral("SELECT %1 FROM \"Подчинённые организации\" WHERE \"Идентификатор РЦ\" = :centre "
                                              "AND \"Идентификатор организации\" = :id")
                                   .arg(Columns),
                               {{QStringLiteral("centre"), m_centre}, {QStringLiteral("id"), id}});
    if (!row.next())
        throw Error(QStringLiteral("Организация № %1 не найдена в таблице «Подчинённые организации».").arg(id));
    return fromRow(row);
}

Organisation OrganisationTable::add(Organisation organisation)
{
    checkFlags(organisation);
    db::Transaction transaction(m_db);
    m_db.lockForAllocation(QStringLiteral("Подчинённые организации"));
    // The new number is one above the highest in the whole table, across all centres. An empty
    // table gives 1, and ids 1, 2, 5 give 6; gaps are never refilled.
    organisation.id = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(\"Идентификатор организации\"), 0) + 1 "
                                                 "FROM \"Подчинённые организации\""))
                          .toInt();
    if (!schema::validOrganisation(organisation.id))
        throw Error(QStringLiteral("Номера организаций исчерпаны: больше %1 организаций не бывает.").arg(schema::MaxOrganisation));
    m_db.exec(QStringLiteral("INSERT INTO \"Подчинённые организации\" (\"Идентификатор РЦ\", %1) "
                             "VALUES (:centre, :id, :name, :code, :oncology, :death)")
                  .arg(Columns),
              rowBinds(m_centre, organisation));
    transaction.commit();
    return organisation;
}

void OrganisationTable::update(const Organisation& organisation)
{
    checkFlags(organisation);
    db::Transaction transaction(m_db);
    // Throws for a missing row before anything is changed, and gives the old flags to compare
    // with.
    const Organisation before = stored(organisation.id);
    const bool rulesChange = before.editsOncology != organisation.editsOncology
        || before.editsDeathCause != organisation.editsDeathCause;
    NoProgress quiet;
    QList<qint64> returning;
    // The persons leave while the stored flags are still the old ones; movedPersons records
    // exactly who left.
    if (rulesChange)
        returning = PersonMove(m_db, SegmentOrganisation).run(personsOf(m_centre, organisation.id), quiet).movedPersons;
    m_db.exec(QStringLiteral("UPDATE \"Подчинённые организации\" SET \"Название организации\" = :name, "
                             "\"Код организации\" = :code, \"Редактирование формы СОЗ\" = :oncology, "
                             "\"Редактирование формы СПС\" = :death "
                             "WHERE \"Идентификатор РЦ\" = :centre AND \"Идентификатор организации\" = :id"),
              rowBinds(m_centre, organisation));
    if (!returning.isEmpty()) {
        // Runs after the new flags are stored, so the returning persons are moved under them. The
        // helper list filled by listedPersons is dropped right after.
        PersonMove(m_db, organisation.id).run(listedPersons(m_db, returning), quiet);
        dropListedPersons(m_db);
    }
    transaction.commit();
}

void OrganisationTable::remove(int id)
{
    db::Transaction transaction(m_db);
    // Called only so that a missing organisation throws before any person is moved.
    stored(id);
    NoProgress quiet;
    // Persons go back to the segment before the row goes, so none is left with a deleted
    // organisation.
    PersonMove(m_db, SegmentOrganisation).run(personsOf(m_centre, id), quiet);
    m_db.exec(QStringLiteral("DELETE FROM \"Подчинённые организации\" "
                             "WHERE \"Идентификатор РЦ\" = :centre AND \"Идентификатор организации\" = :id"),
              {{QStringLiteral("centre"), m_centre}, {QStringLiteral("id"), id}});
    transaction.commit();
}

qint64 OrganisationTable::personCount(int id)
{
    const db::BoundSql persons = personsOf(m_centre, id);
    // personsOf supplies SQL text with its binds, which is counted as a subquery.
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) p").arg(persons.text), persons.binds).toLongLong();
}

} // namespace tolma::recordshift
