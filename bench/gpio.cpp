// libqel.so's GPIO backend through the four entry points, as the panel calls
// them on its GUI thread, on the loopback chip of tests/driver/gpio/chip.py (bench/run
// runs this inside it):
//
//   calls       one send and one receive of a 16-out/16-in board: median, p99
//               and the longest, in microseconds
//   polling     a receive every 100 ms for 10 s, as the panel polls, with a
//               send every 500 ms: the time the calls take out of each
//               second, median and worst
//   held        the same while another program holds one of the board's
//               lines: the calls fail at once, and once a second one tries
//               the lines again: that try's time, and the most time out of
//               any second
//
// On this fixture a call is a round trip to the Python process that answers
// the chip's ioctls; a kernel's chip answers an ioctl without one, so these
// are the ceiling of a call's time, not its floor.
#include "driver/QEL.h"
#include "driver/gpio/GpioChips.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Us = std::chrono::duration<double, std::micro>;
using namespace std::chrono_literals;

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

template <class F> double Timed(F&& call)
{
    const auto start = Clock::now();
    call();
    return Us(Clock::now() - start).count();
}

bool Open(GpioSettings& settings)
{
    settings.Write("[gpio]\nchip = diodemo-loopback\nport0.send0 = 0-15\nport0.receive8 = 16-31\n");
    std::uint16_t total = 0;
    return QEL_DriverInit(&total) == 0 && total == 1;
}

// The panel's polling for `length`: the calls' time in each second, and the
// longest call.
struct Polled
{
    double medianSecondUs = 0;
    double worstSecondUs = 0;
    double longestUs = 0;
};

Polled Poll(std::chrono::seconds length)
{
    Polled polled;
    const auto start = Clock::now();
    std::vector<double> seconds(std::size_t(length.count()) + 1, 0.0);
    for (int tick = 0; Clock::now() - start < length; ++tick) {
        std::this_thread::sleep_until(start + tick * 100ms);
        const auto second = std::size_t((Clock::now() - start) / 1s);
        std::uint16_t word = 0;
        double used = Timed([&] { QEL_ReceiveRABoard(0, 0, 8, &word); });
        if (tick % 5 == 0)
            used += Timed([&] { QEL_SendSABoard(0, 0, 0, std::uint16_t(tick)); });
        polled.longestUs = std::max(polled.longestUs, used);
        if (second < seconds.size())
            seconds[second] += used;
    }
    seconds.pop_back(); // the part of a second after the end
    polled.medianSecondUs = Percentile(seconds, 0.5);
    polled.worstSecondUs = Percentile(seconds, 1.0);
    return polled;
}

} // namespace

int main()
{
    if (std::getenv("GPIO_FIXTURE") == nullptr) {
        std::printf("   bench_gpio runs inside tests/driver/gpio/chip.py (bench/run starts it)\n");
        return 1;
    }
    GpioSettings settings;
    if (!Open(settings)) {
        std::printf("   the GPIO backend did not open on the fixture's chip\n");
        return 1;
    }
    // The fixture is a Python process: on a busy machine its scheduling is
    // most of a call's time, so the figures say how busy the machine was.
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        double average = 0;
        if (std::fscanf(load, "%lf", &average) == 1)
            std::printf("   (load average %.1f on %ld cores)\n", average,
                        ::sysconf(_SC_NPROCESSORS_ONLN));
        std::fclose(load);
    }
    std::vector<double> sends, receives;
    for (int n = 0; n < 2000; ++n) {
        sends.push_back(Timed([&] { QEL_SendSABoard(0, 0, 0, std::uint16_t(n)); }));
        std::uint16_t word = 0;
        receives.push_back(Timed([&] { QEL_ReceiveRABoard(0, 0, 8, &word); }));
    }
    std::printf("   send      median %6.1f us  p99 %6.1f us  longest %6.1f us  (2000 calls)\n",
                Percentile(sends, 0.5), Percentile(sends, 0.99), Percentile(sends, 1.0));
    std::printf("   receive   median %6.1f us  p99 %6.1f us  longest %6.1f us\n",
                Percentile(receives, 0.5), Percentile(receives, 0.99), Percentile(receives, 1.0));

    const Polled healthy = Poll(10s);
    std::printf("   polling   window time a second: median %6.1f us, worst %6.1f us; longest"
                " tick %6.1f us (10 s)\n",
                healthy.medianSecondUs, healthy.worstSecondUs, healthy.longestUs);

    // Another program holds line 3; the board is down from the next open.
    QEL_DriverClose();
    char program[] = "gpioset", mode[] = "--mode=signal", chip[] = "diodemo-loopback",
         line[] = "3=1";
    char* argv[] = {program, mode, chip, line, nullptr};
    pid_t holder = -1;
    if (::posix_spawnp(&holder, "gpioset", nullptr, nullptr, argv, environ) != 0) {
        std::printf("   gpioset did not start\n");
        return 1;
    }
    for (int n = 0; n < 1000 && GpioChips::Command("consumer 0 3") != "ok gpioset"; ++n)
        std::this_thread::sleep_for(10ms);
    double openUs = 0;
    const bool opened = [&] {
        bool ok = false;
        openUs = Timed([&] { ok = Open(settings); });
        return ok;
    }();
    const Polled held = Poll(10s);
    std::printf("   held      open %6.1f us; window time a second: median %6.1f us, worst"
                " %6.1f us; longest tick (a retry) %6.1f us%s\n",
                openUs, held.medianSecondUs, held.worstSecondUs, held.longestUs,
                opened ? "" : "  (did not open)");
    ::kill(holder, SIGTERM);
    ::waitpid(holder, nullptr, 0);
    QEL_DriverClose();
    return 0;
}
