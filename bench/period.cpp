// The poll period as the operator gets it: the panel started by a click on
// "Active", Timer1 left to run, and the time of every receive the quiet fake driver
// sees. Reports the intervals, the drift from ticks x 100 ms, and the
// CPU the process used while polling.
//
//   bench_period [--ticks N] [--flip]   N ticks (default 3000, five minutes);
//                                       --flip: all 16 inputs flip every tick
#include "PollMeter.h"
#include "QuietDriver.h"
#include "ShowPanel.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Quantile(const std::vector<double>& sorted, double q)
{
    const std::size_t i =
        std::min(sorted.size() - 1, std::size_t(q * double(sorted.size() - 1) + 0.5));
    return sorted[i];
}

} // namespace

int main(int argc, char** argv)
{
    bench::PollOptions options;
    options.ticks = 3000;
    if (!bench::ParsePollOptions(argc, argv, true, options)) {
        std::fputs("usage: bench_period [--ticks N] [--flip]\n", stderr);
        return 2;
    }
    // The first interval runs from the click, so two ticks give one period.
    const long ticks = std::max(options.ticks, 2L);
    const bool flip = options.flip;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    if (!bench::ShowPanel("bench_period"))
        return 1;

    std::vector<Clock::time_point> receives;
    receives.reserve(std::size_t(ticks));
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry != fake::Entry::ReceiveRABoard)
            return;
        receives.push_back(Clock::now());
        if (flip)
            fake::Driver().inputWord = std::uint16_t(~fake::Driver().inputWord);
        if (long(receives.size()) == ticks) {
            Form1->Timer1->SetEnabled(false);
            QCoreApplication::quit();
        }
    });
    const double cpuBefore = bench::CpuMs(0);
    const auto clicked = Clock::now();
    bench::ClickButton1();
    QApplication::exec();
    const double cpu = bench::CpuMs(0) - cpuBefore;

    std::vector<double> intervals{Ms(receives.front() - clicked)};
    for (std::size_t i = 1; i < receives.size(); ++i)
        intervals.push_back(Ms(receives[i] - receives[i - 1]));
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const long within = std::count_if(intervals.begin(), intervals.end(),
                                      [](double ms) { return ms >= 98 && ms <= 102; });
    const double total = Ms(receives.back() - clicked);

    std::printf("Poll period over %ld ticks of Timer1 (100 ms), %s inputs\n", ticks,
                flip ? "all 16 flipping" : "steady");
    std::printf("  interval median %.2f ms, p1 %.2f ms, p99 %.2f ms, min %.2f ms, max %.2f ms\n",
                Quantile(sorted, 0.5), Quantile(sorted, 0.01), Quantile(sorted, 0.99),
                sorted.front(), sorted.back());
    std::printf("  within 100 +/- 2 ms: %ld of %zu intervals (the first from the click)\n", within,
                intervals.size());
    std::printf("  tick %ld came %.1f ms after the click: drift %+.1f ms from %ld x 100 ms\n",
                ticks, total, total - 100.0 * double(ticks), ticks);
    std::printf("  CPU while polling: %.0f ms in %.1f s, %.3f %% of a core\n", cpu, total / 1e3,
                100.0 * cpu / total);
    delete Form1;
    Form1 = nullptr;
    return 0;
}
