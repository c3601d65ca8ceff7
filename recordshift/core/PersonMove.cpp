#include "PersonMove.h"

#include "Segment.h"

#include "core/Error.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSet>

namespace tolma::recordshift {

namespace {

const QString PersonMap = QStringLiteral("shift_person_map");
const QString DocumentMap = QStringLiteral("shift_document_map");
const QString Listed = QStringLiteral("shift_listed");

// Types of "Обследование" whose diseases follow the oncology and death-cause forms.
constexpr int OncologyType = 4;
constexpr int DeathCauseType = 5;

void recreateTemporary(db::Database& db, const QString& table, const QString& columns)
{
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, columns));
}

db::Binds rangeBinds(const IdRange& range, qint64 base)
{
    return {{QStringLiteral("move_base"), base}, {QStringLiteral("move_first"), range.first},
            {QStringLiteral("move_end"), range.end}};
}

/// The highest identifier of the table inside the range, or one below its first number.
qint64 lastInRange(db::Database& db, const QString& table, const IdRange& range)
{
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(\"Идентификатор\") FROM %1 "
                                                   "WHERE \"Идентификатор\" >= :move_first AND \"Идентификатор\" < :move_end")
                                        .arg(db::quoted(table)),
                                    {{QStringLiteral("move_first"), range.first}, {QStringLiteral("move_end"), range.end}});
    return last.isNull() ? range.first - 1 : last.toLongLong();
}

void checkRoom(const QString& table, int organisation, qint64 last, const IdRange& range)
{
    if (last >= range.end)
        throw Error(QStringLiteral("В таблице «%1» не хватает свободных идентификаторов организации № %2.")
                        .arg(table)
                        .arg(organisation));
}

/// Renumbers the listed rows of a table by the map's pairs; cascades carry the change.
void applyMap(db::Database& db, const QString& table, const QString& column, const QString& map)
{
    const QString quotedTable = db::quoted(table);
    const QString quotedColumn = db::quoted(column);
    db.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT m.new_id FROM %3 m WHERE m.old_id = %1.%2) "
                           "WHERE %2 IN (SELECT old_id FROM %3)")
                .arg(quotedTable, quotedColumn, map));
}

const QString MovedPersons = QStringLiteral("SELECT new_id FROM shift_person_map");

QString referencedBy(const QString& column)
{
    return QStringLiteral("\"Идентификатор\" IN (SELECT e.%1 FROM \"Обследование\" e "
                          "WHERE e.\"Идентификатор человека\" IN (%2))")
        .arg(db::quoted(column), MovedPersons);
}

} // namespace

PersonMove::PersonMove(db::Database& db, int target) : m_db(db), m_centre(ownCentre(db)), m_target(target)
{
    if (!schema::validOrganisation(target))
        throw Error(QStringLiteral("Неверный номер организации: %1.").arg(target));
    documentRules(db, m_centre, target);
}

MoveSummary PersonMove::run(const db::BoundSql& selection, Progress& progress)
{
    for (const QString& table : {QStringLiteral("Человек"), QStringLiteral("Учёт"), QStringLiteral("Медицинское обследование"),
                                 QStringLiteral("Онкологическое обследование"),
                                 QStringLiteral("Исследование причин смерти"), QStringLiteral("Заболевание")})
        m_db.lockForAllocation(table);
    recreateTemporary(m_db, PersonMap, QStringLiteral("old_id BIGINT PRIMARY KEY, new_id BIGINT NOT NULL, listed SMALLINT NOT NULL"));
    recreateTemporary(m_db, DocumentMap, QStringLiteral("old_id BIGINT PRIMARY KEY, new_id BIGINT NOT NULL"));

    MoveSummary summary;
    progress.begin(QStringLiteral("Лица"), MoveSteps);
    summary.persons = numberPersons(selection);
    if (summary.persons > 0) {
        summary.parents = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + PersonMap).toLongLong() - summary.persons;
        QSqlQuery moved = m_db.query(QStringLiteral("SELECT new_id FROM %1 WHERE listed = 1 ORDER BY new_id").arg(PersonMap));
        while (moved.next())
            summary.movedPersons << moved.value(0).toLongLong();
        renumberPersons();
        if (!progress.update(1))
            throw Cancelled();
        summary.documents = renumberDocumentTables();
    }
    m_db.exec(QStringLiteral("DROP TABLE ") + PersonMap);
    m_db.exec(QStringLiteral("DROP TABLE ") + DocumentMap);
    if (!progress.update(MoveSteps))
        throw Cancelled();
    return summary;
}

qint64 PersonMove::numberPersons(const db::BoundSql& selection)
{
    const IdRange range = IdRange::of(m_centre, m_target);
    const qint64 last = lastInRange(m_db, QStringLiteral("Человек"), range);
    db::Binds binds = selection.binds;
    binds.insert(rangeBinds(range, last));
    const QString outside = QStringLiteral("NOT (h.\"Идентификатор\" >= :move_first AND h.\"Идентификатор\" < :move_end)");
    const qint64 persons = m_db.exec(
        QStringLiteral("INSERT INTO %1 (old_id, new_id, listed) SELECT h.\"Идентификатор\", "
                       "CAST(:move_base AS BIGINT) + ROW_NUMBER() OVER (ORDER BY h.\"Идентификатор\"), 1 "
                       "FROM \"Человек\" h WHERE h.\"Идентификатор\" IN (%2) AND %3")
            .arg(PersonMap, selection.text, outside),
        binds);
    if (persons == 0)
        return 0;
    // Parents travel with their child and are numbered after the listed persons.
    const qint64 parents = m_db.exec(
        QStringLiteral("INSERT INTO %1 (old_id, new_id, listed) SELECT h.\"Идентификатор\", "
                       "CAST(:move_base AS BIGINT) + ROW_NUMBER() OVER (ORDER BY h.\"Идентификатор\"), 0 "
                       "FROM \"Человек\" h WHERE h.\"Идентификатор ребёнка\" IN (SELECT old_id FROM %1) "
                       "AND h.\"Идентификатор\" NOT IN (SELECT old_id FROM %1) AND %2")
            .arg(PersonMap, outside),
        rangeBinds(range, last + persons));
    checkRoom(QStringLiteral("Человек"), m_target, last + persons + parents, range);
    return persons;
}

