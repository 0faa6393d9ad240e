// The panel polling, on the quiet fake driver: started as diodemo starts, set
// polling by a click on "Active", its Timer1 left to run.
//
//   bench_poll_panel [--ticks N] [--flip]   steady inputs, or all 16 flipping
//                                           every tick; see bench/PollMeter.h
#include "PollMeter.h"
#include "ShowPanel.h"

int main(int argc, char** argv)
{
    bench::PollOptions options;
    if (!bench::ParsePollOptions(argc, argv, true, options)) {
        std::fputs("usage: bench_poll_panel [--ticks N] [--flip]\n", stderr);
        return 2;
    }
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    if (!bench::ShowPanel("bench_poll_panel"))
        return 1;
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
