// The panel's behaviour on the Win32 port, operated with real input against
// the recording fake driver: start-up, run control, the outputs, the
// selectors, the keyboard, the poll timer, the message boxes and the close.
#include "gui/PanelFixture.h"

#include <functional>

using fake::Entry;
using vcl::MessageIcon;
using vcl::String;

namespace vcl {
// Lets GoogleTest print a box in a failure message. It is found by argument-dependent lookup, so
// it has to stand in the namespace of MessageBoxRequest.
void PrintTo(const MessageBoxRequest& box, std::ostream* out)
{
    *out << "{" << box.title.ToUtf8() << ", \"" << box.text.ToUtf8() << "\", "
         << (box.icon == MessageIcon::Stop ? "stop" : "no icon") << "}";
}
} // namespace vcl

namespace {

using Calls = std::vector<fake::Call>;

/// The calls before the poll timer's first receive: a tick may come at
/// any time once the panel runs, what comes before it may not vary.
Calls BeforeTheFirstTick()
{
    // Works on a copy, which the loop cuts just before the first receive; with no receive yet, the
    // whole list is returned.
    Calls calls = fake::Calls();
    for (auto at = calls.begin(); at != calls.end(); ++at) {
        if (at->entry == Entry::ReceiveRABoard)
            return Calls(calls.begin(), at);
    }
    return calls;
}

// Builds the request the panel is expected to make for a notice without an icon. ErrorBox is its
// counterpart with the stop icon, and both compare title, text and icon together.
vcl::MessageBoxRequest Notice(const char16_t* text)
{
    return {vcl::MessageTitle(), String(text), MessageIcon::None};
}
vcl::MessageBoxRequest ErrorBox(const String& text)
{
    return {vcl::MessageTitle(), text, MessageIcon::Stop};
}

class Panel : public PanelFixture
{
};

// --- Start-up -----------------------------------------------------------

struct StartCase
{
    const char* what;
    std::uint16_t initStatus;
    std::uint16_t boards;
    // Not always the fake's board count: a failed open shows "0" although the fake offers 3.
    const char* total;      // what eTotal shows
    bool startable;         // Button1 enabled
    const char16_t* notice; // the message shown, or none
};

TEST_F(Panel, StartUpShowsTheBoardCountAndReportsWhatFailed)
{
    // The count 65535 is the largest 16-bit value and would show as -1 if it were taken as signed.
    const StartCase cases[] = {
        {"three boards", 0, 3, "3", true, nullptr},
        {"65535 boards, unsigned", 0, 65535, "65535", true, nullptr},
        {"no board", 0, 0, "0", false, u"Card Not Found!!"},
        {"the open fails", 1, 3, "0", false, u"Device driver Open Error!!"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        fake::Driver().initStatus = c.initStatus;
        fake::Driver().boards = c.boards;
        // Makes the fake hand over its board count even when the open fails, so the "0" expected
        // in the last row shows that the panel goes by the status and not by the count.
        fake::Driver().initWritesBoardsOnFailure = true;
        Launch();
        EXPECT_EQ(Text(form->eTotal), c.total);
        EXPECT_EQ(Text(form->Button1), "Active");
        // The window and the control object each have an enabled state; both are checked, since
        // input obeys the window while the program reads the object.
        EXPECT_EQ(IsWindowEnabled(W(form->Button1)) != 0, c.startable);
        EXPECT_EQ(form->Button1->Enabled(), c.startable);
        std::vector<vcl::MessageBoxRequest> expected;
        if (c.notice)
            expected.push_back(Notice(c.notice));
        EXPECT_EQ(boxes, expected);
        // None of the outputs can be clicked, whatever the driver said.
        Click(Box(1));
        EXPECT_FALSE(Box(1)->Checked());
        form->Close();
        // The whole list is compared, so it also proves that the click on the output box sent
        // nothing.
        EXPECT_EQ(fake::Calls(), (Calls{fake::Init(), fake::Close()}));
        TearDown();
    }
}

// --- Run control and outputs ----------------------------------------------

TEST_F(Panel, StartingSendsTheImageTwiceAndLocksTheSelectors)
{
    Launch();
    Click(form->Button1);
    // The timer already runs after the click, so the full list might or might not hold a receive;
    // cutting it there keeps the comparison steady.
    EXPECT_EQ(BeforeTheFirstTick(),
              (Calls{fake::Init(), fake::Send(0, 0, 0, 0), fake::Send(0, 0, 0, 0)}));
    EXPECT_EQ(Text(form->Button1), "Stop");
    // What each mode leaves usable.
    const std::pair<const vcl::TControl*, bool> polling[] = {
        {form->Button1, true},   {form->Button2, false}, {form->GroupBox1, true},
        {form->CheckBox1, true}, {form->ePort, false},   {form->eSA, false},
        {form->eRA, false},      {form->eSelect, true},  {form->eTotal, false}};
    // Goes through the table with the panel running; the same table serves again below for the
    // stopped state.
    for (auto [control, enabled] : polling)
        EXPECT_EQ(control->Enabled(), enabled) << control->Name().ToUtf8();
    Click(form->Button1);
    EXPECT_EQ(Text(form->Button1), "Active");
    for (auto [control, enabled] : polling) {
        // The idle state is worked out from the polling one. Button1 and eSelect are usable in
        // both, eTotal in neither, and the rest swap: ePort, locked while polling, opens, and
        // CheckBox1, usable while polling, is locked.
        const bool idle = control == form->Button1 || control == form->eSelect ||
                          (!enabled && control != form->eTotal);
        EXPECT_EQ(control->Enabled(), idle) << control->Name().ToUtf8();
    }
    // The two sends are those of the start.
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard).size(), 2u) << "stopping sends nothing";
}

