#pragma once

#include "db/BoundSql.h"
#include "db/ConnectionParams.h"

#include <QObject>
#include <memory>

class QThread;

namespace tolma::entry {

/// Counts rows on a connection of its own in a thread of its own, so that
/// the window that asks is painted and used meanwhile. Destroying it
/// abandons the count: the statement is stopped and nothing more is
/// reported.
class BackgroundCount : public QObject {
    Q_OBJECT

public:
    /// Starts at once: @p statement yields the number in its first column.
    BackgroundCount(const db::ConnectionParams& params, const db::BoundSql& statement, QObject* parent = nullptr);
    ~BackgroundCount() override;

Q_SIGNALS:
    /// On the thread of this object, once; never when the count fails (the
    /// connection or the statement), since a missing number hinders no work.
    void counted(int rows);

private:
    struct Work;
    std::shared_ptr<Work> m_work;
    QThread* m_thread = nullptr;
};

} // namespace tolma::entry
