// Times the person lists on a registry (embedded engine):
//   bench_personlists <registry file | postgresql://host:port/name> [current year, default this year] [--statements] [--save <file>]
//                     [--kinds 5,6,8] [--read-all] [--okpo <code>]
// Builds the base list with no criterion (or only the OKPO code), then each of the thirteen list
// kinds over it: the sub-list and the statement up to its first screen of
// rows, then reading every row as the list does, with the rows it gave.
// Then the list window's model over the kind: from the query's end to its
// first rows shown, and to a sort by a column title (--read-all reads every
// row as the list once did).
// The base list and the sub-lists are temporary tables, yet the connection
// may write to the file: give a copy. Goals: base list 10 s, each kind 5 s
// more, the grid's first rows 1 s.
// With --statements, every statement that took a second or more is printed
// above its step's line, to see where the time goes. With --save, the base
// list is copied into a new file, to compare what two builds list. With
// --kinds, only those kinds are built after the base list.
#include "ProgramSettings.h"
#include "Timings.h"

#include "core/Error.h"
#include "data/TdmData.h"
#include "db/StatementObserver.h"
#include "lists/core/BasePersonList.h"
#include "lists/core/ListTable.h"
#include "lists/ListGrid.h"
#include "lists/core/PagedListRows.h"
#include "lists/core/PersonListKinds.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace tolma;
using namespace tolma::entry::lists;

