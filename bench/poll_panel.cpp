// The panel polling, on the quiet fake driver: started as diodemo starts, set
// polling by a click on "Active", its Timer1 left to run.
//
//   bench_poll_panel [--ticks N] [--flip]   steady inputs, or all 16 flipping
//                                           every tick; see bench/PollMeter.h
//   bench_poll_panel --screenshot FILE      writes a picture of the idle window,
//                                           to hold beside the Qt peer's
#include "PollMeter.h"
#include "ShowPanel.h"

#include <cstring>

int main(int argc, char** argv)
{
    const char* screenshot = nullptr;
    bench::PollOptions options;
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        screenshot = argv[2];
    } else if (!bench::ParsePollOptions(argc, argv, true, options)) {
        std::fputs("usage: bench_poll_panel [--ticks N] [--flip | --screenshot FILE]\n", stderr);
        return 2;
    }
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    if (!bench::ShowPanel("bench_poll_panel"))
        return 1;
    if (screenshot != nullptr) {
        const bool saved =
            vcl::qt::WidgetOf(Form1)->grab().save(QString::fromLocal8Bit(screenshot));
        delete Form1;
        Form1 = nullptr;
        return saved ? 0 : 1;
    }
    // Steady: one mixed word, painted in during the warm-up.
    fake::Driver().inputWord = 0x0F05;
    bench::PollMeter meter;
    meter.Start(options.ticks, [flip = options.flip] {
        if (flip)
            fake::Driver().inputWord = std::uint16_t(~fake::Driver().inputWord);
    });
    bench::ClickButton1();
    vcl::Application->Run();
    delete Form1;
    Form1 = nullptr;
    return 0;
}
