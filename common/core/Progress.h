#pragma once

#include <QString>
#include <QtGlobal>

namespace tolma {

/// Progress of a long run. The core calls update() between steps; a false
/// answer means the user pressed "Прервать" and the run must stop.
class Progress {
public:
    virtual ~Progress() = default;
    /// Starts a step; total 0 means its size is unknown.
    virtual void begin(const QString& step, qint64 total) = 0;
    /// Reports how much of the step is done; returns false to stop.
    virtual bool update(qint64 done) = 0;
};

/// For headless callers that neither show progress nor cancel.
class NoProgress final : public Progress {
public:
    void begin(const QString&, qint64) override {}
    bool update(qint64) override { return true; }
};

} // namespace tolma