namespace {

constexpr int FirstScreen = 40;

/// The criteria of a kind as a registrar would give them for a first look.
AdditionalCriteria criteriaOf(entry::TdmData& data, int kind)
{
    AdditionalCriteria criteria;
    if (kind == 12) {
        criteria.diagCodeLow = QStringLiteral("C00");
        criteria.diagCodeHigh = QStringLiteral("D48.9");
    }
    if (kind == 13) {
        for (const QVariantList& row :
             data.SelectRows(QStringLiteral("SELECT \"Идентификатор\" FROM \"Ошибка\" ORDER BY 1 LIMIT 20"), {}, 1))
            criteria.errorTypes << row.first().toInt();
    }
    return criteria;
}

/// Prints the statements that took a second or more: each lasts until the next begins or the step ends.
class StatementClock {
public:
    void begin(const QString& sql)
    {
        end();
        m_statement = sql.simplified().left(140);
        m_timer.start();
    }
    void end()
    {
        if (!m_statement.isEmpty() && m_timer.elapsed() >= 1000)
            std::printf("    %7lld ms  %s\n", static_cast<long long>(m_timer.elapsed()), qPrintable(m_statement));
        m_statement.clear();
    }

private:
    QElapsedTimer m_timer;
    QString m_statement;
};

/// Reads the first screen of the grid's model, every shown column.
void readFirstScreen(const ListGridModel& model)
{
    for (int row = 0; row < std::min(FirstScreen, model.rowCount()); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            model.index(row, column).data();
    }
}

/// The list window's model over the list's statement: from the query's end
/// to the first screen in the default order, then sorted by a column title
/// (surname, then birth date descending) to the first screen, the row the
/// record highlighted before moved to, and the last screen.
void timeGrid(int kind, entry::TdmData& data, const entry::Condition& statement, bool repeats, StatementClock& clock)
{
    ListGridModel model;
    bench::Timings first;
    first.time([&] {
        model.setRows(personListRows(data, statement, repeats));
        model.setSort(sortByFirst(model.columns(), defaultSortColumns(model.rowCount())));
        readFirstScreen(model);
    });
    clock.end();
    first.print(qPrintable(QStringLiteral("вид %1: сетка, первые строки").arg(kind)),
                QStringLiteral("%1 строк, %2").arg(model.rowCount()).arg(model.sort()));
    for (const QString& sort : {QStringLiteral("[Фамилия]"), QStringLiteral("[Дата рожд] DESC")}) {
        bench::Timings sorted;
        bench::Timings found;
        bench::Timings last;
        // The grid stays on the record highlighted before, here one in the middle.
        const QVariant record = model.rowCount() > 0 ? model.identity(model.rowCount() / 2) : QVariant();
        sorted.time([&] {
            model.setSort(sort);
            readFirstScreen(model);
        });
        clock.end();
        const int row = found.time([&] { return record.isValid() ? model.rowOf(record) : -1; });
        last.time([&] {
            for (int row = std::max(0, model.rowCount() - FirstScreen); row < model.rowCount(); ++row)
                model.index(row, 0).data();
        });
        sorted.print(qPrintable(QStringLiteral("вид %1: сортировка %2").arg(kind).arg(sort)));
        found.print(qPrintable(QStringLiteral("вид %1: строка записи").arg(kind)), QStringLiteral("%1").arg(row + 1));
        last.print(qPrintable(QStringLiteral("вид %1: последние строки").arg(kind)));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Использование: bench_personlists <файл регистра> [текущий год]\n", stderr);
        return 2;
    }
    const QStringList arguments = QCoreApplication::arguments();
    const int year = arguments.size() > 2 && !arguments.at(2).startsWith(QLatin1String("--")) ? arguments.at(2).toInt()
                                                                                             : QDate::currentDate().year();
    const qsizetype save = arguments.indexOf(QStringLiteral("--save"));
    const QString savedFile = save > 0 && save + 1 < arguments.size() ? arguments.at(save + 1) : QString();
    const qsizetype only = arguments.indexOf(QStringLiteral("--kinds"));
    QList<int> kinds;
    for (const QString& kind : only > 0 && only + 1 < arguments.size() ? arguments.at(only + 1).split(u',') : QStringList())
        kinds << kind.toInt();
    BaseCriteria baseCriteria;
    if (const qsizetype okpo = arguments.indexOf(QStringLiteral("--okpo")); okpo > 0 && okpo + 1 < arguments.size()) {
        baseCriteria.useOkpo = true;
        baseCriteria.okpo = arguments.at(okpo + 1).toInt();
    }
    StatementClock clock;
    const bool readAll = arguments.contains(QStringLiteral("--read-all"));
    if (arguments.contains(QStringLiteral("--statements")))
        db::setStatementObserver([&clock](const QString& sql, const QVariantMap&) { clock.begin(sql); });
    QTemporaryDir folder;
    bench::pointSettingsAt(folder.path(), QString::fromLocal8Bit(argv[1]));
    try {
        entry::TdmData data(folder.path(), {});
        bench::Timings base;
        base.time([&] { buildBasePersonList(data, baseCriteria, year); });
        clock.end();
        base.print("базовый список",
                   QStringLiteral("%1 лиц").arg(data.Select1Value(QStringLiteral("SELECT COUNT(*) FROM ")
                                                                  + basePersonListTable(data))));
        if (!savedFile.isEmpty()) {
            data.ExecMyQuery(QStringLiteral("ATTACH DATABASE :file AS saved"), {{QStringLiteral("file"), savedFile}});
            data.ExecMyQuery(QStringLiteral("CREATE TABLE saved.base AS SELECT * FROM ") + basePersonListTable(data));
            data.ExecMyQuery(QStringLiteral("DETACH DATABASE saved"));
        }
        for (int kind = 1; kind <= 13; ++kind) {
            if (!kinds.isEmpty() && !kinds.contains(kind))
                continue;
            const AdditionalCriteria criteria = criteriaOf(data, kind);
            bench::Timings query;
            const entry::Condition statement = query.time([&] {
                entry::Condition built = personListQuery(data, kind, criteria);
                QSqlQuery& rows = data.OpenMiscQuery(built.sql, built.binds);
                for (int row = 0; row < FirstScreen && rows.next(); ++row) {
                }
                rows.finish();
                return built;
            });
            clock.end();
            query.print(qPrintable(QStringLiteral("вид %1: запрос, первые строки").arg(kind)));
            timeGrid(kind, data, statement, listRepeatsPersons(data, kind, criteria), clock);
            if (readAll) {
                bench::Timings whole;
                const ListTable table = whole.time([&] { return readListTable(data, statement); });
                clock.end();
                whole.print(qPrintable(QStringLiteral("вид %1: все строки").arg(kind)),
                            QStringLiteral("%1 строк").arg(table.rowCount()));
            }
            dropPersonSubList(data);
        }
        std::printf("память: %.0f МБ\n", bench::peakMegabytes());
    } catch (const Error& error) {
        std::fprintf(stderr, "Ошибка: %s\n%s\n", qPrintable(error.message()), qPrintable(error.details()));
        return 1;
    }
    return 0;
}
