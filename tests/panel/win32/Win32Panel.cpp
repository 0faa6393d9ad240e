// The operator on the Win32 port, under Wine: real input through SendInput
// on the native controls, handled by the same dispatch as the program's
// message loop (the dialog manager's keys included).
#include "panel/Panel.h"
#include "support/win32/Input.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"
#include "vcl/win32/Native.h"

#include <windows.h>

namespace behaviour {

struct Panel::Port
{
};

namespace {

using namespace win32_input;

HWND Handle(TForm1* form, const std::string& name)
{
    auto* control = dynamic_cast<vcl::TControl*>(form->FindComponent(vcl::String::FromUtf8(name)));
    EXPECT_NE(control, nullptr) << "no " << name;
    HWND hwnd = control ? vcl::win32::WindowOf(control) : nullptr;
    EXPECT_NE(hwnd, nullptr) << name << " has no window";
    return hwnd;
}

/// The virtual key for each Key, in the enumeration's order: the keypad's
/// Enter is Return with the extended-key flag.
WORD VirtualKey(Key key)
{
    static constexpr WORD keys[] = {
        VK_TAB, VK_RETURN, VK_RETURN, VK_SPACE, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_BACK, 'A',
    };
    return keys[int(key)];
}

std::string TextOf(HWND hwnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return vcl::String(reinterpret_cast<const char16_t*>(text)).ToUtf8();
}

} // namespace

Panel::Panel() = default;
Panel::~Panel() = default;

void Panel::StartPort()
{
    HWND window = vcl::win32::WindowOf(form);
    vcl::win32::SetMainWindow(window);
    form->Show();
    SetForegroundWindow(window);
    SetActiveWindow(window);
    Settle();
}

void Panel::StopPort()
{
    vcl::win32::SetMainWindow(nullptr);
}

void Panel::Click(const std::string& name)
{
    win32_input::Click(Handle(form, name));
}

void Panel::ClickText(const std::string& name)
{
    win32_input::Click(TextField(Handle(form, name)));
}

void Panel::Press(Key key, int modifiers)
{
    win32_input::Press(VirtualKey(key), modifiers & kShift, modifiers & kCtrl,
                       key == Key::KeypadEnter ? KEYEVENTF_EXTENDEDKEY : 0);
}

void Panel::Hold(Key key, int repeats, Repeats how)
{
    // A held key repeats its key-down, with no key-up between.
    const WORD vk = VirtualKey(key);
    SendKey(vk, false);
    Settle();
    for (int i = 0; i < repeats; ++i) {
        if (how == Repeats::Marked) {
            SendKey(vk, false);
        } else {
            // Bit 30 clear: the key was up before, as a new press says.
            const LPARAM lParam = 1 | LPARAM(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
            PostMessageW(GetFocus(), WM_KEYDOWN, vk, lParam);
        }
        Settle();
    }
    SendKey(vk, true);
    Settle();
}

void Panel::Type(const std::string& text)
{
    win32_input::Type(text);
}

void Panel::ChooseFromList(const std::string& name, const std::string& entry)
{
    HWND combo = Handle(form, name);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info)) << name << " is no combo box";
    const RECT& arrow = info.rcButton;
    ClickAt(combo, {(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2});
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    const int row = EntryIndex(name, entry);
    ASSERT_GE(row, 0) << entry;
    RECT item{};
    ASSERT_NE(SendMessageW(info.hwndList, LB_GETITEMRECT, WPARAM(row), LPARAM(&item)), LB_ERR);
    // The pointer moves onto the entry first, as the operator's does.
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    POINT screen = at;
    ClientToScreen(info.hwndList, &screen);
    SetCursorPos(screen.x, screen.y);
    Settle();
    ClickAt(info.hwndList, at);
    ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    EXPECT_EQ(Text(name), entry);
}

void Panel::PressKeepingFocus(const std::string& name)
{
    Click(name);
}

// A native button takes the focus however it is pressed.
bool Panel::PressKeepsFocus()
{
    return false;
}

// Windows' edit control has no Ctrl+A.
void Panel::SelectAllText()
{
    Press(Key::Home);
    Press(Key::End, kShift);
}

void Panel::CloseFromWindowSystem()
{
    // What the title bar's close button sends.
    SendMessageW(vcl::win32::WindowOf(form), WM_SYSCOMMAND, SC_CLOSE, 0);
    Settle();
}

void Panel::DeliverClose()
{
    SendMessageW(vcl::win32::WindowOf(form), WM_CLOSE, 0, 0);
    Settle();
}

void Panel::Queue(const char* name)
{
    if (name == nullptr) {
        PostMessageW(vcl::win32::WindowOf(form), WM_CLOSE, 0, 0);
        return;
    }
    // Real input, queued: the pointer's position goes with the buttons.
    HWND hwnd = Handle(form, name);
    RECT r;
    GetClientRect(hwnd, &r);
    POINT at{r.right / 2, r.bottom / 2};
    ClientToScreen(hwnd, &at);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& one : input) {
        one.type = INPUT_MOUSE;
        one.mi.dx = LONG((at.x * 65535 + width / 2) / (width - 1));
        one.mi.dy = LONG((at.y * 65535 + height / 2) / (height - 1));
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, input, sizeof input[0]);
}

void Panel::HandleQueued()
{
    Settle();
}

std::string Panel::Text(const std::string& name) const
{
    return TextOf(Handle(form, name));
}

bool Panel::Enabled(const std::string& name) const
{
    // A control inside a disabled group box takes no input either.
    HWND window = vcl::win32::WindowOf(form);
    for (HWND hwnd = Handle(form, name); hwnd != nullptr && hwnd != window;
         hwnd = GetParent(hwnd)) {
        if (!IsWindowEnabled(hwnd))
            return false;
    }
    return true;
}

std::string Panel::Focused() const
{
    HWND focus = GetFocus();
    for (vcl::TComponent* c : form->Components()) {
        auto* control = dynamic_cast<vcl::TControl*>(c);
        if (control == nullptr || dynamic_cast<vcl::TGroupBox*>(control))
            continue;
        HWND hwnd = vcl::win32::WindowOf(control);
        if (hwnd != nullptr && (hwnd == focus || IsChild(hwnd, focus)))
            return control->Name().ToUtf8();
    }
    return "(none)";
}

int Panel::Selected(const std::string& name) const
{
    return int(SendMessageW(Handle(form, name), CB_GETCURSEL, 0, 0));
}

int Panel::EntryIndex(const std::string& name, const std::string& entry) const
{
    const std::wstring text(entry.begin(), entry.end());
    const LRESULT row =
        SendMessageW(Handle(form, name), CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str()));
    return row == CB_ERR ? -1 : int(row);
}

int Panel::EntryCount(const std::string& name) const
{
    return int(SendMessageW(Handle(form, name), CB_GETCOUNT, 0, 0));
}

bool Panel::Visible() const
{
    return IsWindowVisible(vcl::win32::WindowOf(form)) != 0;
}

bool Panel::NextTick()
{
    const std::size_t before = Receives();
    return WaitFor([&] { return Receives() > before; });
}

void Panel::LetIntervalsPass(int intervals)
{
    // SetTimer's own period under Wine is the interval; a little over, so
    // that a timer left running would have ticked.
    vcl::win32::ProcessMessagesUntil({}, intervals * int(form->Timer1->Interval()) + 50);
}

bool Panel::WaitFor(const std::function<bool()>& done)
{
    return vcl::win32::ProcessMessagesUntil(done, 5000);
}

} // namespace behaviour
