// Start-up and shut-down against the recording fake driver, on both ports:
// what the panel shows for each answer of the driver's open, and that
// closing the window in any way closes the driver exactly once, after the
// timer has stopped.
#include "panel/Panel.h"
#include "panel/Starts.h"
#include "vcl/ComboBox.h"
#include "vcl/FormDescription.h"
#include "vcl/SysUtils.h"
#include "vcl/Timer.h"
#include "window/Form1.h"

#include <algorithm>
#include <optional>
#include <tuple>

using fake::Entry;

namespace behaviour {
namespace {

class StartupTest : public Panel, public ::testing::WithParamInterface<StartCase>
{
protected:
    void SetUp() override
    {
        Panel::SetUp();
        OpenAs(GetParam());
        // Whether the window had appeared when each box came up.
        vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) {
            boxes.push_back(box);
            visibleAtBox.push_back(Form1 != nullptr && Form1->Visible());
        });
    }

    std::vector<vcl::MessageBoxRequest> ExpectedBoxes() const
    {
        if (GetParam().message == nullptr)
            return {};
        return {Notice(GetParam().message)};
    }

    std::vector<bool> visibleAtBox;
};

TEST_P(StartupTest, ShowsWhatTheDriversOpenReported)
{
    const StartCase& c = GetParam();
    Launch();

    EXPECT_EQ(fake::Calls(), std::vector{fake::Init()});
    EXPECT_EQ(boxes, ExpectedBoxes());
    EXPECT_FALSE(vcl::MessageTitle().IsEmpty());
    EXPECT_EQ(visibleAtBox, std::vector<bool>(boxes.size(), false))
        << "a box came up after the window had appeared";

    EXPECT_EQ(Text("eTotal"), c.total);
    EXPECT_FALSE(Enabled("eTotal"));
    EXPECT_EQ(Text("Button1"), "Active");
    EXPECT_EQ(Enabled("Button1"), c.ready);
    EXPECT_EQ(form->Button1->Enabled(), c.ready);
    EXPECT_EQ(PortNo, 0);
    EXPECT_EQ(SANo, 0);
    EXPECT_EQ(RANo, c.ready ? 8 : 0);
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(DOData, 0);

    // Idle either way: outputs locked, timer off, Exit and the selectors usable.
    EXPECT_FALSE(Enabled("GroupBox1"));
    EXPECT_FALSE(Enabled("CheckBox1"));
    EXPECT_FALSE(form->Timer1->Enabled());
    for (const char* usable : {"Button2", "eSelect", "ePort", "eSA", "eRA"})
        EXPECT_TRUE(Enabled(usable)) << usable;
}

TEST_P(StartupTest, OutputBoxesCannotBeClickedRightAfterStart)
{
    Launch();
    for (int k = 1; k <= 16; ++k) {
        Click(k);
        EXPECT_FALSE(Box(k)->Checked()) << k;
    }
    EXPECT_EQ(fake::Calls(), std::vector{fake::Init()});
    EXPECT_EQ(DOData, 0);
}

INSTANTIATE_TEST_SUITE_P(Open, StartupTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return NameOf(info.param); });

// --- Shut-down -------------------------------------------------------------

enum class CloseBy { FormClose, WindowSystemClose, ExitClicked };

std::string NameOf(CloseBy by)
{
    switch (by) {
    case CloseBy::FormClose:
        return "FormClose";
    case CloseBy::WindowSystemClose:
        return "WindowSystemClose";
    case CloseBy::ExitClicked:
        return "ExitClicked";
    }
    return "?";
}

class ShutdownTest : public Panel
{
protected:
    void RequestClose(CloseBy by)
    {
        switch (by) {
        case CloseBy::FormClose:
            form->Close();
            break;
        case CloseBy::WindowSystemClose:
            CloseFromWindowSystem();
            break;
        case CloseBy::ExitClicked:
            Click("Button2");
            break;
        }
    }

    /// Watches the driver's close: Timer1's state at that moment.
    void WatchDriverClose()
    {
        fake::SetOnCall([this](const fake::Call& call) {
            if (call.entry == Entry::DriverClose)
                timerOnAtDriverClose = form->Timer1->Enabled();
        });
    }

    std::optional<bool> timerOnAtDriverClose;
};

class CloseAfterStartTest : public ShutdownTest,
                            public ::testing::WithParamInterface<std::tuple<StartCase, CloseBy>>
{
};

TEST_P(CloseAfterStartTest, ClosesTheDriverOnceAndWritesNothing)
{
    const auto& [start, by] = GetParam();
    OpenAs(start);
    Launch();
    WatchDriverClose();

    RequestClose(by);
    EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Visible());
    EXPECT_EQ(timerOnAtDriverClose, false);

    // Later requests do not close the driver again: the ways above, a close
    // delivered to the form's window itself, and a close after the window
    // was shown again.
    form->Close();
    CloseFromWindowSystem();
    DeliverClose();
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));
    RequestClose(by);
    EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
}

