// The message boxes as Windows shows them, read from inside Wine (X tools
// see only a box's title): modal, with the program's title, the text and
// the stop icon where the panel reports an error. What boxes each operation
// brings up is the shared tables' (tests/panel), through the recording
// hook; this is what the hook stands in for.
#include "panel/Panel.h"

#include <functional>
#include <string>
#include <windows.h>

namespace {

class MessageBoxes : public behaviour::Panel
{
};

// The real box, read from inside Wine: X tools see only its title.
struct ShownBox
{
    std::u16string title, text;
    std::string icon; // the system icon it shows; empty for none
    int seen = 0;
};
ShownBox* shown = nullptr;

// Which of the system's message box icons a handle is: they are shared, so
// the box's is the very handle the system gives out.
std::string IconName(HICON icon)
{
    const struct
    {
        const wchar_t* id;
        const char* name;
    } icons[] = {
        {IDI_HAND, "stop"},
        {IDI_EXCLAMATION, "warning"},
        {IDI_ASTERISK, "information"},
        {IDI_QUESTION, "question"},
    };
    for (const auto& known : icons) {
        if (LoadIconW(nullptr, known.id) == icon)
            return known.name;
    }
    return "another icon";
}

BOOL CALLBACK FindIcon(HWND child, LPARAM)
{
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE)) {
        if (auto icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)))
            shown->icon = IconName(icon);
    }
    return TRUE;
}

BOOL CALLBACK ReadBox(HWND hwnd, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (lstrcmpW(cls, L"#32770") != 0)
        return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    shown->title = reinterpret_cast<const char16_t*>(text);
    GetDlgItemTextW(hwnd, 0xFFFF, text, 256);
    shown->text = reinterpret_cast<const char16_t*>(text);
    EnumChildWindows(hwnd, FindIcon, 0);
    ++shown->seen;
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// A box is read once it has become active and its modal loop runs, and
// answered with OK.
HWND activated = nullptr;
void CALLBACK ReadActivated(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (shown != nullptr && activated != nullptr)
        ReadBox(activated, 0);
}
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && shown != nullptr) {
        activated = reinterpret_cast<HWND>(wParam);
        SetTimer(nullptr, 0, 10, ReadActivated);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MessageBoxes, TheBoxesAreModalWithTheProgramsTitleAndTheirIcon)
{
    struct Case
    {
        const char* what;
        std::uint16_t boards;
        std::function<void(behaviour::Panel&)> operate;
        const char16_t* text;
        const char* icon;
    };
    const Case cases[] = {
        {"a notice at start-up", 0, [](behaviour::Panel&) {}, u"Card Not Found!!", ""},
        {"the conversion error", 1,
         [](behaviour::Panel& p) {
             p.TypeOver("eSelect", "1x"); // "x1" would be hexadecimal
             p.Click("Button1");
         },
         u"'1x' is not a valid integer value.", "stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        vcl::SetMessageBoxHook({});
        ShownBox box;
        shown = &box;
        HHOOK hook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
        fake::Driver().boards = c.boards;
        Launch();
        c.operate(*this);
        EXPECT_TRUE(WaitFor([&] { return box.seen > 0; }));
        UnhookWindowsHookEx(hook);
        shown = nullptr;
        EXPECT_EQ(box.text, c.text);
        // The executable's name cut at its dot, lower case after the first.
        EXPECT_EQ(box.title, u"test_message_boxes");
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.seen, 1);
        TearDown();
    }
}

} // namespace
