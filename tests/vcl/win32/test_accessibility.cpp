// What a screen reader gets from the input indicators on the Win32 port: a
// read-only check box window for each, "Input 0" to "Input F", checked while
// lit and described by what it shows, read through oleacc as a client reads
// it, made at a reader's first question rather than at start-up; the shadows
// are no objects at all; an unchanged reading sends nothing.
#include "panel/Panel.h"
#include "support/win32/Input.h"
#include "vcl/win32/Native.h"

#include <oleacc.h>

using fake::Entry;

namespace {

// What a client reads from one window's accessible object.
struct Read
{
    std::u16string name, description;
    LONG role = 0, state = 0;
    bool answered = false;
};

std::u16string Take(BSTR text)
{
    std::u16string out =
        text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text))
             : std::u16string();
    SysFreeString(text);
    return out;
}

Read ReadAccessible(HWND hwnd)
{
    Read read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(hwnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr)
        return read;
    read.answered = true;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (SUCCEEDED(object->get_accName(self, &text)))
        read.name = Take(text);
    text = nullptr;
    if (SUCCEEDED(object->get_accDescription(self, &text)))
        read.description = Take(text);
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(object->get_accRole(self, &value)) && value.vt == VT_I4)
        read.role = value.lVal;
    VariantInit(&value);
    if (SUCCEEDED(object->get_accState(self, &value)) && value.vt == VT_I4)
        read.state = value.lVal;
    object->Release();
    return read;
}

std::u16string ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return reinterpret_cast<const char16_t*>(name);
}

BOOL CALLBACK Collect(HWND child, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

// The messages the indicators' windows get and the events said of them,
// while it lives.
struct Listener
{
    Listener(std::vector<HWND> watched) : windows(std::move(watched))
    {
        current = this;
        hook = SetWindowsHookExW(WH_CALLWNDPROC, Sent, nullptr, GetCurrentThreadId());
        events = SetWinEventHook(EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                                 Said, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~Listener()
    {
        UnhookWindowsHookEx(hook);
        UnhookWinEvent(events);
        current = nullptr;
    }
    int Index(HWND hwnd) const
    {
        for (std::size_t n = 0; n < windows.size(); ++n) {
            if (windows[n] == hwnd)
                return int(n);
        }
        return -1;
    }
    static LRESULT CALLBACK Sent(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && current && current->Index(message->hwnd) >= 0)
            current->messages.push_back({current->Index(message->hwnd), message->message});
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static void CALLBACK Said(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD,
                              DWORD)
    {
        if (current && current->Index(hwnd) >= 0 && object == OBJID_CLIENT && child == CHILDID_SELF)
            current->said.push_back({current->Index(hwnd), UINT(event)});
    }

    using Heard = std::vector<std::pair<int, UINT>>; // indicator, message or event
    std::vector<HWND> windows;
    HHOOK hook = nullptr;
    HWINEVENTHOOK events = nullptr;
    Heard messages, said;
    static Listener* current;
};
Listener* Listener::current = nullptr;

class Accessibility : public behaviour::Panel
{
public:
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

    static HWND W(const vcl::TControl* control) { return vcl::win32::WindowOf(control); }
    /// A screen reader's question for a window's object, as its first one
    /// is: the foreground window's, or the one under the pointer.
    static bool Ask(HWND hwnd)
    {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(hwnd, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object))) ||
            object == nullptr)
            return false;
        object->Release();
        return true;
    }
    void LaunchAndAsk()
    {
        Launch();
        ASSERT_TRUE(Ask(W(form)));
    }
    HWND Window(int n) const { return vcl::win32::AccessibleWindowOf(Indicator(n)); }
    std::vector<HWND> Windows() const
    {
        std::vector<HWND> list;
        for (int n = 0; n < 16; ++n)
            list.push_back(Window(n));
        return list;
    }
    /// The poll's next reading, taken.
    void Reading(std::uint16_t word, bool fails)
    {
        fake::Driver().inputWord = word;
        fake::Driver().receiveStatus = fails ? 1 : 0;
        fake::Driver().receiveWritesWord = !fails;
        ASSERT_TRUE(NextTick());
        win32_input::Settle();
    }
};

