#pragma once

#include "core/Progress.h"

#include <QElapsedTimer>

namespace tolma::cli {

/// Progress on the terminal: one line per step, redrawn in place on a tty.
class TerminalProgress final : public Progress {
public:
    TerminalProgress();
    ~TerminalProgress() override;
    void begin(const QString& step, qint64 total) override;
    bool update(qint64 done) override;

private:
    void finishLine();

    QString m_step;
    qint64 m_total = 0;
    bool m_tty = false;
    bool m_lineOpen = false;
    QElapsedTimer m_sinceDraw;
};

} // namespace tolma::cli
