// The polling CPU benchmarks' meter: counts the driver receives the fake
// sees and, over the ticks after a warm-up, takes the process's CPU time
// (every thread) and, where BENCH_XSERVER_PID names it, the X server's.
// Under callgrind it also counts those ticks' instructions: the counts are
// zeroed at the warm-up's last receive and dumped at the last one measured,
// so that a dump holds exactly N whole ticks of every thread, the event
// loop's wake-ups and the timer's dispatch included (elsewhere the requests
// cost a few instructions).
#pragma once

#include "QuietDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <valgrind/callgrind.h>

namespace bench {

/// `--ticks N` (default 100, ten seconds) and the options a program adds.
struct PollOptions
{
    long ticks = 100;
    bool flip = false;
};

inline bool ParsePollOptions(int argc, char** argv, bool flipAllowed, PollOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            options.ticks = std::atol(argv[++i]);
        else if (flipAllowed && std::strcmp(argv[i], "--flip") == 0)
            options.flip = true;
        else
            return false;
    }
    return options.ticks > 0;
}

/// CPU time of every thread of process `pid` (0: this process) in ms.
inline double CpuMs(long pid)
{
    if (pid == 0) {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    // schedstat's first field: nanoseconds on a CPU, exact, unlike the
    // clock-tick counts of /proc/PID/stat.
    double ns = 0;
    const QString tasks = u"/proc/%1/task"_qs.arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + u'/' + task + u"/schedstat"_qs);
        if (file.open(QIODevice::ReadOnly))
            ns += file.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

inline double WallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Install with Start(); after kWarmup + `ticks` receives it prints one line,
///   ticks N wall_ms W cpu_ms C xserver_ms X
/// (X is 0 without BENCH_XSERVER_PID) and quits the event loop.
class PollMeter
{
public:
    static constexpr long kWarmup = 10;

    /// `onReceive` runs at every receive, before it is counted.
    void Start(long ticks, std::function<void()> onReceive)
    {
        ticks_ = ticks;
        onReceive_ = std::move(onReceive);
        xserver_ = std::atol(qgetenv("BENCH_XSERVER_PID").constData());
        fake::SetOnCall([this](const fake::Call& call) {
            if (call.entry == fake::Entry::ReceiveRABoard)
                Receive();
        });
    }

private:
    void Receive()
    {
        if (onReceive_)
            onReceive_();
        if (++receives_ == kWarmup) {
            Take(start_);
            CALLGRIND_ZERO_STATS;
        }
        if (receives_ != kWarmup + ticks_)
            return;
        CALLGRIND_DUMP_STATS_AT("ticks");
        Sample end;
        Take(end);
        std::printf("ticks %ld wall_ms %.1f cpu_ms %.3f xserver_ms %.3f\n", ticks_,
                    end.wall - start_.wall, end.cpu - start_.cpu, end.xserver - start_.xserver);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    struct Sample
    {
        double wall = 0, cpu = 0, xserver = 0;
    };
    void Take(Sample& sample) const
    {
        sample.xserver = xserver_ > 0 ? CpuMs(xserver_) : 0;
        sample.cpu = CpuMs(0);
        sample.wall = WallMs();
    }

    long ticks_ = 0;
    long xserver_ = 0;
    long receives_ = 0;
    Sample start_;
    std::function<void()> onReceive_;
};

} // namespace bench
