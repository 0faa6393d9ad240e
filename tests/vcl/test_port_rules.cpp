// The platform layer's rules, written once in the shared code, against a
// recording port: peers that log each primitive the shared code asks of
// them. Each rule runs with the traits of a toolkit that follows it itself
// and of one that does not (vcl/PortTraits.h).
#include "vcl/Port.h"
#include "vcl/PortTraits.h"
#include "vcl/Shape.h"
#include "vcl/ShapeGeometry.h"
#include "vcl/StdCtrls.h"
#include "vcl/generic/Completion.h"
#include "vcl/generic/EtchedFrame.h"
#include "vcl/generic/ScheduledTimer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A native control that only records what it is told.
class RecordingPeer : public vcl::ControlPeer
{
public:
    RecordingPeer(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void SetEnabled(bool enabled) override
    {
        log_.push_back(name_ + (enabled ? " enable" : " disable"));
    }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override
    {
        checked_ = checked && !gone;
        log_.push_back(name_ + (checked ? " check" : " uncheck"));
    }
    void Invalidate() override { log_.push_back(name_ + " repaint"); }
    void Announce(bool checked, bool description) override
    {
        log_.push_back(name_ + (checked ? " checked" : "") + (description ? " described" : ""));
    }
    bool gone = false; // the toolkit destroyed the native control

private:
    std::string name_;
    Log& log_;
    bool checked_ = false;
};

constexpr vcl::PortTraits kNative{true, true, true, true};
constexpr vcl::PortTraits kGeneric{false, false, false, false};

template <class T> std::unique_ptr<T> Make(const char* name, vcl::TControl* container, Log& log)
{
    auto control = std::make_unique<T>();
    control->Place(container, true);
    control->SetPeer(std::make_unique<RecordingPeer>(name, log));
    return control;
}

// A group (the form's part of it) holding an inner group, which holds a
// button and a heading label.
struct Groups
{
    Log log;
    std::unique_ptr<vcl::TGroupBox> outer = Make<vcl::TGroupBox>("outer", nullptr, log);
    std::unique_ptr<vcl::TGroupBox> inner = Make<vcl::TGroupBox>("inner", outer.get(), log);
    std::unique_ptr<vcl::TButton> button = Make<vcl::TButton>("button", inner.get(), log);
    std::unique_ptr<vcl::TLabel> label = Make<vcl::TLabel>("label", inner.get(), log);
};

TEST(PortRules, DisablingAGroupDisablesWhatItHoldsAndLabelsKeepTheirLook)
{
    const struct
    {
        const char* what;
        const vcl::PortTraits& traits;
        Log disabled;    // what disabling the outer group asks of the peers
        Log reenabled;   // and enabling it again
        Log buttonAlone; // enabling the button while its group is disabled
    } cases[] = {
        {"the toolkit disables through containers",
         kNative,
         {"outer disable"},
         {"outer enable"},
         {"button enable"}},
        {"the shared code does",
         kGeneric,
         {"outer disable", "inner disable", "button disable", "label enable"},
         {"outer enable", "inner enable", "button enable", "label enable"},
         {"button disable"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Groups g;
        g.outer->SetEnabled(false, c.traits);
        EXPECT_EQ(g.log, c.disabled);
        // As the user sees it, on every port.
        EXPECT_FALSE(g.inner->Enabled());
        EXPECT_FALSE(g.button->Enabled());
        EXPECT_FALSE(g.label->Enabled());
        EXPECT_FALSE(g.button->NativeEnabled(kGeneric));
        EXPECT_TRUE(g.label->NativeEnabled(kGeneric));

        g.log.clear();
        g.button->SetEnabled(false, c.traits);
        g.log.clear();
        g.outer->SetEnabled(true, c.traits);
        Log reenabled = c.reenabled;
        if (!c.traits.enabledThroughContainers)
            reenabled[2] = "button disable"; // its own state holds
        EXPECT_EQ(g.log, reenabled);
        EXPECT_TRUE(g.inner->Enabled());
        EXPECT_FALSE(g.button->Enabled());

        g.outer->SetEnabled(false, c.traits);
        g.log.clear();
        g.button->SetEnabled(true, c.traits);
        EXPECT_EQ(g.log, c.buttonAlone);
        EXPECT_FALSE(g.button->Enabled());
    }
}

TEST(PortRules, AControlOutlivesItsContainer)
{
    Groups g;
    g.outer.reset();
    g.log.clear();
    g.inner->SetEnabled(false, kGeneric);
    EXPECT_EQ(g.log, (Log{"inner disable", "button disable", "label enable"}));
    g.button.reset();
    g.log.clear();
    g.inner->SetEnabled(true, kGeneric);
    EXPECT_EQ(g.log, (Log{"inner enable", "label enable"}));
}

TEST(PortRules, ACheckBoxReportsEachFlipOnce)
{
    Log log;
    auto box = Make<vcl::TCheckBox>("box", nullptr, log);
    std::vector<bool> reported; // the state each report saw
    box->OnClick = [&](vcl::TObject*) { reported.push_back(box->Checked()); };
    for (bool state : {true, true, false, false, true})
        box->SetChecked(state);
    EXPECT_EQ(log, (Log{"box check", "box uncheck", "box check"}));
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true}));

