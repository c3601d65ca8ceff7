/*
 * Swaps a sender's rows in the working database for those of its copy. The sender's rows are those
 * whose owner column lies in a half-open identifier range from PersonRange, bound as :low and
 * :high. The steps must run in order: backUpUpperLevel saves upper-level forms into temp tables,
 * deleteExisting removes the sender's rows, loadRows inserts the copy's rows, and
 * restoreUpperLevel puts back the saved rows whose persons still exist. On Sqlite the copy is
 * attached and its rows moved by INSERT…SELECT; otherwise rows are read from the copy connection
 * and written through RowLoader. Each step wraps an Error with its own prefix.
 */
#include "Replacement.h"

#include "Identifiers.h"
#include "RegistrySchema.h"

#include "core/Error.h"
#include "db/RowLoader.h"

#include <QSqlError>

namespace tolma::copyintake {

namespace {

const QString LoadSchema = QStringLiteral("tolma_load");
const QString Person = QStringLiteral("\"Идентификатор человека\"");
const QString Id = QStringLiteral("\"Идентификатор\"");
const QString Oncology = QStringLiteral("Онкологическое обследование");
const QString Death = QStringLiteral("Исследование причин смерти");

QString backupName(const QString& table)
{
    // Spaces become underscores after the prefix, so "Место жительства" yields the quoted name
    // _КД_Место_жительства.
    return db::quoted(QStringLiteral("_КД_") + QString(table).replace(QLatin1Char(' '), QLatin1Char('_')));
}

QString columnList(const QString& table)
{
    QStringList names;
    // Columns come from the schema description of the target table, so both sides of an
    // INSERT…SELECT list the same names in the same order.
    for (const QString& column : schema::findTable(table)->columnNames())
        names << db::quoted(column);
    return names.join(QStringLiteral(", "));
}

QString typeList(const QList<int>& types)
{
    QStringList numbers;
    for (int type : types)
        numbers << QString::number(type);
    return numbers.join(QStringLiteral(", "));
}

Error stepFailure(const QString& prefix, const Error& error)
{
    return Error(prefix + QLatin1Char('\n') + error.message(), error.details());
}

/// Runs one step; its failures carry the step's own prefix.
template <typename Step>
void inStep(const QString& prefix, Step step)
{
    try {
        step();
    } catch (const Error& error) {
        // The step's prefix goes on its own line above the message; details pass through
        // unchanged.
        throw stepFailure(prefix, error);
    }
}

} // namespace

PersonRange PersonRange::of(const Organisation& sender)
{
    // An organisation gets the range [composeIdentifier(centre, organisation, 0), that plus
    // OrganisationFactor); a sender with organisation 0 or below gets its whole centre,
    // [composeIdentifier(centre, 0, 0), that plus CentreFactor).
    if (sender.organisation > 0) {
        const qint64 low = schema::composeIdentifier(sender.centre, sender.organisation, 0);
        return {low, low + schema::OrganisationFactor};
    }
    const qint64 low = schema::composeIdentifier(sender.centre, 0, 0);
    return {low, low + schema::CentreFactor};
}

db::Binds PersonRange::binds() const
{
    return {{QStringLiteral("low"), low}, {QStringLiteral("high"), high}};
}

QString PersonRange::condition(const QString& column)
{
    // The column appears twice, so condition(Id) gives "Идентификатор" >= :low AND "Идентификатор"
    // < :high; pair the result with binds().
    return QStringLiteral("%1 >= :low AND %1 < :high").arg(column);
}

QString ownerColumn(const QString& table)
{
    // Tables named here carry their owner in a named link column; any other table uses the person
    // column if it has one, and otherwise its own identifier.
    if (table == QStringLiteral("Категоризация"))
        return QStringLiteral("\"Идентификатор учёта\"");
    if (table == QStringLiteral("Осмотр"))
        return QStringLiteral("\"Идентификатор МО\"");
    if (table == QStringLiteral("Лечение") || table == QStringLiteral("Лечение опухоли")
        || table == QStringLiteral("Клиника опухоли"))
        return QStringLiteral("\"Идентификатор заболевания\"");
    if (schema::findTable(table)->columnNames().contains(QStringLiteral("Идентификатор человека")))
        return Person;
    return Id;
}

void checkRowsInRange(db::Database& copy, const PersonRange& range)
{
    for (const QString& table : schema::personDataTables()) {
        // Counts, per table, the rows whose owner lies outside the range; the first table with any
        // such rows throws, naming the table and the count.
        const qint64 outside = copy.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT (%2)")
                                               .arg(db::quoted(table), PersonRange::condition(ownerColumn(table))),
                                           range.binds())
                                   .toLongLong();
        if (outside > 0)
            throw Error(QStringLiteral("Копия данных содержит записи не своей организации или не своего регионального "
                                       "сегмента: таблица «%1», записей: %2.")
                            .arg(table)
                            .arg(outside));
    }
}

