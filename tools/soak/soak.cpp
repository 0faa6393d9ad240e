// The soak run: the panel polling the simulated board for a long time while
// its outputs change at random, watching the process's peak resident memory.
//
//   diodemo_soak [--seconds N] [--warmup N] [--seed N]
//
// Runs the program's own entry steps (Initialize, CreateForm, Run) on the real
// libqel.so, starts polling with a click on Button1 and clicks random output
// boxes at random moments. Every tick is checked against the loopback the
// simulated board wires (receive 8 reads send 0), so a panel that stopped
// working is noticed too. The peak RSS (VmHWM) is taken once the warm-up is
// over and again at the end.
//
// Exit status: 0 when the peak grew by less than 256 KiB, 1 when it grew more,
// 2 when the panel did not start, showed a message or showed a wrong input.
#include "panel/Unit1.h"
#include "support/Colours.h"
#include "support/Input.h"
#include "vcl/Dialogs.h"
#include "vcl/Graphics.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"
#include "vcl/Timer.h"
#include "vcl/qt/Native.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>

namespace {

constexpr long kGrowthLimitKiB = 256;

struct Options
{
    int seconds = 600;
    int warmup = -1; // -1: a tenth of the run, at most 30 s
    std::uint32_t seed = 1;
};

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (std::strcmp(argv[i], "--seconds") == 0 && value > 0)
            options.seconds = int(value);
        else if (std::strcmp(argv[i], "--warmup") == 0 && value >= 0)
            options.warmup = int(value);
        else if (std::strcmp(argv[i], "--seed") == 0)
            options.seed = std::uint32_t(value);
        else
            return false;
    }
    if (options.warmup < 0)
        options.warmup = std::min(30, options.seconds / 10);
    return options.warmup < options.seconds;
}

/// A field of /proc/self/status in KiB, or -1.
long StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

/// The peak resident set so far, in KiB.
long PeakRssKiB()
{
    const long hwm = StatusKiB("VmHWM");
    if (hwm >= 0)
        return hwm;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fputs("usage: diodemo_soak [--seconds N] [--warmup N] [--seed N]\n", stderr);
        return 2;
    }

    int problems = 0;
    vcl::SetMessageBoxHook([&](const vcl::MessageBoxRequest& box) {
        std::fprintf(stderr, "soak: the panel showed \"%s\"\n", box.text.ToUtf8().c_str());
        ++problems;
    });

    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    if (Form1 == nullptr || !Form1->Button1->Enabled()) {
        std::fputs("soak: the panel did not start on the simulated board\n", stderr);
        return 2;
    }
    TForm1* form = Form1;
    // The Qt port's window and widgets, for the timers and clicks below.
    QWidget* window = vcl::qt::WidgetOf(form);

    std::mt19937 random(options.seed);
    long ticks = 0, changes = 0, wrong = 0;
    long startPeak = -1, startRss = -1, endPeak = -1, endRss = -1;

    // After each tick's own handler: the loopback shows the image just sent.
    QObject::connect(vcl::qt::TimerOf(form->Timer1), &QTimer::timeout, window, [&] {
        ++ticks;
        const Colours expected = ColoursOf(DOData);
        for (int n = 0; n < 16; ++n) {
            const auto* indicator =
                vcl::As<vcl::TShape>(form->FindComponent(u"spIn" + vcl::IntToHex(n, 2)));
            if (indicator->BrushColor() != expected[n]) {
                ++wrong;
                break;
            }
        }
    });

    QTimer changer;
    changer.setSingleShot(true);
    QObject::connect(&changer, &QTimer::timeout, window, [&] {
        operate::Click(
            window->findChild<QWidget*>(u"CheckBox"_qs + QString::number(1 + random() % 16)));
        ++changes;
        changer.start(int(10 + random() % 190));
    });

    QElapsedTimer clock;
    QTimer::singleShot(0, window, [&] {
        clock.start();
        operate::Click(form->Button1);
        changer.start(0);
    });
    QTimer::singleShot(options.warmup * 1000, window, [&] {
        startPeak = PeakRssKiB();
        startRss = StatusKiB("VmRSS");
    });
    QTimer::singleShot(options.seconds * 1000, window, [&] {
        endPeak = PeakRssKiB();
        endRss = StatusKiB("VmRSS");
        changer.stop();
        operate::Click(form->Button1); // stop
        operate::Click(form->Button2); // exit: closes the window and the driver
    });
    vcl::Application->Run();

    const long growth = endPeak - startPeak;
    std::printf("soak: %.1f s (warm-up %d s), %ld ticks, %ld output changes, %ld wrong inputs\n",
                double(clock.elapsed()) / 1000, options.warmup, ticks, changes, wrong);
    std::printf("peak RSS after warm-up: %ld KiB (current %ld KiB)\n", startPeak, startRss);
    std::printf("peak RSS at end:        %ld KiB (current %ld KiB)\n", endPeak, endRss);
    std::printf("growth:                 %ld KiB (limit %ld KiB)\n", growth, kGrowthLimitKiB);
    if (problems != 0 || wrong != 0 || ticks == 0 || startPeak < 0 || endPeak < 0)
        return 2;
    return growth < kGrowthLimitKiB ? 0 : 1;
}
