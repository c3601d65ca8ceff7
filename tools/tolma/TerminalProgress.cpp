/*
 * Draws progress on stderr. begin closes the previous step's line and prints the new step name.
 * update redraws that line in place at most every 200 ms, and only on a terminal. The destructor
 * closes a line that is still open.
 */
#include "TerminalProgress.h"

#include <cstdio>
#include <unistd.h>

namespace tolma::cli {

TerminalProgress::TerminalProgress() : m_tty(isatty(fileno(stderr)) != 0) {}

TerminalProgress::~TerminalProgress()
{
    finishLine();
}

void TerminalProgress::finishLine()
{
    if (m_lineOpen)
        std::fputs("\n", stderr);
    m_lineOpen = false;
}

void TerminalProgress::begin(const QString& step, qint64 total)
{
    finishLine();
    m_step = step;
    m_total = total;
    if (!step.isEmpty()) {
        std::fprintf(stderr, "%s", qPrintable(step));
        m_lineOpen = true;
    }
    m_sinceDraw.start();
}

bool TerminalProgress::update(qint64 done)
{
    // Redrawing more often than a few times a second only slows the work down.
    if (!m_tty || m_step.isEmpty() || m_sinceDraw.elapsed() < 200)
        return true;
    m_sinceDraw.restart();
    // With a known total, 250 done of 1000 shows as 25%; with no total, the raw count is shown.
    if (m_total > 0)
        std::fprintf(stderr, "\r%s: %lld%%", qPrintable(m_step), done * 100 / m_total);
    else
        std::fprintf(stderr, "\r%s: %lld", qPrintable(m_step), done);
    return true;
}

} // namespace tolma::cli