TEST_F(Panel, EveryTickOfABoxSendsTheWholeWord)
{
    Launch();
    Click(form->Button1);
    // Drops the calls of the open and the start, so that the list below begins with the first
    // click.
    fake::Reset();
    // Box k drives bit k - 1; each click sends the word the boxes then show.
    const std::pair<int, std::uint16_t> clicks[] = {
        {1, 0x0001}, {16, 0x8001}, {11, 0x8401}, {1, 0x8400}, {11, 0x8000}};
    // The words add up from click to click: box 1 gives 0x0001, box 16 adds 0x8000, box 11 adds
    // 0x0400, and the second clicks on 1 and 11 take their bits away again, leaving 0x8000.
    Calls expected;
    for (auto [box, word] : clicks) {
        Click(Box(box));
        expected.push_back(fake::Send(0, 0, 0, word));
    }
    // Sends are picked out because the poll's receives may fall anywhere between the clicks.
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard), expected);
    // Stopped, the boxes keep their ticks and cannot be clicked; a restart
    // sends the image they show, twice.
    Click(form->Button1);
    // A click that got through would change the image, and the restart would then send 0x8002
    // instead of 0x8000.
    Click(Box(2));
    EXPECT_FALSE(Box(2)->Checked());
    Click(form->Button1);
    expected.push_back(fake::Send(0, 0, 0, 0x8000));
    expected.push_back(fake::Send(0, 0, 0, 0x8000));
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard), expected);
}

TEST_F(Panel, ABoardNumberThatIsNoNumberKeepsThePanelIdle)
{
    Launch();
    const std::pair<const char*, const char16_t*> cases[] = {
        {"abc", u"'abc' is not a valid integer value."},
        {"", u"'' is not a valid integer value."},
        {"1 ", u"'1 ' is not a valid integer value."},
    };
    // One panel serves all rows, which works because a refused start leaves it idle and ready for
    // the next text.
    for (auto [text, message] : cases) {
        SCOPED_TRACE(text);
        // Cleared before the typing, so the single box expected below also shows that typing in
        // eSelect reports nothing; the text is converted when Button1 is clicked.
        boxes.clear();
        TypeOver(form->eSelect, text);
        Click(form->Button1);
        EXPECT_EQ(boxes, (std::vector{ErrorBox(String(message))}));
        EXPECT_EQ(Text(form->Button1), "Active");
        EXPECT_TRUE(fake::CallsTo(Entry::SendSABoard).empty());
    }
    // 65536 + 2 is board 2.
    TypeOver(form->eSelect, "65538");
    Click(form->Button1);
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard),
              (Calls{fake::Send(2, 0, 0, 0), fake::Send(2, 0, 0, 0)}));
}

// --- Selectors ------------------------------------------------------------

struct SelectorCase
{
    const char* what;
    std::function<void(Panel&)> operate;
    // The numbers the driver calls must carry: port goes into both, sa into the send and ra into
    // the receive.
    std::uint16_t port, sa, ra; // what the next start and tick address
    // Empty by default, so a row names errors only where the typing itself is to raise them.
    std::vector<const char16_t*> errors = {};
};