TEST_F(Accessibility, EachIndicatorIsAReadOnlyCheckBoxNamedForItsInput)
{
    LaunchAndAsk();
    HWND group = W(Find<vcl::TGroupBox>("GroupBox2"));
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        HWND hwnd = Window(n);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(GetParent(hwnd), group);
        EXPECT_EQ(ClassOf(hwnd), u"Button");
        const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
        EXPECT_EQ(style & BS_TYPEMASK, BS_CHECKBOX) << "not one that ticks itself";
        EXPECT_TRUE(style & WS_DISABLED);
        EXPECT_FALSE(style & WS_TABSTOP);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        wchar_t text[32] = {};
        GetWindowTextW(hwnd, text, 32);
        const std::u16string name = u"Input " + vcl::IntToHex(std::uint32_t(n), 1).Std();
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), name);
        // Over its circle, the square centred in the shape's rectangle.
        RECT window;
        GetWindowRect(hwnd, &window);
        MapWindowPoints(HWND_DESKTOP, group, reinterpret_cast<POINT*>(&window), 2);
        const RECT shape = vcl::win32::ShapeRect(Indicator(n));
        const int side = shape.right - shape.left;
        EXPECT_EQ(window.left, shape.left);
        EXPECT_EQ(window.right - window.left, side);
        EXPECT_EQ(window.top, shape.top + (shape.bottom - shape.top - side) / 2);
        EXPECT_EQ(window.bottom - window.top, side);
    }
    // The group holds its two rows of digits and the sixteen indicators;
    // the shadows have no window and no object.
    std::vector<HWND> inside;
    EnumChildWindows(group, Collect, reinterpret_cast<LPARAM>(&inside));
    std::vector<HWND> expected = Windows();
    expected.push_back(W(Find<vcl::TLabel>("Label5")));
    expected.push_back(W(Find<vcl::TLabel>("Label6")));
    std::sort(inside.begin(), inside.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inside, expected);
    for (int k = 1; k <= 31; k += 2)
        EXPECT_EQ(vcl::win32::AccessibleWindowOf(Find<vcl::TShape>("Shape" + std::to_string(k))),
                  nullptr)
            << "Shape" << k;
}

TEST_F(Accessibility, EachReadingSetsTheIndicatorsStateAndDescription)
{
    LaunchAndAsk();
    struct Case
    {
        const char* what;
        bool poll;            // a reading comes first
        std::uint16_t word;   // what the board gives
        bool fails;           // the receive fails
        std::uint16_t lit;    // the indicators checked, "on"
        const char16_t* rest; // the others' description
    };
    const Case cases[] = {
        {"before the first reading", false, 0, false, 0x0000, u"off"},
        {"bits 0 and 2", true, 0x0005, false, 0x0005, u"off"},
        {"all lit", true, 0xFFFF, false, 0xFFFF, u"off"},
        {"bit F alone", true, 0x8000, false, 0x8000, u"off"},
        {"a failed receive", true, 0x1234, true, 0x0000, u"no reading"},
        {"read again, all clear", true, 0x0000, false, 0x0000, u"off"},
    };
    bool polling = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.poll && !polling) {
            Click("Button1");
            polling = true;
        }
        if (c.poll)
            Reading(c.word, c.fails);
        for (int n = 0; n < 16; ++n) {
            SCOPED_TRACE(n);
            const bool lit = (c.lit >> n) & 1;
            EXPECT_EQ(SendMessageW(Window(n), BM_GETCHECK, 0, 0),
                      lit ? BST_CHECKED : BST_UNCHECKED);
            const Read read = ReadAccessible(Window(n));
            ASSERT_TRUE(read.answered);
            EXPECT_EQ(read.name, u"Input " + vcl::IntToHex(std::uint32_t(n), 1).Std());
            EXPECT_EQ(read.role, ROLE_SYSTEM_CHECKBUTTON);
            EXPECT_EQ(read.state, STATE_SYSTEM_READONLY | (lit ? STATE_SYSTEM_CHECKED : 0));
            EXPECT_EQ(read.description, lit ? u"on" : c.rest);
        }
    }
}

