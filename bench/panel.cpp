// The panel's per-event costs against the benchmarks' quiet fake driver, on the
// offscreen platform: one poll tick with the repaint it causes, and one check
// box click from the mouse release to the driver call.
//
//   bench_panel [benchmark options]   Google Benchmark timings
//   bench_panel --ticks=MODE:N        N ticks of MODE (steady or flip) and
//                                     nothing else timed, for callgrind: run it
//                                     with --toggle-collect='*MeasuredTick*' and
//                                     divide the instructions by N
#include "QuietDriver.h"
#include "ShowPanel.h"
#include "panel/Unit1.h"
#include "support/PaintCounter.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/Native.h"

#include <QApplication>
#include <QMetaMethod>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

namespace {

/// The widget of the panel's control of that name.
QWidget* Find(const vcl::String& name)
{
    return vcl::qt::WidgetOf(Form1)->findChild<QWidget*>(vcl::qt::ToQString(name));
}

using Clock = std::chrono::steady_clock;

/// The input word the quiet fake returns for tick `i` of a mode: steady inputs read
/// the same mixed word every tick; flipping ones invert all 16 bits each tick.
std::uint16_t WordFor(bool flip, std::int64_t i)
{
    if (!flip)
        return 0x0F05;
    return (i & 1) ? 0xFFFF : 0x0000;
}

/// The panel as the program shows it, polling with the default addresses.
/// Timer1 is stopped after the start so that only the ticks the benchmark
/// fires run.
void StartPanel()
{
    if (Form1 == nullptr) {
        bench::ShowPanel("bench_panel");
        bench::ClickButton1();
        Form1->Timer1->SetEnabled(false);
    }
    QCoreApplication::sendPostedEvents();
    bench::QuietDriver();
}

/// One tick as Timer1 delivers it (through the form's wiring and guard), and
/// the repaint it schedules.
void Tick()
{
    // A QTimer's timeout is private to it: activated here as its own signal
    // body activates it (QMetaMethod::invoke would add its checks to every
    // tick). The arguments are the return value and the private tag, which
    // no slot reads.
    static const int timeout = QMetaMethod::fromSignal(&QTimer::timeout).methodIndex() -
                               QTimer::staticMetaObject.methodOffset();
    void* arguments[] = {nullptr, nullptr};
    // The panel's timer, looked up once: finding it is the harness's work,
    // not the tick's (the panel is made once, by StartPanel).
    static QTimer* const timer = vcl::qt::TimerOf(Form1->Timer1);
    QMetaObject::activate(timer, &QTimer::staticMetaObject, timeout, arguments);
    QCoreApplication::sendPostedEvents();
}

} // namespace

// Not inlined, so that callgrind can collect exactly the ticks it names.
__attribute__((noinline)) void MeasuredTick()
{
    Tick();
}

namespace {

/// Paint events per tick: the 16 indicators, the grey shadow circles beneath
/// them and the group box behind both.
struct Paints
{
    support::PaintCounter indicators, shadows, group;

    Paints()
    {
        for (int n = 0; n < 16; ++n) {
            indicators.Watch(Find(u"spIn" + vcl::IntToHex(n, 2)));
            shadows.Watch(Find(u"Shape" + vcl::IntToStr(2 * n + 1)));
        }
        group.Watch(Find(u"GroupBox2"));
    }
    void Clear() { indicators.paints = shadows.paints = group.paints = 0; }
    void Report(benchmark::State& state) const
    {
        const auto perTick = [](int n) {
            return benchmark::Counter(n, benchmark::Counter::kAvgIterations);
        };
        state.counters["indicator_paints"] = perTick(indicators.paints);
        state.counters["shadow_paints"] = perTick(shadows.paints);
        state.counters["groupbox_paints"] = perTick(group.paints);
    }
};

void PollTick(benchmark::State& state, bool flip)
{
    StartPanel();
    Paints paints;
    // The first tick paints the word in; steady ticks then change nothing.
    fake::Driver().inputWord = WordFor(flip, 1);
    Tick();
    paints.Clear();
    std::int64_t i = 0;
    for (auto _ : state) {
        fake::Driver().inputWord = WordFor(flip, i++);
        Tick();
    }
    paints.Report(state);
}

void CheckBoxClick(benchmark::State& state)
{
    StartPanel();
    QWidget* box = Find(u"CheckBox1");
    const QPoint centre = box->rect().center();
    Clock::time_point sent{};
    std::int64_t sends = 0;
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry == fake::Entry::SendSABoard) {
            sent = Clock::now();
            ++sends;
        }
    });
    for (auto _ : state) {
        QTest::mousePress(box, Qt::LeftButton, {}, centre);
        const auto released = Clock::now();
        QTest::mouseRelease(box, Qt::LeftButton, {}, centre);
        state.SetIterationTime(std::chrono::duration<double>(sent - released).count());
        // The box's own repaint comes after the driver call: not timed.
        QCoreApplication::sendPostedEvents();
    }
    bench::QuietDriver();
    state.counters["sends"] = benchmark::Counter(double(sends), benchmark::Counter::kAvgIterations);
}

/// `--ticks=MODE:N`: returns false when the option is malformed.
bool RunTicksOnly(const char* option)
{
    const std::string value(option);
    const auto colon = value.find(':');
    const std::string mode = value.substr(0, colon);
    if (colon == std::string::npos || (mode != "steady" && mode != "flip"))
        return false;
    const long count = std::strtol(value.c_str() + colon + 1, nullptr, 10);
    if (count <= 0)
        return false;
    const bool flip = mode == "flip";
    StartPanel();
    // Warm-up, not collected: the first paints fill the toolkit's caches.
    for (int i = 0; i < 32; ++i) {
        fake::Driver().inputWord = WordFor(flip, i);
        Tick();
    }
    for (long i = 0; i < count; ++i) {
        fake::Driver().inputWord = WordFor(flip, i);
        MeasuredTick();
    }
    std::printf("%s ticks: %ld\n", mode.c_str(), count);
    return true;
}

} // namespace

} // namespace bench

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* ticksOnly = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ticks=", 8) == 0)
            ticksOnly = argv[i] + 8;
    }
    if (ticksOnly == nullptr)
        benchmark::Initialize(&argc, argv);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    int status = 0;
    if (ticksOnly != nullptr) {
        if (!bench::RunTicksOnly(ticksOnly)) {
            std::fputs("usage: bench_panel --ticks=steady:N | --ticks=flip:N\n", stderr);
            status = 2;
        }
    } else {
        benchmark::RegisterBenchmark("PollTick/steady_inputs", bench::PollTick, false);
        benchmark::RegisterBenchmark("PollTick/all_16_flip", bench::PollTick, true);
        benchmark::RegisterBenchmark("CheckBoxClick/release_to_send", bench::CheckBoxClick)
            ->UseManualTime();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    delete Form1;
    Form1 = nullptr;
    return status;
}