Replacement::Replacement(db::Database& working, db::Database& copy, const QString& copyFile, const CopySender& sender,
                         qint64 ownCentre)
    : m_working(working), m_copy(copy), m_sender(sender), m_ownCentre(ownCentre), m_range(PersonRange::of(sender.row)),
      m_attached(working.engine() == db::Engine::Sqlite)
{
    // Only Sqlite attaches the copy file into the working connection; m_attached then picks the
    // INSERT…SELECT path in insertFromCopy and the detach in the destructor.
    if (m_attached) {
        inStep(QStringLiteral("ОШИБКА ПРИ ПОДКЛЮЧЕНИИ БАЗЫ ДАННЫХ"), [&] {
            m_working.exec(QStringLiteral("ATTACH DATABASE :file AS ") + LoadSchema, {{QStringLiteral("file"), copyFile}});
        });
    }
}

Replacement::~Replacement()
{
    if (m_attached)
        m_working.tryExec(QStringLiteral("DETACH DATABASE ") + LoadSchema);
}

void Replacement::backUp(const QString& table, const QString& condition)
{
    // Made empty first: the server takes bound values only in plain statements.
    m_working.exec(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2 WHERE 1 = 0")
                       .arg(backupName(table), db::quoted(table)));
    // Recorded once the temp table exists; restoreUpperLevel only touches tables named here.
    m_backups << table;
    // Ranges are bound only when the condition uses :low; the conditions built on backup tables
    // have no placeholders and get no binds.
    m_working.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2 WHERE %3").arg(backupName(table), db::quoted(table), condition),
                   condition.contains(QLatin1String(":low")) ? m_range.binds() : db::Binds());
}

void Replacement::backUpUpperLevel()
{
    // A sender that edits both kinds backs nothing up, which leaves m_backups empty, so
    // restoreUpperLevel does nothing.
    if (m_sender.editsBoth())
        return;
    inStep(QStringLiteral("ОШИБКА ПРИ ВЫПОЛНЕНИИ РЕЗЕРВНОГО КОПИРОВАНИЯ ДОКУМЕНТОВ ВЕРХНЕГО УРОВНЯ"), [&] {
        const QString ofSender = PersonRange::condition(Person);
        const QString upperForms = ofSender + QStringLiteral(" AND \"Тип обследования\" IN (%1)")
                                                  .arg(typeList(m_sender.upperLevelTypes()));
        // Обследование is saved first because later conditions select from its backup; Заболевание
        // likewise comes before the two tables found through it.
        backUp(QStringLiteral("Обследование"), upperForms);
        if (!m_sender.editsOncology())
            backUp(QStringLiteral("Физ состояние"), ofSender + QStringLiteral(" AND \"Тип обследования\" = 4"));
        backUp(QStringLiteral("Заболевание"), upperForms);
        if (!m_sender.editsOncology()) {
            const QString ofDiseases = QStringLiteral("\"Идентификатор заболевания\" IN (SELECT \"Идентификатор\" FROM %1)")
                                           .arg(backupName(QStringLiteral("Заболевание")));
            backUp(QStringLiteral("Лечение опухоли"), ofDiseases);
            backUp(QStringLiteral("Клиника опухоли"), ofDiseases);
        }
        backUp(QStringLiteral("Место жительства"), upperForms);
        const QString forms = backupName(QStringLiteral("Обследование"));
        if (!m_sender.editsOncology())
            backUp(Oncology, QStringLiteral("\"Идентификатор\" IN (SELECT \"Идентификатор ОО\" FROM %1)").arg(forms));
        if (!m_sender.editsDeath())
            backUp(Death, QStringLiteral("\"Идентификатор\" IN (SELECT \"Идентификатор ПС\" FROM %1)").arg(forms));
    });
}

