/*
 * Measures event-loop stalls on the user-interface thread when VL_STALL_PROBE is set. A precise 10
 * ms timer compares wall time and thread processor time between ticks, and prints any gap over the
 * threshold to standard error.
 */
#include "StallProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace shell {

void StartStallProbeFromEnvironment() {
    const char* value = std::getenv("VL_STALL_PROBE");
    if (!value || !QCoreApplication::instance()) return;
    char* end = nullptr;
    double threshold = std::strtod(value, &end);
    // A value that does not start with a number, or that is zero or negative, falls back to 50 ms:
    // "abc" and "-5" both give 50.
    if (end == value || !(threshold > 0.0)) threshold = 50.0;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(10);
    auto* clock = new QElapsedTimer();
    clock->start();
    auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    auto lastCpu = std::make_shared<qint64>(cpuNow());
    // The first gap is measured from the clock's start.
    auto last = std::make_shared<qint64>(0);
    auto longest = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const qint64 now = clock->nsecsElapsed();
        const qint64 gap = now - *last;
        const qint64 cpu = cpuNow();
        const qint64 work = cpu - *lastCpu;
        *last = now;
        *lastCpu = cpu;
        if (gap > *longest) *longest = gap;
        if (gap / 1e6 > threshold) {
            std::fprintf(
                stderr,
                "stall-probe gap %.1f ms (%.1f ms of it working) ending at %.3f s (longest %.1f ms)\n",
                gap / 1e6, work / 1e6, now / 1e9, *longest / 1e6);
            std::fflush(stderr);
        }
    });
    // The clock lives on the heap for the lambda copies and is deleted with the timer, which the
    // application object owns.
    QObject::connect(timer, &QObject::destroyed, [clock] { delete clock; });
    timer->start();
}

}  // namespace shell