INSTANTIATE_TEST_SUITE_P(Open, CloseAfterStartTest,
                         ::testing::Combine(::testing::ValuesIn(kStarts),
                                            ::testing::Values(CloseBy::FormClose,
                                                              CloseBy::WindowSystemClose,
                                                              CloseBy::ExitClicked)),
                         [](const auto& info) {
                             return NameOf(std::get<0>(info.param)) + "_" +
                                    NameOf(std::get<1>(info.param));
                         });

// While polling, Exit is locked but the window's own close still works: the
// timer is off before the driver closes, and the outputs stay as last sent.
class CloseWhilePollingTest : public ShutdownTest, public ::testing::WithParamInterface<CloseBy>
{
};

TEST_P(CloseWhilePollingTest, StopsTheTimerBeforeClosingTheDriver)
{
    Launch();
    Click("Button1");
    ASSERT_TRUE(form->Timer1->Enabled());
    Click(3);
    ASSERT_EQ(Sends().back(), fake::Send(0, 0, 0, 0x0004));
    ASSERT_TRUE(NextTick());
    WatchDriverClose();

    std::vector<fake::Call> expected = fake::Calls();
    expected.push_back(fake::Close());
    RequestClose(GetParam());
    EXPECT_EQ(fake::Calls(), expected);
    EXPECT_EQ(timerOnAtDriverClose, false);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(Visible());
}

INSTANTIATE_TEST_SUITE_P(Polling, CloseWhilePollingTest,
                         ::testing::Values(CloseBy::FormClose, CloseBy::WindowSystemClose),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(ShutdownTest, ExitIsLockedWhilePolling)
{
    Launch();
    Click("Button1");
    ASSERT_EQ(Text("Button1"), "Stop");
    Click("Button2");
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
}

// --- The form as built ---------------------------------------------------
// What the shared form code makes of the window's description, whatever the
// port: the components, their order, tags, shapes, states and lists, the
// lookup by name. Where each sits and how it looks is the port's (panel/qt/
// test_form_layout.cpp, vcl/win32/test_look.cpp).

std::string Hex2(int n)
{
    return vcl::IntToHex(std::uint32_t(n), 2).ToUtf8();
}

// The names in creation order, written out from the window's own rules: the
// check boxes after the two upper headings, each shadow before its indicator,
// the lower headings after the indicators.
std::vector<std::string> ExpectedCreationOrder()
{
    std::vector<std::string> names{"Button1", "Button2", "GroupBox1", "Label3", "Label4"};
    for (int k = 1; k <= 16; ++k)
        names.push_back("CheckBox" + std::to_string(k));
    names.push_back("GroupBox2");
    for (int t = 0; t < 16; ++t) {
        names.push_back("Shape" + std::to_string(2 * t + 1));
        names.push_back("spIn" + Hex2(t));
    }
    for (const char* name : {"Label5", "Label6", "GroupBox4", "Label1", "Label8", "Port", "Label7",
                             "Label2", "eTotal", "eSelect", "ePort", "eSA", "eRA", "Timer1"})
        names.push_back(name);
    return names;
}

using FormTest = Panel;

TEST_F(FormTest, ComponentsAreCreatedInOrder)
{
    Launch();
    std::vector<std::string> created;
    for (vcl::TComponent* component : form->Components())
        created.push_back(component->Name().ToUtf8());
    EXPECT_EQ(created, ExpectedCreationOrder());
}

// Bit t's output box and indicator carry t as their Tag; the shadows carry
// none, and only the odd numbers of their series exist.
TEST_F(FormTest, RepeatedComponentsCarryTheirBit)
{
    Launch();
    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Box(t + 1)->Tag, t);
        EXPECT_EQ(Indicator(t)->Tag, t);
        EXPECT_EQ(Indicator(t)->Shape(), vcl::TShapeType::stCircle);
        auto* shadow = Find<vcl::TShape>("Shape" + std::to_string(2 * t + 1));
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->Tag, 0);
        EXPECT_EQ(shadow->Shape(), vcl::TShapeType::stCircle);
        EXPECT_EQ(form->FindComponent(u"Shape" + vcl::IntToStr(2 * t + 2)), nullptr);
    }
}

