#include "PersonMove.h"

#include "Renumbering.h"
#include "Segment.h"

#include "core/Error.h"
#include "db/Database.h"
#include "db/Transaction.h"

#include <QSet>

namespace tolma::recordshift {

/// A document table the move numbers itself, its map, the column of
/// "Обследование" that names its rows (none for "Заболевание") and the
/// form whose editing decides where its rows belong (0: any form).
struct NumberedTable {
    QString table;
    QString map;
    QString examColumn;
    // When form is 0, home() sends the rows to the target itself; otherwise the target's editing
    // rule for that form decides.
    int form = 0;
};

namespace {

// Each row holds old_id, new_id and listed, which is 1 for a selected person and 0 for a parent
// carried along.
const QString PersonMap = QStringLiteral("shift_person_map");
const QString Listed = QStringLiteral("shift_listed");

// Types of "Обследование" whose diseases follow the oncology and death-cause forms.
constexpr int OncologyType = 4;
constexpr int DeathCauseType = 5;

const QString Diseases = QStringLiteral("Заболевание");

const QList<NumberedTable>& numberedTables()
{
    // The disease table must stay first: numberDocuments takes tables.first() as the disease table
    // and reads examColumn only from the entries after it.
    static const QList<NumberedTable> tables{
        {Diseases, QStringLiteral("shift_disease_map"), {}},
        {QStringLiteral("Учёт"), QStringLiteral("shift_account_map"), QStringLiteral("Идентификатор учёта")},
        {QStringLiteral("Медицинское обследование"), QStringLiteral("shift_medical_map"), QStringLiteral("Идентификатор МО")},
        {QStringLiteral("Онкологическое обследование"), QStringLiteral("shift_oncology_map"), QStringLiteral("Идентификатор ОО"),
         OncologyType},
        {QStringLiteral("Исследование причин смерти"), QStringLiteral("shift_death_map"), QStringLiteral("Идентификатор ПС"),
         DeathCauseType},
    };
    return tables;
}

void recreateTemporary(db::Database& db, const QString& table, const QString& columns)
{
    // Dropping first means a map left behind by an earlier move on the same connection, for
    // example one aborted by an exception, cannot make the CREATE fail.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, columns));
}

/// A map old_id → new_id; on the embedded engine its key is the row number itself.
void recreateMap(db::Database& db, const QString& map, const QString& extraColumns = {})
{
    const QString id = db.dialect().columnType(db::ColumnKind::Id64, 0, 0);
    recreateTemporary(db, map, QStringLiteral("old_id %1 PRIMARY KEY, new_id %1 NOT NULL%2").arg(id, extraColumns));
}

db::Binds rangeBinds(const IdRange& range, qint64 base)
{
    // move_base is the last number already in use, so ROW_NUMBER(), which starts at 1, gives base
    // + 1, base + 2 and so on.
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
    // With range first 1000, end 2000 and no rows, the result is 999, so the first new number is
    // 1000.
    return last.isNull() ? range.first - 1 : last.toLongLong();
}

void checkRoom(const QString& table, int organisation, qint64 last, const IdRange& range)
{
    // last is the highest number handed out, and end is exclusive. With end 2000, last 1998 and
    // three new rows, last becomes 2001 and the move throws. The map rows are already inserted at
    // that point, but no table has been rewritten.
    if (last >= range.end)
        throw Error(QStringLiteral("В таблице «%1» не хватает свободных идентификаторов организации № %2.")
                        .arg(table)
                        .arg(organisation));
}

// This reads every map row, not only listed ones, so parents' documents move with them.
const QString MovingPersons = QStringLiteral("SELECT old_id FROM shift_person_map");

/// The columns that name a person by value, with no cascade to carry a change.
QList<MappedColumn> personLinks()
{
    // These columns are rewritten in both modes, because no foreign key carries them. The first
    // entry updates a parent's link to its moved child.
    return {{QStringLiteral("Человек"), QStringLiteral("Идентификатор ребёнка"), PersonMap},
            {QStringLiteral("Предупреждение"), QStringLiteral("Идентификатор человека"), PersonMap},
            {QStringLiteral("Идентификационная связь"), QStringLiteral("Идентификатор человека 1"), PersonMap},
            {QStringLiteral("Идентификационная связь"), QStringLiteral("Идентификатор человека 2"), PersonMap}};
}

/// A move of its own on the embedded engine runs with the foreign keys off
/// (they switch only outside a transaction) and carries the cascades itself;
/// they are on again afterwards, also after a failure.
class CascadesByHand {
public:
    explicit CascadesByHand(db::Database& db)
        : m_db(db)
        , m_active(db.engine() == db::Engine::Sqlite && !db.inTransaction()
                   && db.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 1)
    {
        if (m_active)
            m_db.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    ~CascadesByHand()
    {
        if (m_active)
            m_db.tryExec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    CascadesByHand(const CascadesByHand&) = delete;
    CascadesByHand& operator=(const CascadesByHand&) = delete;

private:
    db::Database& m_db;
    bool m_active;
};

} // namespace

PersonMove::PersonMove(db::Database& db, int target) : m_db(db), m_centre(ownCentre(db)), m_target(target)
{
    if (!schema::validOrganisation(target))
        throw Error(QStringLiteral("Неверный номер организации: %1.").arg(target));
    documentRules(db, m_centre, target);
    // Without the foreign keys nothing cascades: the move carries every
    // change itself, each table rewritten once instead of row by row.
    m_cascadesByHand = db.engine() == db::Engine::Sqlite && db.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() == 0;
}

MoveSummary PersonMove::run(const db::BoundSql& selection, Progress& progress)
{
    // All six tables whose numbers are given are locked before lastInRange reads any maximum.
    for (const QString& table : {QStringLiteral("Человек"), QStringLiteral("Учёт"), QStringLiteral("Медицинское обследование"),
                                 QStringLiteral("Онкологическое обследование"),
                                 QStringLiteral("Исследование причин смерти"), QStringLiteral("Заболевание")})
        m_db.lockForAllocation(table);
    recreateMap(m_db, PersonMap, QStringLiteral(", listed SMALLINT NOT NULL"));
    for (const NumberedTable& table : numberedTables())
        recreateMap(m_db, table.map);

    MoveSummary summary;
    progress.begin(QStringLiteral("Лица"), MoveSteps);
    summary.persons = numberPersons(selection);
    if (summary.persons > 0) {
        // The map holds the selected persons plus their parents, so the difference is the parent
        // count.
        summary.parents = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + PersonMap).toLongLong() - summary.persons;
        // Only listed persons are reported, in the order of their new numbers.
        QSqlQuery moved = m_db.query(QStringLiteral("SELECT new_id FROM %1 WHERE listed = 1 ORDER BY new_id").arg(PersonMap));
        while (moved.next())
            summary.movedPersons << moved.value(0).toLongLong();
        // Cancelling throws inside the caller's transaction, before any row is rewritten.
        if (!progress.update(1))
            throw Cancelled();
        summary.documents = numberDocuments();
        if (!progress.update(MoveSteps - 1))
            throw Cancelled();
        // The rewrite starts only when every map is complete, so no lookup meets a half-assigned
        // number.
        rewriteColumns(m_db, mappedColumns());
    }
    // When no person qualifies, nothing is numbered or rewritten, but the maps are still dropped.
    m_db.exec(QStringLiteral("DROP TABLE ") + PersonMap);
    for (const NumberedTable& table : numberedTables())
        m_db.exec(QStringLiteral("DROP TABLE ") + table.map);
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
    // Persons already inside the target range are excluded, and they keep their numbers.
    const QString outside = QStringLiteral("NOT (h.\"Идентификатор\" >= :move_first AND h.\"Идентификатор\" < :move_end)");
    // For example, with last 1004 and selected old ids 7, 3 and 9, the map gets 3 → 1005, 7 → 1006
    // and 9 → 1007.
    const qint64 persons = m_db.exec(
        QStringLiteral("INSERT INTO %1 (old_id, new_id, listed) SELECT h.\"Идентификатор\", "
                       "CAST(:move_base AS BIGINT) + ROW_NUMBER() OVER (ORDER BY h.\"Идентификатор\"), 1 "
                       "FROM \"Человек\" h WHERE h.\"Идентификатор\" IN (%2) AND %3")
            .arg(PersonMap, selection.text, outside),
        binds);
    // With no selected person, no parents are looked for.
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
    // One check covers both inserts.
    checkRoom(QStringLiteral("Человек"), m_target, last + persons + parents, range);
    return persons;
}

qint64 PersonMove::numberRows(const NumberedTable& table, const QString& rows, int organisation)
{
    const IdRange range = IdRange::of(m_centre, organisation);
    // The key is the table plus the organisation. The range is derived from both, so the same key
    // always means the same range.
    const QString key = table.table + QLatin1Char('/') + QString::number(organisation);
    // Several groups of one table may share a range: each goes on after the one before.
    const qint64 last = m_allocated.contains(key) ? m_allocated.value(key) : lastInRange(m_db, table.table, range);
    const qint64 count = m_db.exec(
        QStringLiteral("INSERT INTO %1 (old_id, new_id) SELECT \"Идентификатор\", "
                       "CAST(:move_base AS BIGINT) + ROW_NUMBER() OVER (ORDER BY \"Идентификатор\") FROM %2 "
                       "WHERE %3 AND NOT (\"Идентификатор\" >= :move_first AND \"Идентификатор\" < :move_end)")
            .arg(table.map, db::quoted(table.table), rows),
        rangeBinds(range, last));
    checkRoom(table.table, organisation, last + count, range);
    m_allocated.insert(key, last + count);
    return count;
}

qint64 PersonMove::numberDocuments()
{
    const DocumentRules rules = documentRules(m_db, m_centre, m_target);
    // A form the target does not edit sends its documents to the segment range, organisation 0.
    const int oncologyHome = rules.keepsOncology ? m_target : SegmentOrganisation;
    const int deathHome = rules.keepsDeathCause ? m_target : SegmentOrganisation;
    const auto home = [&](int form) {
        if (form == OncologyType)
            return oncologyHome;
        return form == DeathCauseType ? deathHome : m_target;
    };
    // The condition covers the diseases of every moving person, parents included, narrowed by exam
    // type.
    const auto diseasesOf = [](const QString& types) {
        return QStringLiteral("\"Идентификатор человека\" IN (%1) AND \"Тип обследования\" %2").arg(MovingPersons, types);
    };

    // Diseases first of the forms every organisation keeps, then of the two forms that may stay behind.
    const QList<NumberedTable>& tables = numberedTables();
    // This group covers every type except 4 and 5, and always goes to the target.
    qint64 documents = numberRows(tables.first(), diseasesOf(QStringLiteral("NOT IN (%1, %2)").arg(OncologyType).arg(DeathCauseType)),
                                  m_target);
    for (const int form : {OncologyType, DeathCauseType})
        documents += numberRows(tables.first(), diseasesOf(QStringLiteral("= %1").arg(form)), home(form));
    // Each remaining table renumbers the rows that some exam of a moving person names through
    // examColumn.
    for (const NumberedTable& table : tables.mid(1)) {
        const QString referenced = QStringLiteral("\"Идентификатор\" IN (SELECT e.%1 FROM \"Обследование\" e "
                                                  "WHERE e.\"Идентификатор человека\" IN (%2))")
                                       .arg(db::quoted(table.examColumn), MovingPersons);
        documents += numberRows(table, referenced, home(table.form));
    }
    return documents;
}

QList<MappedColumn> PersonMove::mappedColumns() const
{
    // The primary keys of Человек and of the five document tables are always rewritten from their
    // maps.
    QList<MappedColumn> keys{{QStringLiteral("Человек"), QStringLiteral("Идентификатор"), PersonMap}};
    for (const NumberedTable& table : numberedTables())
        keys.append({table.table, QStringLiteral("Идентификатор"), table.map});
    QList<MappedColumn> columns = keys + personLinks();
    // Without foreign keys, every column that would cascade from a key is added too, and it uses
    // the key's map.
    if (m_cascadesByHand) {
        for (const MappedColumn& key : keys)
            columns += cascadedFrom(key);
    }
    return columns;
}

db::BoundSql listedPersons(db::Database& db, const QList<qint64>& persons)
{
    recreateTemporary(db, Listed, QStringLiteral("id BIGINT PRIMARY KEY"));
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO %1 (id) VALUES (:id)").arg(Listed));
    // The set removes duplicates, which would otherwise break the PRIMARY KEY insert. An empty
    // list gives an empty selection, and run then returns a zero summary.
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
    // The bind names differ from move_first and move_end, which numberPersons adds to the same
    // binds.
    return {QStringLiteral("SELECT \"Идентификатор\" FROM \"Человек\" "
                           "WHERE \"Идентификатор\" >= :of_first AND \"Идентификатор\" < :of_end"),
            {{QStringLiteral("of_first"), range.first}, {QStringLiteral("of_end"), range.end}}};
}

MoveSummary movePersons(db::Database& db, int target, const db::BoundSql& selection, Progress& progress)
{
    const CascadesByHand byHand(db);
    db::Transaction transaction(db);
    // The transaction is committed only if run returns. Its destructor runs before the guard's.
    const MoveSummary summary = PersonMove(db, target).run(selection, progress);
    transaction.commit();
    return summary;
}

MoveSummary movePersons(db::Database& db, int target, const QList<qint64>& persons, Progress& progress)
{
    const CascadesByHand byHand(db);
    db::Transaction transaction(db);
    PersonMove move(db, target);
    const MoveSummary summary = move.run(listedPersons(db, persons), progress);
    // The listed table is dropped before the commit.
    dropListedPersons(db);
    transaction.commit();
    return summary;
}

} // namespace tolma::recordshift
