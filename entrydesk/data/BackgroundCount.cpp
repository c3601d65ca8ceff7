#include "BackgroundCount.h"

#include "core/Error.h"
#include "db/Database.h"
#include "db/StatementInterrupt.h"

#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace tolma::entry {

/// What the counting thread and the owner share: whether the count is
/// abandoned, and how to stop its statement while it runs.
struct BackgroundCount::Work {
    std::mutex mutex;
    bool abandoned = false;
    db::StatementInterrupt* interrupt = nullptr;

    void stop()
    {
        const std::lock_guard lock(mutex);
        abandoned = true;
        if (interrupt)
            interrupt->stop();
    }
};

namespace {

/// Makes the statement of a connection stoppable by the owner while the
/// connection lives; declared after the connection, so it is gone first.
class Stoppable {
public:
    Stoppable(std::mutex& mutex, db::StatementInterrupt*& slot, db::Database& db)
        : m_mutex(mutex), m_slot(slot), m_interrupt(db)
    {
        const std::lock_guard lock(m_mutex);
        m_slot = &m_interrupt;
    }
    ~Stoppable()
    {
        const std::lock_guard lock(m_mutex);
        m_slot = nullptr;
    }
    Stoppable(const Stoppable&) = delete;
    Stoppable& operator=(const Stoppable&) = delete;

private:
    std::mutex& m_mutex;
    db::StatementInterrupt*& m_slot;
    db::StatementInterrupt m_interrupt;
};

} // namespace

BackgroundCount::BackgroundCount(const db::ConnectionParams& params, const db::BoundSql& statement, QObject* parent)
    : QObject(parent), m_work(std::make_shared<Work>())
{
    // The owner waits for the thread before it goes, so the thread may post
    // to it; a posted report dies with the owner unread.
    m_thread = QThread::create([this, work = m_work, params, statement] {
        int rows = 0;
        try {
            const std::unique_ptr<db::Database> db = db::Database::open(params);
            const Stoppable stoppable(work->mutex, work->interrupt, *db);
            {
                const std::lock_guard lock(work->mutex);
                if (work->abandoned)
                    return;
            }
            rows = db->scalar(statement.text, statement.binds).toInt();
        } catch (const Error&) {
            return;
        }
        const std::lock_guard lock(work->mutex);
        if (!work->abandoned)
            QMetaObject::invokeMethod(this, [this, rows] { Q_EMIT counted(rows); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

BackgroundCount::~BackgroundCount()
{
    // A stop may come just before the statement starts and miss it: it is
    // repeated until the thread is done.
    do
        m_work->stop();
    while (!m_thread->wait(QDeadlineTimer(50)));
    delete m_thread;
}

} // namespace tolma::entry