TEST_F(FormTest, StatesAreTheDesignValuesAfterStartUp)
{
    Launch();
    EXPECT_EQ(form->Caption(), vcl::String(u"DI / DO Demo "));
    for (int k = 1; k <= 16; ++k) {
        EXPECT_FALSE(Box(k)->Checked()) << k;
        EXPECT_FALSE(Box(k)->Enabled()) << k;
    }
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(Indicator(t)->BrushColor(), vcl::clBlack) << t;
        EXPECT_EQ(Find<vcl::TShape>("Shape" + std::to_string(2 * t + 1))->BrushColor(), vcl::clGray)
            << t;
    }
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(form->Timer1->Interval(), 100);
    for (const char* name : {"GroupBox2", "GroupBox4"})
        EXPECT_TRUE(Enabled(name)) << name;

    const std::pair<const char*, std::vector<std::string>> lists[] = {
        {"ePort", {"0", "1"}},
        {"eSA", {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {"eRA", {"8", "9", "10", "11", "12", "13", "14", "15"}},
    };
    for (const auto& [name, entries] : lists) {
        SCOPED_TRACE(name);
        EXPECT_EQ(EntryCount(name), int(entries.size()));
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(EntryIndex(name, entries[i]), int(i)) << entries[i];
    }
}

/// The charset the form's description gives the named component (nullptr:
/// the form): its own font's, or else its parent's, up to the form's.
vcl::TFontCharset DescribedCharset(const char* name)
{
    const vcl::FormDescription& form = window::Form1Description();
    vcl::String wanted = name ? vcl::String::FromUtf8(name) : form.name;
    for (;;) {
        const auto component =
            std::find_if(form.components.begin(), form.components.end(),
                         [&](const vcl::ComponentDescription& c) { return c.name == wanted; });
        if (component == form.components.end())
            return form.font.charset;
        if (component->font)
            return component->font->charset;
        wanted = component->parent;
    }
}

TEST(FormDescription, FontsHaveTheirCharset)
{
    const std::pair<const char*, vcl::TFontCharset> cases[] = {
        {nullptr, vcl::TFontCharset::Default},     {"Button1", vcl::TFontCharset::Ansi},
        {"Button2", vcl::TFontCharset::Ansi},      {"Label3", vcl::TFontCharset::Ansi},
        {"Label4", vcl::TFontCharset::Ansi},       {"Label5", vcl::TFontCharset::Ansi},
        {"Label6", vcl::TFontCharset::Ansi},       {"Label1", vcl::TFontCharset::Ansi},
        {"Label8", vcl::TFontCharset::Ansi},       {"Port", vcl::TFontCharset::Default},
        {"Label7", vcl::TFontCharset::Default},    {"Label2", vcl::TFontCharset::Default},
        {"GroupBox1", vcl::TFontCharset::Default}, {"CheckBox1", vcl::TFontCharset::Default},
        {"eSelect", vcl::TFontCharset::Default},   {"eRA", vcl::TFontCharset::Default},
    };
    for (const auto& [name, charset] : cases)
        EXPECT_EQ(DescribedCharset(name), charset) << (name ? name : "the form");
}

TEST_F(FormTest, FindComponentIgnoresLetterCase)
{
    Launch();
    // Found (the exact name expected), or nullptr: found nothing. The form is
    // not one of its own components.
    const std::pair<const char*, const char*> cases[] = {
        {"spin0a", "spIn0A"}, {"SPIN0A", "spIn0A"}, {"spIn0A", "spIn0A"},
        {"spin00", "spIn00"}, {"SPIN0F", "spIn0F"}, {"button1", "Button1"},
        {"ETOTAL", "eTotal"}, {"timer1", "Timer1"}, {"shape31", "Shape31"},
        {"port", "Port"},     {"form1", nullptr},   {"spIn10", nullptr},
        {"spIn0G", nullptr},  {"spIn0", nullptr},   {"CheckBox17", nullptr},
        {"", nullptr},
    };
    for (const auto& [lookup, found] : cases) {
        vcl::TComponent* component = form->FindComponent(vcl::String::FromUtf8(lookup));
        if (found == nullptr) {
            EXPECT_EQ(component, nullptr) << lookup;
        } else {
            ASSERT_NE(component, nullptr) << lookup;
            EXPECT_EQ(component->Name(), vcl::String::FromUtf8(found)) << lookup;
        }
    }
}

// The description alone (no OnCreate) calls no driver and still has the
// caption that start-up replaces.
TEST(FormConstruction, BuildingTheFormCallsNoDriver)
{
    fake::Reset();
    {
        TForm1 built;
        EXPECT_TRUE(fake::Calls().empty());
        EXPECT_EQ(built.Button1->Caption(), vcl::String(u"Button1"));
        EXPECT_TRUE(built.Button1->Enabled());
        EXPECT_EQ(built.Components().size(), std::size_t(68));
    }
    fake::Reset();
}

} // namespace
} // namespace behaviour
