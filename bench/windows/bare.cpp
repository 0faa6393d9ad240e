// The floor of the Windows figures: a bare Win32 window with the main
// window's frame, size, caption, colour and font and nothing in it, built as
// diodemo.exe is. In poll mode its 100 ms timer (SetTimer) only calls the
// receive, as the panel's tick does before it paints.
#include "Measure.h"
#include "driver/QEL.h"

namespace {

bench::Mode mode;
bench::PollMeter* meter = nullptr;
bool painted = false;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        if (!painted && mode.startup) {
            GdiFlush();
            PostMessageW(hwnd, WM_CLOSE, 0, 0);
        }
        painted = true;
        return 0;
    }
    case WM_TIMER: {
        std::uint16_t word = 0;
        QEL_ReceiveRABoard(0, 0, 8, &word);
        meter->Tick();
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv)
{
    mode = bench::ModeOf(argc, argv);
    std::uint16_t boards = 0;
    QEL_DriverInit(&boards);
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = CreateSolidBrush(0x808040);
    cls.lpszClassName = L"bench.Bare";
    RegisterClassExW(&cls);
    RECT r{0, 0, 455, 265};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    HWND hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, cls.lpszClassName, L"DI / DO Demo ",
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 290, 215, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, cls.hInstance, nullptr);
    HFONT font = CreateFontW(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                             0, 0, 0, L"MS Sans Serif");
    SendMessageW(hwnd, WM_SETFONT, WPARAM(font), FALSE);
    bench::PollMeter poll(hwnd, mode.seconds);
    meter = &poll;
    if (!mode.startup)
        SetTimer(hwnd, 1, 100, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    QEL_DriverClose();
    return 0;
}