    // A box whose native control is gone flips nothing, so reports nothing.
    box->SetChecked(false);
    static_cast<RecordingPeer*>(box->Peer())->gone = true;
    reported.clear();
    box->SetChecked(true);
    EXPECT_TRUE(reported.empty());
}

// The steady poll sets every indicator every tick: a screen reader hears
// only what it would hear differently.
TEST(PortRules, AShapeAnnouncesOnlyWhatAScreenReaderWouldHearDifferently)
{
    Log log;
    auto shape = Make<vcl::TShape>("led", nullptr, log);
    shape->SetAccessibleValues({{vcl::clRed, u"on", true},
                                {vcl::clYellow, u"on", true},
                                {vcl::clLime, u"off"},
                                {vcl::clGray, u"off"}});
    const struct
    {
        vcl::TColor colour;
        Log log;
    } steps[] = {
        {vcl::clRed, {"led repaint", "led checked described"}},
        {vcl::clRed, {}},
        {vcl::clYellow, {"led repaint"}},
        {vcl::clLime, {"led repaint", "led checked described"}},
        {vcl::clGray, {"led repaint"}},
        {vcl::clWhite, {"led repaint", "led described"}},
        {vcl::clRed, {"led repaint", "led checked described"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.colour));
        log.clear();
        shape->SetBrushColor(step.colour);
        EXPECT_EQ(log, step.log);
    }
}

TEST(PortRules, ACircleIsTheShorterSideCentredAtEveryResolution)
{
    using vcl::TRect;
    using vcl::TShapeType;
    const struct
    {
        int perInch;
        TRect bounds; // at 96 per inch
        TShapeType figure;
        TRect drawn; // in device pixels
        int outline;
    } cases[] = {
        {96, {10, 20, 21, 21}, TShapeType::stCircle, {10, 20, 21, 21}, 1},
        {96, {10, 20, 30, 21}, TShapeType::stCircle, {14, 20, 21, 21}, 1},
        {96, {10, 20, 21, 30}, TShapeType::stCircle, {10, 24, 21, 21}, 1},
        {96, {10, 20, 30, 21}, TShapeType::stRectangle, {10, 20, 30, 21}, 1},
        // 150 %: each edge scaled on its own, a half rounded up.
        {144, {11, 21, 21, 21}, TShapeType::stCircle, {17, 32, 31, 31}, 2},
        {144, {10, 20, 25, 21}, TShapeType::stCircle, {18, 30, 32, 32}, 2},
        {144, {11, 21, 22, 21}, TShapeType::stRectangle, {17, 32, 33, 31}, 2},
        {192, {10, 20, 21, 25}, TShapeType::stCircle, {20, 44, 42, 42}, 2},
        {192, {10, 20, 21, 25}, TShapeType::stRectangle, {20, 40, 42, 50}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.perInch) + " per inch, " + std::to_string(c.bounds.Width) +
                     " x " + std::to_string(c.bounds.Height));
        EXPECT_EQ(vcl::FigureRect(c.figure, vcl::ScaleBounds(c.bounds, c.perInch)), c.drawn);
        EXPECT_EQ(vcl::OutlineWidth(c.perInch), c.outline);
    }
    EXPECT_EQ(vcl::ScalePixels(-3, 144), -5);
    EXPECT_EQ(vcl::ScalePixels(1, 120), 1);
}

