// The window following the monitor's resolution on the Win32 port: the
// panel started at 96 dpi gets WM_DPICHANGED as Windows sends it when the
// window moves to another monitor (the new resolution in wParam, the
// rectangle Windows suggests in lParam), 96 -> 120 -> 144 -> 192 -> 96. At
// each step every control and indicator is where its 96 dpi geometry scaled
// by MulDiv puts it, with its font at that scale: the bitmap face at 96 and
// 120 dpi, an outline face beyond, the window takes the suggested rectangle, and the
// circles repaint at the new size; back at 96 nothing made on the way is
// left, and the panel still sends and reads. The test program carries the
// program's own manifest, so that it is told of a change as the program is.
#include "panel/Panel.h"
#include "support/win32/Input.h"
#include "vcl/win32/Native.h"
#include "window/Form1.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using fake::Entry;
using vcl::ComponentClass;

namespace {

using Calls = std::vector<fake::Call>;

int Px(int pixels, int dpi)
{
    return MulDiv(pixels, dpi, 96);
}

std::string Show(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

// A window's rectangle in its parent's client coordinates.
RECT InParent(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// What Windows suggests for a window moving to a monitor of `dpi`: the
// client area scaled, the frame of that resolution around it, placed where
// the window went (here a little down and to the right of where it was).
RECT Suggested(HWND hwnd, const vcl::TSize& client, int dpi)
{
    RECT r{0, 0, Px(client.Width, dpi), Px(client.Height, dpi)};
    const DWORD style = DWORD(GetWindowLongW(hwnd, GWL_STYLE));
    const DWORD exStyle = DWORD(GetWindowLongW(hwnd, GWL_EXSTYLE));
    using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    auto adjust = reinterpret_cast<Adjust>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust)
        adjust(&r, style, FALSE, exStyle, UINT(dpi));
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    RECT now;
    GetWindowRect(hwnd, &now);
    OffsetRect(&r, now.left + 16 - r.left, now.top + 8 - r.top);
    return r;
}

// What a font draws with, as GDI chose it.
struct Drawn
{
    std::u16string face, asked;
    LONG requested = 0; // the font's lfHeight
    LONG character = 0; // cell height less internal leading
    bool outline = false;
};

Drawn DrawnWith(HFONT font)
{
    Drawn drawn;
    LOGFONTW log{};
    GetObjectW(font, sizeof log, &log);
    drawn.requested = log.lfHeight;
    drawn.asked = reinterpret_cast<const char16_t*>(log.lfFaceName);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    drawn.face = reinterpret_cast<const char16_t*>(face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    drawn.character = metrics.tmHeight - metrics.tmInternalLeading;
    drawn.outline = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return drawn;
}

// The character height an outline face gives when asked for `height`
// (negative: a character height) in a font of its own.
LONG CharacterHeightOf(const std::u16string& face, LONG height, bool bold)
{
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    log.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    face.copy(reinterpret_cast<char16_t*>(log.lfFaceName), LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&log);
    const LONG character = DrawnWith(font).character;
    DeleteObject(font);
    return character;
}

// A pixel of a window's client area as it is drawn now.
COLORREF PixelOf(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return colour;
}

// What the windows draw with at one resolution, for the log: the faces GDI
// chose are the system's business, and Wine's differ from Windows'.
void Report(int dpi, const std::set<HFONT>& fonts)
{
    std::set<std::string> faces;
    for (HFONT font : fonts) {
        const Drawn drawn = DrawnWith(font);
        faces.insert(vcl::String(drawn.face).ToUtf8() +
                     (drawn.outline ? " (outline)" : " (bitmap)"));
    }
    std::string list;
    for (const std::string& face : faces)
        list += (list.empty() ? "" : ", ") + face;
    std::printf("%d dpi: %zu fonts, drawn in %s\n", dpi, fonts.size(), list.c_str());
}

// Where each control stands at 96 dpi, in its parent's client area: the
// form's design, written out here rather than read from the description the
// port lays out, so that a coordinate wrong in either shows.
struct Placed
{
    std::string name;
    vcl::TRect bounds; // left, top, width, height
};

std::vector<Placed> Design()
{
    std::vector<Placed> design = {
        {"Button1", {299, 183, 86, 58}},    {"Button2", {392, 184, 57, 57}},
        {"GroupBox1", {19, 11, 266, 104}},  {"Label3", {39, 20, 189, 13}},
        {"Label4", {39, 59, 192, 13}},      {"GroupBox2", {19, 130, 266, 110}},
        {"Label5", {46, 20, 186, 13}},      {"Label6", {46, 65, 189, 13}},
        {"GroupBox4", {298, 15, 151, 162}}, {"Label1", {9, 20, 61, 13}},
        {"Label8", {4, 49, 67, 13}},        {"Port", {24, 80, 41, 16}},
        {"Label7", {24, 104, 37, 16}},      {"Label2", {24, 128, 38, 16}},
        {"eTotal", {72, 15, 46, 21}},       {"eSelect", {72, 43, 46, 21}},
        {"ePort", {64, 80, 65, 21}},        {"eSA", {64, 104, 65, 21}},
        {"eRA", {64, 128, 65, 21}},
    };
    // Bit t's box, shadow and indicator: column t mod 8, row t div 8.
    const char hex[] = "0123456789ABCDEF";
    for (int t = 0; t < 16; ++t) {
        const int x = t % 8, y = t / 8;
        design.push_back({"CheckBox" + std::to_string(t + 1), {39 + 26 * x, 39 + 39 * y, 14, 14}});
        design.push_back({"Shape" + std::to_string(2 * t + 1), {39 + 26 * x, 46 + 39 * y, 14, 13}});
        design.push_back({std::string("spIn0") + hex[t], {43 + 26 * x, 39 + 39 * y, 14, 24}});
    }
    return design;
}

DWORD GdiObjects()
{
    return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
}

class DpiChange : public behaviour::Panel
{
protected:
    static HWND W(const vcl::TControl* control) { return vcl::win32::WindowOf(control); }
    HWND Window() const { return vcl::win32::WindowOf(form); }
    vcl::TControl* Control(const vcl::String& name) const
    {
        return dynamic_cast<vcl::TControl*>(form->FindComponent(name));
    }

    /// A screen reader has asked the window for its object (WM_GETOBJECT).
    bool asked = false;

    // Every described control at `dpi`: its window's rectangle and font, a
    // shape's painted rectangle and its screen reader's window. Collects
    // the fonts it finds.
    void ExpectLaidOutAt(int dpi, std::set<HFONT>& fonts) const
    {
        const std::vector<Placed> design = Design();
        std::size_t laidOut = 0;
        for (const vcl::ComponentDescription& c : window::Form1Description().components) {
            if (c.cls == ComponentClass::Timer)
                continue;
            SCOPED_TRACE(c.name.ToUtf8());
            const auto placed = std::find_if(design.begin(), design.end(), [&](const Placed& p) {
                return p.name == c.name.ToUtf8();
            });
            ASSERT_NE(placed, design.end()) << "not in the design";
            ++laidOut;
            const vcl::TRect& b = placed->bounds;
            vcl::TControl* control = Control(c.name);
            ASSERT_NE(control, nullptr);
            if (c.cls == ComponentClass::Shape) {
                auto* shape = vcl::As<vcl::TShape>(control);
                const RECT expected{Px(b.Left, dpi), Px(b.Top, dpi), Px(b.Left + b.Width, dpi),
                                    Px(b.Top + b.Height, dpi)};
                EXPECT_EQ(Show(vcl::win32::ShapeRect(shape)), Show(expected));
                HWND reader = vcl::win32::AccessibleWindowOf(shape);
                // Made at a screen reader's first question, for the
                // indicators alone.
                if (!asked || c.accessibleName.IsEmpty()) {
                    EXPECT_EQ(reader, nullptr);
                } else {
                    ASSERT_NE(reader, nullptr);
                    // Over the circle: its side the shorter one, centred.
                    const RECT at = InParent(reader);
                    const int side =
                        std::min(expected.right - expected.left, expected.bottom - expected.top);
                    EXPECT_EQ(at.right - at.left, side);
                    EXPECT_EQ(at.bottom - at.top, side);
                    EXPECT_GE(at.left, expected.left);
                    EXPECT_LE(at.right, expected.right);
                    EXPECT_GE(at.top, expected.top);
                    EXPECT_LE(at.bottom, expected.bottom);
                }
                continue;
            }
            HWND hwnd = W(control);
            ASSERT_NE(hwnd, nullptr);
            const RECT expected{Px(b.Left, dpi), Px(b.Top, dpi), Px(b.Left, dpi) + Px(b.Width, dpi),
                                Px(b.Top, dpi) + Px(b.Height, dpi)};
            EXPECT_EQ(Show(InParent(hwnd)), Show(expected));
            auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
            ASSERT_NE(font, nullptr);
            fonts.insert(font);
            COMBOBOXINFO parts{};
            parts.cbSize = sizeof parts;
            if (c.cls == ComponentClass::ComboBox && GetComboBoxInfo(hwnd, &parts)) {
                // Its field and list draw with its font too.
                EXPECT_EQ(SendMessageW(parts.hwndItem, WM_GETFONT, 0, 0), LRESULT(font));
                EXPECT_EQ(SendMessageW(parts.hwndList, WM_GETFONT, 0, 0), LRESULT(font));
            }
            const vcl::FontDescription described =
                c.font ? *c.font : window::Form1Description().font;
            const Drawn drawn = DrawnWith(font);
            EXPECT_EQ(drawn.requested, -Px(described.height, dpi));
            if (dpi == 96 || dpi == 120) {
                // The bitmap face itself, at the size it was drawn for.
                EXPECT_EQ(drawn.face, u"MS Sans Serif");
                EXPECT_FALSE(drawn.outline);
            } else {
                // Not the bitmap stretched: an outline face, at the
                // character height that face itself gives for the height
                // asked (faces round it their own way: the one the prefix
                // substitutes is not the test's to choose).
                EXPECT_TRUE(drawn.outline) << vcl::String(drawn.face).ToUtf8();
                EXPECT_EQ(drawn.character, CharacterHeightOf(drawn.face, -Px(described.height, dpi),
                                                             described.bold));
            }
            // What the labels show fits them (trailing blanks show nothing):
            // the column headings' runs of blanks included, in the face
            // asked for (Wine has no Microsoft Sans Serif: it draws Tahoma,
            // which is wider).
            if (c.cls == ComponentClass::Label && drawn.face == drawn.asked) {
                std::u16string shown = c.caption.Std();
                shown.erase(shown.find_last_not_of(u' ') + 1);
                HDC dc = GetDC(hwnd);
                HGDIOBJ old = SelectObject(dc, font);
                SIZE extent{};
                GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(shown.c_str()),
                                      int(shown.size()), &extent);
                SelectObject(dc, old);
                ReleaseDC(hwnd, dc);
                EXPECT_LE(extent.cx, expected.right - expected.left) << "the caption is cut";
            }
        }
        EXPECT_EQ(laidOut, design.size()) << "a designed control is not described";
    }

    // Each indicator painted at `dpi`, lit: red in the middle, its black
    // outline at the circle's left and right as wide as a pixel at 96 dpi
    // scaled, red just inside it, the group's yellow just beyond.
    void ExpectCirclesAt(int dpi) const
    {
        // What is invalid painted now; what the port left valid stays as it was.
        RedrawWindow(Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        for (int n = 0; n < 16; ++n) {
            SCOPED_TRACE(n);
            const RECT r = vcl::win32::ShapeRect(Indicator(n));
            HWND group = vcl::win32::ShapeParent(Indicator(n));
            const int side = std::min(r.right - r.left, r.bottom - r.top);
            const int left = r.left + (r.right - r.left - side) / 2;
            const int middle = r.top + (r.bottom - r.top) / 2;
            const int outline = Px(1, dpi);
            EXPECT_EQ(PixelOf(group, left + side / 2, middle), RGB(255, 0, 0));
            for (int i = 0; i < outline; ++i) {
                EXPECT_EQ(PixelOf(group, left + i, middle), RGB(0, 0, 0)) << "left, " << i;
                EXPECT_EQ(PixelOf(group, left + side - 1 - i, middle), RGB(0, 0, 0))
                    << "right, " << i;
            }
            EXPECT_EQ(PixelOf(group, left + outline, middle), RGB(255, 0, 0));
            EXPECT_EQ(PixelOf(group, left + side - 1 - outline, middle), RGB(255, 0, 0));
            EXPECT_EQ(PixelOf(group, left + side + Px(1, dpi), middle), RGB(255, 255, 0));
        }
    }
};

TEST_F(DpiChange, TheWindowFollowsEachResolutionAndComesBackAsItWas)
{
    ASSERT_EQ(vcl::win32::Dpi(), 96) << "the test prefix is at 96 dpi";
    Launch();
    Click("Button1");
    fake::Driver().inputWord = 0xFFFF;
    ASSERT_TRUE(NextTick());
    ASSERT_TRUE(NextTick());
    std::set<HFONT> at96;
    ExpectLaidOutAt(96, at96);
    ExpectCirclesAt(96);
    Report(96, at96);
    const DWORD objects = GdiObjects();

    std::set<HFONT> seen = at96, now;
    std::set<HPEN> pens = {vcl::win32::OutlinePen()};
    for (int dpi : {120, 144, 192, 96}) {
        SCOPED_TRACE(dpi);
        const vcl::TSize client = window::Form1Description().clientSize;
        RECT suggested = Suggested(Window(), client, dpi);
        SendMessageW(Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        if (!asked) {
            // A reader's first question, at a resolution the window was not
            // made at: the indicators' windows are made for it.
            SendMessageW(Window(), WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT));
            asked = true;
        }
        ASSERT_TRUE(NextTick());
        win32_input::Settle();
        EXPECT_EQ(vcl::win32::Dpi(), dpi);
        RECT frame;
        GetWindowRect(Window(), &frame);
        EXPECT_EQ(Show(frame), Show(suggested)) << "the window takes the suggested rectangle";
        now.clear();
        ExpectLaidOutAt(dpi, now);
        seen.insert(now.begin(), now.end());
        ExpectCirclesAt(dpi);
        pens.insert(vcl::win32::OutlinePen());
        Report(dpi, now);
    }

    // Back at 96: as many fonts as at first, and every other font the
    // windows had on the way gone.
    EXPECT_EQ(now.size(), at96.size());
    for (HFONT font : seen) {
        if (now.count(font) == 0) {
            EXPECT_EQ(GetObjectType(font), 0u) << "a font of another resolution is left";
        }
    }
    // And so is every pen of another resolution (Wine counts no GDI objects,
    // so each is asked after).
    const HPEN pen = vcl::win32::OutlinePen();
    EXPECT_EQ(pens.size(), 5u) << "a pen of its own at each resolution the window went to";
    for (HPEN other : pens) {
        if (other != pen) {
            EXPECT_EQ(GetObjectType(other), 0u) << "a pen of another resolution is left";
        }
    }
    if (objects != 0) { // zero: Wine does not count them
        EXPECT_EQ(GdiObjects(), objects);
    }

    // And the panel still works: a box sends the whole word, a tick reads.
    fake::Reset();
    Click(3);
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard), (Calls{fake::Send(0, 0, 0, 0x0004)}));
    fake::Driver().inputWord = 0x0001;
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Indicator(0)->BrushColor(), vcl::clRed);
    EXPECT_EQ(Indicator(1)->BrushColor(), vcl::clBlack);
}

// What the manifest declares, read back from the activation context as
// Windows reads it; and what the system made of it: per-monitor aware (v2
// where the system knows it, v1 before), the awareness Windows sends
// WM_DPICHANGED to. Wine 8 reports per-monitor v1 whatever a manifest says,
// so there only the declaration is shown.
TEST(DpiAwareness, TheProgramDeclaresItselfPerMonitorAware)
{
    const auto setting = [](const wchar_t* space, const wchar_t* name) {
        wchar_t value[128] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, nullptr, space, name, value, 128, &written))
            return std::u16string(u"(none)");
        return std::u16string(reinterpret_cast<const char16_t*>(value));
    };
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              u"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              u"true/pm");
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
              DPI_AWARENESS_PER_MONITOR_AWARE);
}

} // namespace