void PersonMove::renumberPersons()
{
    applyMap(m_db, QStringLiteral("Человек"), QStringLiteral("Идентификатор"), PersonMap);
    applyMap(m_db, QStringLiteral("Человек"), QStringLiteral("Идентификатор ребёнка"), PersonMap);
    // No cascade reaches these: warnings and identity links name the person by value.
    applyMap(m_db, QStringLiteral("Предупреждение"), QStringLiteral("Идентификатор человека"), PersonMap);
    applyMap(m_db, QStringLiteral("Идентификационная связь"), QStringLiteral("Идентификатор человека 1"), PersonMap);
    applyMap(m_db, QStringLiteral("Идентификационная связь"), QStringLiteral("Идентификатор человека 2"), PersonMap);
}

qint64 PersonMove::renumberDocuments(const QString& table, const QString& rows, int organisation)
{
    const IdRange range = IdRange::of(m_centre, organisation);
    const qint64 last = lastInRange(m_db, table, range);
    m_db.exec(QStringLiteral("DELETE FROM ") + DocumentMap);
    const qint64 count = m_db.exec(
        QStringLiteral("INSERT INTO %1 (old_id, new_id) SELECT \"Идентификатор\", "
                       "CAST(:move_base AS BIGINT) + ROW_NUMBER() OVER (ORDER BY \"Идентификатор\") FROM %2 "
                       "WHERE %3 AND NOT (\"Идентификатор\" >= :move_first AND \"Идентификатор\" < :move_end)")
            .arg(DocumentMap, db::quoted(table), rows),
        rangeBinds(range, last));
    if (count == 0)
        return 0;
    checkRoom(table, organisation, last + count, range);
    applyMap(m_db, table, QStringLiteral("Идентификатор"), DocumentMap);
    return count;
}

qint64 PersonMove::renumberDocumentTables()
{
    const DocumentRules rules = documentRules(m_db, m_centre, m_target);
    const int oncologyHome = rules.keepsOncology ? m_target : SegmentOrganisation;
    const int deathHome = rules.keepsDeathCause ? m_target : SegmentOrganisation;
    const QString diseases = QStringLiteral("\"Идентификатор человека\" IN (%1)").arg(MovedPersons);
    const auto ofType = [&](int type) { return diseases + QStringLiteral(" AND \"Тип обследования\" = %1").arg(type); };

    qint64 documents = 0;
    documents += renumberDocuments(QStringLiteral("Заболевание"),
                                   diseases + QStringLiteral(" AND \"Тип обследования\" NOT IN (%1, %2)")
                                                  .arg(OncologyType)
                                                  .arg(DeathCauseType),
                                   m_target);
    documents += renumberDocuments(QStringLiteral("Заболевание"), ofType(OncologyType), oncologyHome);
    documents += renumberDocuments(QStringLiteral("Заболевание"), ofType(DeathCauseType), deathHome);
    documents += renumberDocuments(QStringLiteral("Учёт"), referencedBy(QStringLiteral("Идентификатор учёта")), m_target);
    documents += renumberDocuments(QStringLiteral("Медицинское обследование"),
                                   referencedBy(QStringLiteral("Идентификатор МО")), m_target);
    documents += renumberDocuments(QStringLiteral("Онкологическое обследование"),
                                   referencedBy(QStringLiteral("Идентификатор ОО")), oncologyHome);
    documents += renumberDocuments(QStringLiteral("Исследование причин смерти"),
                                   referencedBy(QStringLiteral("Идентификатор ПС")), deathHome);
    return documents;
}

db::BoundSql listedPersons(db::Database& db, const QList<qint64>& persons)
{
    recreateTemporary(db, Listed, QStringLiteral("id BIGINT PRIMARY KEY"));
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (id) VALUES (:id)").arg(Listed));
    const QSet<qint64> unique(persons.cbegin(), persons.cend());
    for (const qint64 person : unique)
        insert.exec({{QStringLiteral("id"), person}});
    return {QStringLiteral("SELECT id FROM ") + Listed, {}};
}

void dropListedPersons(db::Database& db)
{
    db.exec(QStringLiteral("DROP TABLE ") + Listed);
}

db::BoundSql personsOf(int centre, int organisation)
{
    const IdRange range = IdRange::of(centre, organisation);
    return {QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" "
                           "WHERE \"Идентификатор\" >= :of_first AND \"Идентификатор\" < :of_end"),
            {{QStringLiteral("of_first"), range.first}, {QStringLiteral("of_end"), range.end}}};
}

MoveSummary movePersons(db::Database& db, int target, const db::BoundSql& selection, Progress& progress)
{
    db::Transaction transaction(db);
    const MoveSummary summary = PersonMove(db, target).run(selection, progress);
    transaction.commit();
    return summary;
}

MoveSummary movePersons(db::Database& db, int target, const QList<qint64>& persons, Progress& progress)
{
    db::Transaction transaction(db);
    PersonMove move(db, target);
    const MoveSummary summary = move.run(listedPersons(db, persons), progress);
    dropListedPersons(db);
    transaction.commit();
    return summary;
}

} // namespace tolma::recordshift