TEST_F(Panel, SelectorsTakeTheirNumberAsTheirEventsSay)
{
    // A row that touches one selector also checks that the other two keep their defaults, 0, 0 and
    // 8. An eSA text that is no entry leaves 0, while eRA takes 20 as typed.
    const SelectorCase cases[] = {
        {"defaults", [](Panel&) {}, 0, 0, 8},
        {"eSA typed: an entry", [](Panel& p) { p.TypeOver(p.form->eSA, "3"); }, 0, 3, 8},
        {"eSA typed: no entry", [](Panel& p) { p.TypeOver(p.form->eSA, "9"); }, 0, 0, 8},
        {"ePort typed", [](Panel& p) { p.TypeOver(p.form->ePort, "1"); }, 1, 0, 8},
        {"eSA by the arrow keys",
         [](Panel& p) {
             // The click gives the list the focus, and two steps down from entry 0 end at entry 2.
             p.ClickAt(W(p.form->eSA), {5, 5});
             p.Press(VK_DOWN);
             p.Press(VK_DOWN);
         },
         0, 2, 8},
        {"eRA typed: any number", [](Panel& p) { p.TypeOver(p.form->eRA, "20"); }, 0, 0, 20},
        {"eRA typed: completed", [](Panel& p) { p.TypeOver(p.form->eRA, "1"); }, 0, 0, 10},
        // "$" alone, the first key, is no number yet: reported, and kept out.
        {"eRA typed: hexadecimal",
         [](Panel& p) { p.TypeOver(p.form->eRA, "$A"); },
         0,
         0,
         10,
         {u"'$' is not a valid integer value."}},
    };
    for (const SelectorCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Launch();
        c.operate(*this);
        std::vector<vcl::MessageBoxRequest> expected;
        for (const char16_t* error : c.errors)
            expected.push_back(ErrorBox(String(error)));
        EXPECT_EQ(boxes, expected);
        // Clears the calls of the launch, so that index 0 below is the first send of this start.
        fake::Reset();
        Click(form->Button1);
        // The receive address can be seen only in a receive, so one tick has to pass first.
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(fake::Calls()[0], fake::Send(0, c.port, c.sa, 0));
        EXPECT_EQ(fake::CallsTo(Entry::ReceiveRABoard)[0], fake::Receive(0, c.port, c.ra));
        TearDown();
    }
}

TEST_F(Panel, AReceiveAddressThatIsNoNumberIsReportedAndKept)
{
    Launch();
    // Sets a number other than the default 8, so that keeping 12 can be told from falling back.
    // Boxes raised up to here are dropped, because only the emptied field is under test.
    TypeOver(form->eRA, "12");
    boxes.clear();
    TypeOver(form->eRA, "");
    EXPECT_EQ(boxes, (std::vector{ErrorBox(u"'' is not a valid integer value.")}));
    EXPECT_EQ(RANo, 12);
}

// --- Keyboard -------------------------------------------------------------

TEST_F(Panel, TabMovesThroughWhatIsUsableInTheWindowsOrder)
{
    Launch();
    // Starting from Button1, six tabs visit the other five controls and wrap round to it again,
    // which also shows that no locked control takes the focus.
    SetFocus(W(form->Button1));
    const std::vector<std::u16string> idle = {u"Button2", u"eSelect", u"ePort",
                                              u"eSA",     u"eRA",     u"Button1"};
    for (const auto& name : idle) {
        Press(VK_TAB);
        EXPECT_EQ(Focused(), name);
    }
    // Pressed on Button1, so it wraps backwards to the last control in the order.
    Press(VK_TAB, true);
    EXPECT_EQ(Focused(), u"eRA") << "Shift+Tab goes back";
    // Return on the focused button starts; the boxes join the order, the
    // locked ones leave it.
    SetFocus(W(form->Button1));
    Press(VK_RETURN);
    EXPECT_EQ(Text(form->Button1), "Stop");
    std::vector<std::u16string> polling;
    // While polling, the sixteen boxes come first, then eSelect, then Button1; the loop ends on
    // Button1, from where the next tab must reach CheckBox1.
    for (int k = 1; k <= 16; ++k)
        polling.push_back(u"CheckBox" + vcl::IntToStr(k).Std());
    polling.push_back(u"eSelect");
    polling.push_back(u"Button1");
    for (const auto& name : polling) {
        Press(VK_TAB);
        EXPECT_EQ(Focused(), name);
    }
    // Space ticks the focused box, which sends the word.
    Press(VK_TAB);
    EXPECT_EQ(Focused(), u"CheckBox1");
    // Leaves the one send caused by the space bar as the only one in the list.
    fake::Reset();
    Press(VK_SPACE);
    EXPECT_TRUE(Box(1)->Checked());
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard), (Calls{fake::Send(0, 0, 0, 1)}));
    // Space on the focused Stop button stops.
    SetFocus(W(form->Button1));
    Press(VK_SPACE);
    EXPECT_EQ(Text(form->Button1), "Active");
}

