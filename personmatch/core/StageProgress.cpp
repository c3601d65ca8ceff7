/*
 * Wraps Progress so that each report also checks for cancellation: step records the position and
 * throws Cancelled when the answer is false, while tick and poll report only on multiples of a
 * count.
 */
#include "StageProgress.h"

#include "core/Error.h"

namespace tolma::personmatch {

void StageProgress::begin(const QString& stage, qint64 total)
{
    m_progress.begin(stage, total);
    step(0);
}

void StageProgress::step(qint64 done)
{
    m_done = done;
    if (!m_progress.update(done))
        throw Cancelled();
}

void StageProgress::tick(qint64 done, qint64 every)
{
    if (done % every == 0)
        step(done);
}

void StageProgress::poll(qint64 count)
{
    if (count % 8192 == 0)
        step(m_done);
}

} // namespace tolma::personmatch
