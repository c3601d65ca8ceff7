#include "LinkageRun.h"

#include "LinkTable.h"
#include "PairFinder.h"
#include "StageProgress.h"
#include "HouseNumber.h"
#include "WorkList.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace tolma::personmatch {

namespace {

void standardiseHouses(WorkList& list, StageProgress& progress)
{
    qint64 done = 0;
    for (Address& address : list.addresses) {
        normaliseHouse(address.street, address.house);
        progress.tick(++done, 10'000);
    }
}

} // namespace

QString LinkageRun::stageText(int stage)
{
    switch (stage) {
    case 1:
        return QStringLiteral("Стадия 1 из 5.\nПостроение и предварительная стандартизация списка идентификационных записей...");
    case 2:
        return QStringLiteral("Стадия 2 из 5.\nПромежуточная стандартизация списка идентификационных записей...");
    case 3:
        return QStringLiteral("Стадия 3 из 5.\nОкончательная стандартизация списка идентификационных записей...");
    case 4:
        return QStringLiteral("Стадия 4 из 5.\nСравнение и связывание идентификационных записей...");
    default:
        return QStringLiteral("Стадия 5 из 5.\nУдаление промежуточных данных...");
    }
}

LinkageSummary LinkageRun::run()
{
    StageProgress progress(m_progress);
    // The whole registry file is read: mapped, its pages cost no system call each.
    if (m_db.engine() == db::Engine::Sqlite)
        m_db.query(QStringLiteral("PRAGMA mmap_size = 68719476736"));
    // The links are replaced as a whole or not at all: reading inside the
    // transaction also keeps the registry from changing under the run.
    db::Transaction transaction(m_db);

    const qint64 expectedRows = expectedRowCount(m_db);
    progress.begin(stageText(1), expectedRows + 3);
    RecordTable table;
    WorkList list = readWorkList(m_db, progress, expectedRows, [&](const WorkRow& row) { table.add(row); });
    for (Address& address : list.addresses)
        applyAddressRules(address);
    progress.step(expectedRows + 3);

    progress.begin(stageText(2), qint64(list.addresses.size()));
    standardiseHouses(list, progress);

    progress.begin(stageText(3), 1);
    for (Address& address : list.addresses)
        applyStreetEndRule(address.street);
    progress.step(1);

    progress.begin(stageText(4), 0);
    table.attach(list);
    list = WorkList();
    const PairFinder finder(table);
    progress.begin(stageText(4), qint64(finder.blockCount()) + 1);
    const std::vector<PersonPair> pairs = finder.find([&](std::size_t done) { progress.tick(qint64(done), 100); });
    replaceLinks(m_db, pairs, progress);
    progress.step(qint64(finder.blockCount()) + 1);

    progress.begin(stageText(5), 1);
    transaction.commit();
    // Committed: a press of "Отмена" now comes too late to matter.
    m_progress.update(1);
    return {qint64(table.size()), qint64(pairs.size())};
}

} // namespace tolma::personmatch