// --- Poll timer -----------------------------------------------------------

TEST_F(Panel, EachTickPaintsTheWordItReads)
{
    Launch();
    Click(form->Button1);
    using vcl::clBlack;
    using vcl::clGray;
    using vcl::clRed;
    struct Reading
    {
        std::uint16_t word;
        std::uint16_t status;
        bool writes;
        // Given apart from the word, because a failed receive lights nothing whatever word the
        // fake holds.
        std::uint16_t lit; // the indicators red; the others black, or all grey
        bool grey;
    };
    const Reading readings[] = {
        {0x0005, 0, true, 0x0005, false}, {0xFFFF, 0, true, 0xFFFF, false},
        {0x0400, 0, true, 0x0400, false}, {0x8000, 0, true, 0x8000, false},
        {0x1234, 1, false, 0, true},      {0x0000, 0, true, 0, false},
    };
    // The rows run in one polling panel, so each reading must replace the colours of the last: the
    // failed one turns all sixteen grey, and the good 0x0000 after it turns them black again.
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.word);
        fake::Driver().inputWord = r.word;
        fake::Driver().receiveStatus = r.status;
        fake::Driver().receiveWritesWord = r.writes;
        ASSERT_TRUE(NextTick());
        for (int n = 0; n < 16; ++n) {
            // Grey is decided first; otherwise bit n picks the colour. For 0x0005, indicators 0
            // and 2 are red and indicator 1 is black.
            const vcl::TColor expected = r.grey ? clGray : ((r.lit >> n) & 1) ? clRed : clBlack;
            EXPECT_EQ(Indicator(n)->BrushColor(), expected) << "spIn" << n;
        }
    }
    // Stopped: no further receive, the colours stay.
    fake::Driver().inputWord = 0xFFFF;
    // A tick passes before the stop so that 0xFFFF is painted; indicator 15 being red at the end
    // then shows that stopping leaves the colours alone.
    ASSERT_TRUE(NextTick());
    Click(form->Button1);
    // Counted after the stop, since further ticks may come before it. The 350 ms of message
    // handling that follow would show any receive still to come.
    const std::size_t receives = fake::CallsTo(Entry::ReceiveRABoard).size();
    vcl::win32::ProcessMessagesUntil({}, 350);
    EXPECT_EQ(fake::CallsTo(Entry::ReceiveRABoard).size(), receives);
    EXPECT_EQ(Indicator(15)->BrushColor(), clRed);
}

// --- Message boxes --------------------------------------------------------

// The real box, read from inside Wine: X tools see only its title.
struct ShownBox
{
    std::u16string title, text;
    bool stopIcon = false;
    // Counts the boxes read: the test waits for it to leave 0 and then expects exactly 1, so a
    // second box would fail it.
    int seen = 0;
};
// Where the callbacks put what they read, as they have no other way to reach the test. While it is
// null, WatchBoxes and ReadActivated leave windows alone.
ShownBox* shown = nullptr;

BOOL CALLBACK FindStopIcon(HWND child, LPARAM)
{
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    // The type is compared under its mask because the style holds other bits too. The control must
    // also be visible and really hold an icon, so an empty icon field does not count.
    if ((style & SS_TYPEMASK) == SS_ICON && (style & WS_VISIBLE) &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0)
        shown->stopIcon = true;
    return TRUE;
}

