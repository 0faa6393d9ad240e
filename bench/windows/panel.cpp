// The panel for the Windows figures: diodemo.exe's program entry, ending
// itself after its first paint (startup), or polling for a while (poll: the
// panel started as a click on Active starts it, the inputs steady).
#include "Measure.h"
#include "panel/Unit1.h"
#include "vcl/win32/Native.h"

namespace {

bench::Mode mode;
bench::PollMeter* meter = nullptr;

WNDPROC formProc = nullptr;
bool painted = false;

LRESULT CALLBACK FirstPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallWindowProcW(formProc, hwnd, message, wParam, lParam);
    if (message == WM_PAINT && !painted) {
        painted = true;
        GdiFlush();
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    mode = bench::ModeOf(argc, argv);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    HWND window = vcl::win32::WindowOf(Form1);
    bench::PollMeter poll(window, mode.seconds);
    meter = &poll;
    if (mode.startup) {
        formProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FirstPaint)));
    } else {
        // Counted after the panel's own tick handler, on the same timer.
        auto tick = Form1->Timer1->OnTimer;
        Form1->Timer1->OnTimer = [tick](vcl::TObject* sender) {
            tick(sender);
            meter->Tick();
        };
        Form1->Button1->DoClick();
    }
    vcl::Application->Run();
    return 0;
}