TEST(PortRules, TheEtchedEdgeIsOneDevicePixelAtAnyResolution)
{
    for (const double pixel : {1.0, 0.5}) {
        SCOPED_TRACE(pixel);
        const auto edge = vcl::generic::EtchedEdge(100, 60, 13, pixel);
        int highlights = 0;
        for (const auto& line : edge) {
            EXPECT_TRUE(line.width == pixel || line.height == pixel);
            EXPECT_GE(line.top, 6);
            EXPECT_LE(line.left + line.width, 100);
            EXPECT_LE(line.top + line.height, 60);
            highlights += line.highlight;
        }
        EXPECT_EQ(highlights, 4);
        // The outer top line is shadow, through the middle of the caption line.
        EXPECT_FALSE(edge[0].highlight);
        EXPECT_EQ(edge[0].top, 6);
        EXPECT_TRUE(edge[4].highlight);
        EXPECT_EQ(edge[4].top, 6 + pixel);
    }
    EXPECT_EQ(vcl::generic::CaptionRect(200, 13, 12), (vcl::TRect{12, 0, 176, 13}));
}

// A combo box's primitives: its text, list and selection, and a log of the
// events it reports and of what the completion shows.
class RecordingField : public vcl::generic::CompletionField
{
public:
    std::vector<vcl::String> items{u"8", u"9", u"10", u"11", u"12", u"Ab"};
    vcl::String text;
    Log log;

    vcl::String Text() const override { return text; }
    int Count() const override { return int(items.size()); }
    vcl::String Item(int index) const override { return items.at(std::size_t(index)); }
    void ShowCompleted(const vcl::String& shown, std::size_t typed) override
    {
        text = shown;
        log.push_back("show " + shown.ToUtf8() + " from " + std::to_string(typed));
    }
    void ShowChosen(const vcl::String& shown) override
    {
        text = shown;
        log.push_back("show " + shown.ToUtf8());
    }
    void SelectEntry(int index) override { log.push_back("select " + std::to_string(index)); }
    void ReportChange() override { log.push_back("OnChange " + text.ToUtf8()); }
    void ReportClick() override { log.push_back("OnClick"); }
};

