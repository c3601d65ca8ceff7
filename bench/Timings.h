#pragma once

// Times of repeated runs of one path, printed as median and maximum: the
// time waited, and the processor time of this process, which does not grow
// when other programs share the machine.
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace tolma::bench {

inline double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

class Timings {
public:
    /// Runs @p step once and keeps how long it took.
    template <class Step>
    auto time(Step&& step)
    {
        QElapsedTimer timer;
        timer.start();
        struct Keep {
            Timings& timings;
            QElapsedTimer& timer;
            double processorStart;
            ~Keep()
            {
                timings.m_times << double(timer.nsecsElapsed()) / 1e6;
                timings.m_processor << processorMilliseconds() - processorStart;
            }
        } keep{*this, timer, processorMilliseconds()};
        return step();
    }

    void print(const char* title, const QString& note = {}) const
    {
        if (m_times.isEmpty())
            return;
        QList<double> sorted = m_times, processor = m_processor;
        std::sort(sorted.begin(), sorted.end());
        std::sort(processor.begin(), processor.end());
        std::printf("%-44s median %8.1f ms   max %8.1f ms   processor median %7.1f max %7.1f ms   runs %2lld   %s\n",
                    title, sorted.at(sorted.size() / 2), sorted.last(), processor.at(processor.size() / 2),
                    processor.last(), static_cast<long long>(sorted.size()), qPrintable(note));
        std::fflush(stdout);
    }

private:
    QList<double> m_times;
    QList<double> m_processor;
};

/// The most memory the process has held so far, in megabytes.
inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace tolma::bench