void Replacement::deleteExisting()
{
    const QString prefix = m_sender.fromOrganisation()
        ? QStringLiteral("ОШИБКА ПРИ УДАЛЕНИИ ИМЕЮЩИХСЯ ДАННЫХ ПО ОРГАНИЗАЦИИ")
        : QStringLiteral("ОШИБКА ПРИ УДАЛЕНИИ ИМЕЮЩИХСЯ ДАННЫХ ПО РЕГИОНАЛЬНОМУ СЕГМЕНТУ");
    inStep(prefix, [&] {
        // The other tables lose their rows through the cascading links.
        for (const char* table : {"Человек", "Учёт", "Медицинское обследование", "Предупреждение"}) {
            const QString name = QString::fromUtf8(table);
            m_working.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                               .arg(db::quoted(name), PersonRange::condition(ownerColumn(name))),
                           m_range.binds());
        }
        // Forms the sender does not edit have the upper level's identifiers:
        // those no document points to any more go.
        const auto clear = [&](const QString& table, bool edited, const QString& link) {
            // Edited form tables lose the sender's range by their own identifier; unedited ones
            // lose only the rows that no remaining Обследование row links to through the given
            // column.
            if (edited)
                m_working.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(db::quoted(table), PersonRange::condition(Id)),
                               m_range.binds());
            else
                m_working.exec(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM \"Обследование\" o "
                                              "WHERE o.%2 = %1.\"Идентификатор\")")
                                   .arg(db::quoted(table), db::quoted(link)));
        };
        clear(Death, m_sender.editsDeath(), QStringLiteral("Идентификатор ПС"));
        clear(Oncology, m_sender.editsOncology(), QStringLiteral("Идентификатор ОО"));
        // A segment's copy also replaces the centre's list of subordinate organisations, which
        // loadRows refills.
        if (!m_sender.fromOrganisation())
            m_working.exec(QStringLiteral("DELETE FROM \"Подчинённые организации\" WHERE \"Идентификатор РЦ\" = :centre"),
                           {{QStringLiteral("centre"), m_sender.row.centre}});
    });
}

void Replacement::loadRows(const std::function<void()>& idle)
{
    inStep(QStringLiteral("ОШИБКА ПРИ ВЫПОЛНЕНИИ ЗАГРУЗКИ ДАННЫХ"), [&] {
        for (const QString& table : schema::personDataTables()) {
            // Oncology tables are skipped when the sender does not edit oncology, and the death
            // table when it does not edit death; their backups, where made, are put back by
            // restoreUpperLevel.
            const bool upperForm = (table == Oncology || table == QStringLiteral("Лечение опухоли")
                                    || table == QStringLiteral("Клиника опухоли"))
                    ? !m_sender.editsOncology()
                    : table == Death && !m_sender.editsDeath();
            if (upperForm)
                continue;
            insertFromCopy(table);
            idle();
        }
        // An organisation's copy carries person data only; the organisation lists are loaded from
        // a segment's copy alone.
        if (m_sender.fromOrganisation())
            return;
        // At the level whose own centre is 0, the copy's own-data row is added as a row of
        // Подчинённые организации, and the copy's organisation-0 row is left out of the list. For
        // centre 5 the condition reads "Идентификатор РЦ" = 5 AND "Идентификатор организации" <>
        // 0; the numbers go into the text, not into binds.
        const bool federal = m_ownCentre == 0;
        if (federal)
            insertFromCopy(QStringLiteral("Собственные данные"));
        // Only the segment's own organisations: their old rows are gone, so none collides.
        insertFromCopy(QStringLiteral("Подчинённые организации"),
                       QStringLiteral("\"Идентификатор РЦ\" = %1%2")
                           .arg(m_sender.row.centre)
                           .arg(federal ? QStringLiteral(" AND \"Идентификатор организации\" <> 0") : QString()));
    });
}