TEST(PortRules, TypedTextCompletesToAnEntryAndReportsIt)
{
    const struct
    {
        const char* what;
        const char16_t* typed; // the text after the operator's change
        bool deleting;
        Log log;
    } cases[] = {
        {"completed to the first entry it begins",
         u"1",
         false,
         {"show 10 from 1", "OnChange 10", "select 2", "OnClick"}},
        {"an entry typed whole", u"12", false, {"OnChange 12", "select 4", "OnClick"}},
        {"past every entry", u"123", false, {"OnChange 123"}},
        {"a deletion completes nothing", u"1", true, {"OnChange 1"}},
        {"letter case ignored, the entry's own shown",
         u"a",
         false,
         {"show Ab from 1", "OnChange Ab", "select 5", "OnClick"}},
        {"an entry in another case selects none", u"AB", false, {"OnChange AB"}},
        {"emptied", u"", false, {"OnChange "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingField field;
        vcl::generic::Completion completion(field);
        field.text = c.typed;
        completion.Edited(c.deleting);
        EXPECT_EQ(field.log, c.log);
    }
}

TEST(PortRules, AChosenEntryIsShownThenReported)
{
    RecordingField field;
    vcl::generic::Completion completion(field);
    field.text = u"8";
    completion.Chosen(3);
    completion.Chosen(3);
    completion.Chosen(-1);
    EXPECT_EQ(field.log, (Log{"show 11", "OnChange 11", "OnClick", "OnClick"}));
}

// A tick source whose system timer rounds every elapse up to a whole number
// of `granule` ms, as a coarse system tick does, and delivers each tick
// `delays` ms after its time, in turn, as a busy window system does; its
// clock is the test's.
class FakeTicks : public vcl::generic::TickSource
{
public:
    explicit FakeTicks(double granule, std::vector<double> delays = {0})
        : granule_(granule), delays_(std::move(delays))
    {
    }
    double now = 0;
    double next = -1; // when it ticks next; -1 while disarmed
    int armings = 0;

    double NowMs() const override { return now; }
    bool Arm(unsigned elapse) override
    {
        ++armings;
        period_ = std::ceil(elapse / granule_) * granule_;
        next = now + period_;
        return true;
    }
    void Disarm() override { next = -1; }
    // Runs the clock to the next tick and ticks.
    void RunTick(vcl::generic::ScheduledTimer& timer)
    {
        const double due = next;
        now = due + delays_[ticks_++ % delays_.size()];
        next = due + period_;
        timer.Tick();
    }

private:
    double granule_;
    std::vector<double> delays_;
    std::size_t ticks_ = 0;
    double period_ = 0;
};

TEST(PortRules, TheTimerKeepsItsScheduleWhateverTheSourceRounds)
{
    const struct
    {
        const char* what;
        double granule;
        std::vector<double> delays;
        double bound;   // how far a period's end may stray from its due time
        int maxArmings; // the start and 200 periods
    } cases[] = {
        {"a source that keeps the interval", 1, {0}, 0.5, 1},
        // Each late delivery left alone: re-arming for it would cost a call
        // into the window system every tick or two.
        {"a source that keeps the interval, its ticks delivered late",
         1,
         {1, 3, 2, 1.5, 2.5},
         3,
         1},
        {"a source rounding to 15.625 ms", 15.625, {0}, 16, 201},
        {"a source rounding to 15.625 ms, its ticks delivered late", 15.625, {1, 3, 2}, 19, 201},
        {"a source rounding to 10 ms", 10, {0}, 11, 201},
        // One tick held up once: the schedule is caught up, then left alone.
        {"a source that keeps the interval, one tick 30 ms late", 1,
         [] {
             std::vector<double> d(200, 0);
             d[50] = 30;
             return d;
         }(),
         30, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTicks ticks(c.granule, c.delays);
        std::vector<double> ends;
        vcl::generic::ScheduledTimer timer(ticks, 10, 0x7FFFFFFF,
                                           [&] { ends.push_back(ticks.now); });
        ticks.now = 1000;
        timer.Start(100);
        for (int i = 0; i < 200; ++i)
            ticks.RunTick(timer);
        ASSERT_EQ(ends.size(), 200u);
        double worst = 0;
        for (std::size_t i = 0; i < ends.size(); ++i)
            worst = std::max(worst, std::abs(ends[i] - (1000 + 100.0 * double(i + 1))));
        EXPECT_LE(worst, c.bound);
        EXPECT_LE(ticks.armings, c.maxArmings);
        timer.Stop();
        EXPECT_EQ(ticks.next, -1);
        EXPECT_FALSE(timer.Active());
    }
}

TEST(PortRules, TheTimerSkipsPeriodsAHandlerMissed)
{
    FakeTicks ticks(1);
    int periods = 0;
    vcl::generic::ScheduledTimer timer(ticks, 10, 0x7FFFFFFF, [&] { ++periods; });
    timer.Start(100);
    ticks.RunTick(timer); // at 100
    ticks.now = 370;      // the handler ran long: 200 and 300 went by
    ticks.next = 370;
    ticks.RunTick(timer);
    EXPECT_EQ(periods, 2);
    ticks.RunTick(timer); // the next period's end is on the schedule again
    EXPECT_EQ(periods, 3);
    EXPECT_NEAR(ticks.now, 400, 30);
    // A tick after the stop runs nothing.
    timer.Stop();
    timer.Tick();
    EXPECT_EQ(periods, 3);
}

} // namespace
