// The operator's keyboard and mouse on the Win32 port: real input through
// SendInput, whose messages go through the same dispatch as the program's
// message loop, for the Windows suites and the shared tables alike.
#pragma once

#include "vcl/win32/Native.h"

#include <string>
#include <windows.h>

namespace win32_input {

/// Handles messages until nothing the test sent is left in the queue.
inline void Settle()
{
    vcl::win32::ProcessMessagesUntil(
        [] { return GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE) == 0; }, 2000);
    vcl::win32::ProcessMessagesUntil({}, 20);
}

inline void SendKey(WORD vk, bool up, DWORD flags = 0)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags | (up ? KEYEVENTF_KEYUP : 0);
    SendInput(1, &input, sizeof input);
}

/// Presses and releases a key, with Shift or Ctrl held when asked.
inline void Press(WORD vk, bool shift = false, bool ctrl = false, DWORD flags = 0)
{
    if (shift)
        SendKey(VK_SHIFT, false);
    if (ctrl)
        SendKey(VK_CONTROL, false);
    SendKey(vk, false, flags);
    SendKey(vk, true, flags);
    if (ctrl)
        SendKey(VK_CONTROL, true);
    if (shift)
        SendKey(VK_SHIFT, true);
    Settle();
}

/// Types text key by key, as the operator does.
inline void Type(const std::string& text)
{
    for (char c : text) {
        const SHORT key = VkKeyScanW(wchar_t(c));
        Press(WORD(key & 0xFF), (key & 0x100) != 0);
    }
}

/// A left click at a point of a window's client area, the pointer moved
/// there first; `settle` false leaves it queued.
inline void ClickAt(HWND hwnd, POINT at, bool settle = true)
{
    ClientToScreen(hwnd, &at);
    SetCursorPos(at.x, at.y);
    if (settle)
        Settle();
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof input[0]);
    if (settle)
        Settle();
}

/// A left click in the middle of a window.
inline void Click(HWND hwnd, bool settle = true)
{
    RECT r;
    GetClientRect(hwnd, &r);
    ClickAt(hwnd, {r.right / 2, r.bottom / 2}, settle);
}

/// The window that takes the typing: a combo box's edit field, or the
/// window itself.
inline HWND TextField(HWND hwnd)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(hwnd, &info) && info.hwndItem)
        return info.hwndItem;
    return hwnd;
}

} // namespace win32_input