BOOL CALLBACK ReadBox(HWND hwnd, LPARAM)
{
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    // Other windows of the thread are activated as well, such as the panel's own; the dialog class
    // singles out the message box.
    if (lstrcmpW(cls, L"#32770") != 0)
        return TRUE;
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    shown->title = reinterpret_cast<const char16_t*>(text);
    // The buffer is used again here, which is why the title has already been copied out of it.
    GetDlgItemTextW(hwnd, 0xFFFF, text, 256);
    shown->text = reinterpret_cast<const char16_t*>(text);
    EnumChildWindows(hwnd, FindStopIcon, 0);
    ++shown->seen;
    // Posted and not sent, so the box closes from its own message loop after this callback has
    // returned. Without the answer the modal call would never come back to the test.
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

// A box is read once it has become active and its modal loop runs, and
// answered with OK.
HWND activated = nullptr;
// Runs from the box's own modal loop, which dispatches timer messages. A timer repeats until it is
// killed, so that comes first and the box is read once per activation.
void CALLBACK ReadActivated(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    if (shown != nullptr && activated != nullptr)
        ReadBox(activated, 0);
}
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE && shown != nullptr) {
        // The hook is told before the window becomes active, so the handle is only noted here and
        // read 10 ms later.
        activated = reinterpret_cast<HWND>(wParam);
        // A timer without a window ignores the id passed in and gets one from the system;
        // ReadActivated receives that id and needs it to stop the timer.
        SetTimer(nullptr, 0, 10, ReadActivated);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Panel, TheBoxesAreModalWithTheProgramsTitleAndTheirIcon)
{
    struct Case
    {
        const char* what;
        std::uint16_t boards;
        std::function<void(Panel&)> operate;
        const char16_t* text;
        bool stopIcon;
    };
    const Case cases[] = {
        {"a notice at start-up", 0, [](Panel&) {}, u"Card Not Found!!", false},
        {"the conversion error", 1,
         [](Panel& p) {
             p.TypeOver(p.form->eSelect, "1x"); // "x1" would be hexadecimal
             p.Click(p.form->Button1);
         },
         u"'1x' is not a valid integer value.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Takes away the recording hook, so that a real box comes up instead of an entry in boxes.
        vcl::SetMessageBoxHook({});
        ShownBox box;
        shown = &box;
        // Has to be in place before Launch: the first row's notice comes up during start-up and is
        // answered only through this hook.
        HHOOK hook = SetWindowsHookExW(WH_CBT, WatchBoxes, nullptr, GetCurrentThreadId());
        fake::Driver().boards = c.boards;
        Launch();
        c.operate(*this);
        EXPECT_TRUE(WaitFor([&] { return box.seen > 0; }));
        // The hook goes first and the pointer after it, while box, which is local to the loop
        // body, still exists.
        UnhookWindowsHookEx(hook);
        shown = nullptr;
        EXPECT_EQ(box.text, c.text);
        // The executable's name cut at its dot, lower case after the first.
        EXPECT_EQ(box.title, u"test_panel");
        EXPECT_EQ(box.stopIcon, c.stopIcon);
        EXPECT_EQ(box.seen, 1);
        TearDown();
    }
}

// --- Close ----------------------------------------------------------------

TEST_F(Panel, ClosingWhilePollingStopsTheTimerThenClosesOnceAndNothingFollows)
{
    Launch();
    Click(form->Button1);
    ASSERT_TRUE(NextTick());
    // The window's own close, while Exit is locked; and a click queued
    // behind it.
    PostMessageW(Window(), WM_CLOSE, 0, 0);
    // The second close is there to be ignored: the driver must still be closed once.
    PostMessageW(Window(), WM_CLOSE, 0, 0);
    PostMessageW(W(form->Button1), BM_CLICK, 0, 0);
    // Handles the queued messages and goes on long enough for several poll periods, so a timer
    // left running would show up as a call after the close.
    vcl::win32::ProcessMessagesUntil({}, 350);
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(IsWindowVisible(Window()));
    const Calls calls = fake::Calls();
    ASSERT_FALSE(calls.empty());
    // The close being the last call proves that neither the timer nor the queued click reached the
    // driver afterwards.
    EXPECT_EQ(calls.back(), fake::Close());
    EXPECT_EQ(fake::CallsTo(Entry::DriverClose).size(), 1u);
    // The two sends are those of the start, so the queued click on Button1 started nothing either.
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard).size(), 2u) << "nothing is written at the close";
}

TEST_F(Panel, ExitClosesTheIdlePanel)
{
    Launch();
    Click(form->Button2);
    EXPECT_TRUE(form->Closed());
    // The exact list shows that a panel that was never started neither sends nor receives before
    // it closes.
    EXPECT_EQ(fake::Calls(), (Calls{fake::Init(), fake::Close()}));
}

} // namespace
