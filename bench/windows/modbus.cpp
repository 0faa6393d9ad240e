// QEL.DLL's Modbus backends under Wine, through the four entry points as the
// panel calls them on its GUI thread, against peers.py's servers (run inside
// tests/driver/win32/peers.py, ./dev windows-bench):
//
//   healthy  a module answering at once: the first receive, and the longest
//            call once readings flow (a receive every 100 ms as the panel's
//            tick, a send every 2 s as a click)
//   slow     a module answering after 80 ms and one after 300 ms (timeout
//            500), and a unit on a COM port (a socat line), polled every
//            100 ms as the panel does: the most time the calls take out of
//            any one second, and the longest call
//   stall    a module that never answers and a refused connect, calling
//            every 10 ms, ten times the panel's rate: the same figures
//
// Each case prints one line: its figures against the goals (no call longer
// than 1 ms once readings flow, the first receive within 20 ms, at most 5 ms
// of calls in any second), "ok" or "MISSED".
//
//   bench_win_modbus [SECONDS]
#include "driver/QEL.h"
#include "driver/win32/Peers.h" // tests/: the peers of the tests

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

struct Figures
{
    double firstReceive = 0;  // ms
    double longest = 0;       // ms, once readings flow
    double mostInASecond = 0; // ms of calls in any one second
};

// Opens on `list`, then calls at `every` for `seconds`: a receive each time,
// a send every 2 s.
Figures Run(const std::string& list, const char* timeout, std::chrono::milliseconds every,
            int seconds)
{
    _putenv_s("QEL_MODBUS", list.c_str());
    _putenv_s("QEL_MODBUS_TIMEOUT_MS", timeout);
    std::uint16_t boards = 0;
    Figures figures;
    if (QEL_DriverInit(&boards) != 0 || boards == 0) {
        std::printf("cannot open %s\n", list.c_str());
        return figures;
    }
    std::uint16_t word = 0;
    const auto first = Clock::now();
    QEL_ReceiveRABoard(0, 0, 8, &word);
    figures.firstReceive = Ms(Clock::now() - first).count();
    // Readings flow from here: the warm-up is the first second.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto start = Clock::now();
    std::vector<double> perSecond(std::size_t(seconds), 0.0);
    auto next = start;
    for (int n = 0; Clock::now() - start < std::chrono::seconds(seconds); ++n) {
        const auto before = Clock::now();
        QEL_ReceiveRABoard(0, 0, 8, &word);
        if (n % (2000 / int(every.count())) == 0)
            QEL_SendSABoard(0, 0, 0, std::uint16_t(n));
        const auto after = Clock::now();
        const double took = Ms(after - before).count();
        figures.longest = std::max(figures.longest, took);
        const auto second = std::size_t((before - start) / std::chrono::seconds(1));
        if (second < perSecond.size())
            perSecond[second] += took;
        next += every;
        std::this_thread::sleep_until(next);
    }
    figures.mostInASecond = *std::max_element(perSecond.begin(), perSecond.end());
    QEL_DriverClose();
    return figures;
}

const char* Verdict(bool met)
{
    return met ? "ok" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    peers::Peer healthy = peers::Peer::Tcp();
    const Figures h = Run(healthy.Entry(), "50", std::chrono::milliseconds(100), seconds);
    std::printf(
        "healthy Modbus TCP module: first receive %.2f ms (%s), longest call %.3f ms (%s)\n",
        h.firstReceive, Verdict(h.firstReceive <= 20), h.longest, Verdict(h.longest <= 1));

    peers::Peer slow80 = peers::Peer::Tcp();
    slow80.Command("delay 80");
    peers::Peer slow300 = peers::Peer::Tcp();
    slow300.Command("delay 300");
    peers::Peer silent = peers::Peer::Tcp();
    silent.Reply("silent");
    std::uint16_t closed = 0;
    {
        const peers::Peer gone = peers::Peer::Tcp();
        closed = gone.Port();
    }
    peers::Line line;
    peers::Peer serial = peers::Peer::Serial(line);
    const struct
    {
        const char* what;
        std::string entry;
        std::chrono::milliseconds every;
    } cases[] = {
        {"a module answering after 80 ms", slow80.Entry(), std::chrono::milliseconds(100)},
        {"a module answering after 300 ms", slow300.Entry(), std::chrono::milliseconds(100)},
        {"a unit on a COM port", "rtu:" + line.Com(), std::chrono::milliseconds(100)},
        {"a module that never answers", silent.Entry(), std::chrono::milliseconds(10)},
        {"a refused connect", "127.0.0.1:" + std::to_string(closed) + "/1",
         std::chrono::milliseconds(10)},
    };
    for (const auto& c : cases) {
        const Figures f = Run(c.entry, "500", c.every, seconds);
        std::printf("%s, a call every %d ms: most calls in a second %.2f ms (%s), longest call "
                    "%.3f ms (%s)\n",
                    c.what, int(c.every.count()), f.mostInASecond, Verdict(f.mostInASecond <= 5),
                    f.longest, Verdict(f.longest <= 1));
    }
    return 0;
}
