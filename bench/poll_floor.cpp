// The polling floor: a bare 455 x 265 window whose precise 100 ms timer calls
// the driver's receive, on the quiet fake driver, and nothing else.
//
//   bench_poll_floor [--ticks N]   see bench/PollMeter.h for what it prints
#include "PollMeter.h"
#include "QuietDriver.h"
#include "driver/QEL.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    bench::PollOptions options;
    if (!bench::ParsePollOptions(argc, argv, false, options)) {
        std::fputs("usage: bench_poll_floor [--ticks N]\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QWidget window;
    window.resize(455, 265);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fputs("bench_poll_floor: the window was never exposed\n", stderr);
        return 1;
    }
    bench::QuietDriver();
    bench::PollMeter meter;
    meter.Start(options.ticks, nullptr);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [] {
        std::uint16_t word = 0;
        QEL_ReceiveRABoard(0, 0, 8, &word);
    });
    timer.start();
    return QApplication::exec();
}