// Nobody may ever ask: the sixteen windows wait for the first question, and
// then show what the indicators show by then. A reader pointing at an
// indicator asks the window under the pointer, the group.
TEST_F(Accessibility, TheIndicatorsWindowsWaitForAReadersFirstQuestion)
{
    Launch();
    Click("Button1");
    Reading(0x0005, false);
    HWND group = W(Find<vcl::TGroupBox>("GroupBox2"));
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(Window(n), nullptr) << "made before anyone asked: " << n;
    std::vector<HWND> inside;
    EnumChildWindows(group, Collect, reinterpret_cast<LPARAM>(&inside));
    EXPECT_EQ(inside.size(), 2u) << "the two rows of digits alone";
    const RECT shape = vcl::win32::ShapeRect(Indicator(0));
    const POINT inGroup{(shape.left + shape.right) / 2, (shape.top + shape.bottom) / 2};
    POINT centre = inGroup;
    ClientToScreen(group, &centre);
    ASSERT_EQ(WindowFromPoint(centre), group);

    ASSERT_TRUE(Ask(group));
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(Window(n), nullptr);
        EXPECT_EQ(GetParent(Window(n)), group);
        const bool lit = (0x0005 >> n) & 1;
        const Read read = ReadAccessible(Window(n));
        ASSERT_TRUE(read.answered);
        EXPECT_EQ(read.name, u"Input " + vcl::IntToHex(std::uint32_t(n), 1).Std());
        EXPECT_EQ(read.state, STATE_SYSTEM_READONLY | (lit ? STATE_SYSTEM_CHECKED : 0));
        EXPECT_EQ(read.description, lit ? u"on" : u"off");
    }
    // The group's object finds it where the reader points.
    EXPECT_EQ(ChildWindowFromPoint(group, inGroup), Window(0));
    // Asked again, nothing more is made.
    ASSERT_TRUE(Ask(W(form)));
    inside.clear();
    EnumChildWindows(group, Collect, reinterpret_cast<LPARAM>(&inside));
    EXPECT_EQ(inside.size(), 18u);
}

// The poll sets every indicator every 100 ms: only a change may cost.
TEST_F(Accessibility, OnlyAChangedIndicatorHearsOfTheReading)
{
    LaunchAndAsk();
    Click("Button1");
    Reading(0x0001, false);
    using Heard = Listener::Heard;
    struct Case
    {
        const char* what;
        std::uint16_t word;
        bool fails;
        Heard messages; // to the indicators' windows
        Heard said;     // events about them
    };
    const Case cases[] = {
        {"the same word", 0x0001, false, {}, {}},
        {"bit 3 lights",
         0x0009,
         false,
         {{3, BM_SETCHECK}},
         {{3, EVENT_OBJECT_STATECHANGE}, {3, EVENT_OBJECT_DESCRIPTIONCHANGE}}},
        {"the same again", 0x0009, false, {}, {}},
        {"bit 0 goes out",
         0x0008,
         false,
         {{0, BM_SETCHECK}},
         {{0, EVENT_OBJECT_STATECHANGE}, {0, EVENT_OBJECT_DESCRIPTIONCHANGE}}},
    };
    HWND group = W(Find<vcl::TGroupBox>("GroupBox2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listener listener(Windows());
        fake::Driver().inputWord = c.word;
        ASSERT_TRUE(NextTick());
        // Only the changed indicator is to be repainted, in its window too.
        const int changed = c.messages.empty() ? -1 : c.messages.front().first;
        if (changed < 0) {
            EXPECT_FALSE(GetUpdateRect(group, nullptr, FALSE)) << "nothing to repaint";
        }
        for (int n = 0; n < 16; ++n)
            EXPECT_EQ(GetUpdateRect(Window(n), nullptr, FALSE) != 0, n == changed) << n;
        win32_input::Settle();
        EXPECT_EQ(listener.messages, c.messages);
        EXPECT_EQ(listener.said, c.said);
    }
}

} // namespace