void Replacement::insertFromCopy(const QString& table, const QString& condition)
{
    const bool ownRow = table == QStringLiteral("Собственные данные");
    // Собственные данные is read from the copy but written into Подчинённые организации.
    const QString target = ownRow ? QStringLiteral("Подчинённые организации") : table;
    if (!m_attached) {
        transferRows(table, condition);
        return;
    }
    const QString columns = columnList(target);
    // Rows move within one connection: main is the working database and the attached schema is the
    // copy.
    m_working.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%4%5")
                       .arg(db::quoted(target), columns, LoadSchema, db::quoted(table),
                            condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
}

void Replacement::transferRows(const QString& table, const QString& condition)
{
    const bool ownRow = table == QStringLiteral("Собственные данные");
    const QString target = ownRow ? QStringLiteral("Подчинённые организации") : table;
    const QStringList columns = schema::findTable(target)->columnNames();
    // Selects the target's columns from the copy's table, in the same order that RowLoader was
    // given them.
    QSqlQuery rows = m_copy.query(QStringLiteral("SELECT %1 FROM %2%3")
                                      .arg(columnList(target), db::quoted(table),
                                           condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition));
    // Inside the replacement's transaction: a refused row fails it whole.
    db::RowLoader loader(m_working, target, columns);
    loader.addAll(m_copy, rows);
    loader.finish();
}

void Replacement::restoreUpperLevel()
{
    if (m_backups.isEmpty())
        return;
    inStep(QStringLiteral("ОШИБКА ПРИ ВОССТАНОВЛЕНИИ ДОКУМЕНТОВ ВЕРХНЕГО УРОВНЯ ИЗ РЕЗЕРВНОЙ КОПИИ"), [&] {
        const QString forms = backupName(QStringLiteral("Обследование"));
        // Backups whose persons were deleted and not reloaded are pruned first, so restored rows
        // never refer to a missing person.
        const QString personGone = QStringLiteral("NOT EXISTS (SELECT 1 FROM \"Человек\" h WHERE h.\"Идентификатор\" = %1)");
        // Death and oncology backups are pruned through the links in the forms backup before that
        // backup itself is pruned, since afterwards those links would be gone.
        for (const auto& [table, link] : {std::pair{Death, QStringLiteral("Идентификатор ПС")},
                                          std::pair{Oncology, QStringLiteral("Идентификатор ОО")}}) {
            if (m_backups.contains(table))
                m_working.exec(QStringLiteral("DELETE FROM %1 WHERE \"Идентификатор\" IN (SELECT f.%2 FROM %3 f WHERE %4)")
                                   .arg(backupName(table), db::quoted(link), forms,
                                        personGone.arg(QStringLiteral("f.\"Идентификатор человека\""))));
        }
        for (const char* table : {"Заболевание", "Место жительства", "Физ состояние", "Обследование"}) {
            const QString name = QString::fromUtf8(table);
            if (m_backups.contains(name))
                m_working.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                                   .arg(backupName(name), personGone.arg(backupName(name) + QLatin1Char('.') + Person)));
        }
        // Tumour treatment and clinic rows follow their diseases: those whose disease was pruned
        // above are dropped.
        for (const char* table : {"Клиника опухоли", "Лечение опухоли"}) {
            const QString name = QString::fromUtf8(table);
            if (m_backups.contains(name))
                m_working.exec(QStringLiteral("DELETE FROM %1 WHERE \"Идентификатор заболевания\" NOT IN "
                                              "(SELECT \"Идентификатор\" FROM %2)")
                                   .arg(backupName(name), backupName(QStringLiteral("Заболевание"))));
        }
        // Parents are inserted first: the death and oncology rows before the Обследование rows
        // that link to them, and Заболевание before the tables that hang on it.
        for (const char* table : {"Исследование причин смерти", "Онкологическое обследование", "Обследование",
                                  "Заболевание", "Место жительства", "Физ состояние", "Клиника опухоли",
                                  "Лечение опухоли"}) {
            const QString name = QString::fromUtf8(table);
            if (!m_backups.contains(name))
                continue;
            m_working.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                               .arg(db::quoted(name), columnList(name), backupName(name)));
            // Each temp table is dropped once restored, and m_backups is cleared afterwards, so a
            // second call does nothing.
            m_working.exec(QStringLiteral("DROP TABLE ") + backupName(name));
        }
        m_backups.clear();
    });
}

} // namespace tolma::copyintake
