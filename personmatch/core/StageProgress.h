#pragma once

#include "core/Progress.h"

namespace tolma::personmatch {

/// The run's view of its progress: a stage at a time, and a press of the
/// cancel button ends the run by throwing tolma::Cancelled.
class StageProgress {
public:
    explicit StageProgress(Progress& progress) : m_progress(progress) {}

    void begin(const QString& stage, qint64 total);
    /// Reports @p done; throws Cancelled when the user asked to stop.
    void step(qint64 done);
    /// The same, only every @p every calls, so that long loops stay cheap.
    void tick(qint64 done, qint64 every);
    /// Asks whether to go on every few thousand @p count without moving the bar.
    void poll(qint64 count);

private:
    Progress& m_progress;
    qint64 m_done = 0;
};

} // namespace tolma::personmatch
