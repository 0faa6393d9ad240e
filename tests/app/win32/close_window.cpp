// Closes diodemo's window from another process, as an installer or a task
// manager does: WM_CLOSE sent (SendMessage, which returns once the window
// has handled it) or posted.
//
//   close_window.exe send|post
#include <cstdio>
#include <cstring>
#include <windows.h>

int main(int argc, char* argv[])
{
    if (argc != 2 || (std::strcmp(argv[1], "send") != 0 && std::strcmp(argv[1], "post") != 0)) {
        std::fprintf(stderr, "usage: close_window.exe send|post\n");
        return 2;
    }
    HWND window = FindWindowW(L"diodemo.Form", nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "close_window: no diodemo window\n");
        return 1;
    }
    if (std::strcmp(argv[1], "send") == 0)
        SendMessageW(window, WM_CLOSE, 0, 0);
    else
        PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
}
