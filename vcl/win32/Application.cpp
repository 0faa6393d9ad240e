// The Win32 port's application (vcl/Port.h): common controls, the message
// loop with the dialog manager's keyboard (IsDialogMessage: Tab, Shift+Tab,
// arrows) and a push button's keys (ButtonKey), modal message
// boxes, and the program's path the shared code asks of the platform.
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/win32/Form.h"
#include "vcl/win32/Native.h"
#include "vcl/win32/Peers.h"

#include <windows.h>

namespace vcl::win32 {

namespace {
int escaped = 0;
HWND mainWindow = nullptr;
} // namespace

void Dispatch(MSG& msg)
{
    if (ButtonKey(msg))
        return;
    // Only keys concern the dialog manager: a timer's tick goes straight on.
    const bool key = msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST;
    if (key && mainWindow != nullptr && IsDialogMessageW(mainWindow, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

bool ProcessMessagesUntil(const std::function<bool()>& done, int milliseconds)
{
    const ULONGLONG end = GetTickCount64() + ULONGLONG(milliseconds);
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return done && done();
            Dispatch(msg);
            if (done && done())
                return true;
        }
        if (done && done())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - now), QS_ALLINPUT);
    }
}

void SetMainWindow(HWND hwnd)
{
    mainWindow = hwnd;
}

namespace {

class Application : public ApplicationPeer
{
public:
    // The standard controls are user32's own: nothing to load.
    void Initialize() override {}

    void Run(TForm& mainForm) override
    {
        auto* window = dynamic_cast<FormWindow*>(mainForm.Peer());
        if (window == nullptr || window->Closed())
            return;
        bool ended = false;
        // A close sent from another program (SendMessage) runs inside
        // GetMessageW, which then goes on waiting for a posted message: one
        // is posted, so that the loop sees the end at once.
        window->onClosed = [&ended] {
            ended = true;
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
        };
        mainWindow = window->Window();
        Guarded([&] { mainForm.Show(); });
        MSG msg;
        while (!ended && GetMessageW(&msg, nullptr, 0, 0) > 0)
            Dispatch(msg);
        window->onClosed = nullptr;
        mainWindow = nullptr;
    }

    int EscapedExceptions() const override { return escaped; }
};
} // namespace

void CountEscaped() noexcept
{
    ++escaped;
}

} // namespace vcl::win32

namespace vcl::port {

std::unique_ptr<ApplicationPeer> CreateApplication(int&, char**)
{
    return std::make_unique<win32::Application>();
}

void ShowMessageBox(const MessageBoxRequest& request)
{
    // Modal to the window when it is up; before it is shown (the start-up's
    // messages), to the whole program.
    HWND owner =
        win32::mainWindow && IsWindowVisible(win32::mainWindow) ? win32::mainWindow : nullptr;
    UINT type = MB_OK | MB_SETFOREGROUND | (owner ? MB_APPLMODAL : MB_TASKMODAL);
    if (request.icon == MessageIcon::Stop)
        type |= MB_ICONSTOP;
    MessageBoxW(owner, win32::Wide(request.text), win32::Wide(request.title), type);
}

String ExecutablePath()
{
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD got = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                             DWORD(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return String(std::move(path));
        }
        path.resize(path.size() * 2);
    }
}

} // namespace vcl::port
