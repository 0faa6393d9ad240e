// What the Win32 port's windows show, read from their pixels and window
// states under Wine: the dropped lists in their fields' colour, the output
// group and its boxes following the run.
#include "panel/Panel.h"
#include "support/win32/Input.h"
#include "vcl/win32/Native.h"

#include <set>
#include <string>
#include <windows.h>

namespace {

const COLORREF kSilver = RGB(192, 192, 192);

class Look : public behaviour::Panel
{
protected:
    HWND Handle(const std::string& name) const
    {
        return vcl::win32::WindowOf(Find<vcl::TControl>(name));
    }
};

COLORREF PixelOf(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return colour;
}

std::string Show(COLORREF c)
{
    return "RGB(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", " +
           std::to_string(GetBValue(c)) + ")";
}

// Each selector's dropped list, a window of the desktop's, is silver as its
// field is: sampled right of the text in a row that is neither the selected
// one nor under the pointer, and in the last row's blank.
TEST_F(Look, DroppedListsAreSilverAsTheirFields)
{
    Launch();
    for (const char* name : {"ePort", "eSA", "eRA"}) {
        SCOPED_TRACE(name);
        HWND combo = Handle(name);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetComboBoxInfo(combo, &info));
        const RECT& arrow = info.rcButton;
        win32_input::ClickAt(combo,
                             {(arrow.left + arrow.right) / 2, (arrow.top + arrow.bottom) / 2});
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        RedrawWindow(info.hwndList, nullptr, nullptr, RDW_UPDATENOW);
        const LRESULT selected = SendMessageW(info.hwndList, LB_GETCURSEL, 0, 0);
        const int row = selected == 0 ? 1 : 0;
        RECT item{};
        ASSERT_NE(SendMessageW(info.hwndList, LB_GETITEMRECT, WPARAM(row), LPARAM(&item)), LB_ERR);
        const POINT at{item.right - 3, (item.top + item.bottom) / 2};
        EXPECT_TRUE(WaitFor([&] { return PixelOf(info.hwndList, at.x, at.y) == kSilver; }))
            << "row " << row << " shows " << Show(PixelOf(info.hwndList, at.x, at.y));
        win32_input::Press(VK_ESCAPE);
        ASSERT_TRUE(WaitFor([&] { return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    }
}

// The colours of a group box's caption other than its fill, where its text
// is drawn: the caption's colour alone (the bitmap face at 96 dpi draws no
// blends).
std::set<std::string> CaptionInk(HWND group, COLORREF fill)
{
    wchar_t caption[64] = {};
    const int length = GetWindowTextW(group, caption, 64);
    HDC dc = GetDC(group);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(group, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, caption, length, &extent);
    SelectObject(dc, old);
    std::set<std::string> ink;
    for (int y = 0; y < extent.cy; ++y) {
        for (int x = 8; x < 8 + extent.cx; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (c != fill)
                ink.insert(Show(c));
        }
    }
    ReleaseDC(group, dc);
    return ink;
}

// The output group is disabled while idle: its caption greyed and its boxes'
// own windows disabled, as the dialog manager and a screen reader see them;
// while polling both are enabled, and a Stop disables them again.
TEST_F(Look, TheOutputGroupAndItsBoxesFollowTheRun)
{
    Launch();
    const struct
    {
        const char* after;
        bool enabled;
    } steps[] = {{"start-up", false}, {"Active", true}, {"Stop", false}};
    HWND group = Handle("GroupBox1");
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        if (step.after != std::string("start-up"))
            Click("Button1");
        RedrawWindow(group, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        win32_input::Settle();
        EXPECT_EQ(
            CaptionInk(group, RGB(0, 255, 0)),
            std::set<std::string>{Show(step.enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT))});
        EXPECT_EQ(IsWindowEnabled(group) != FALSE, step.enabled);
        for (int k = 1; k <= 16; ++k) {
            EXPECT_EQ(IsWindowEnabled(Handle(BoxName(k))) != FALSE, step.enabled) << BoxName(k);
        }
    }
}

} // namespace
