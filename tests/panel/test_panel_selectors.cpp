// The address selectors, on both ports. ePort and eSA take their number when
// an entry of their list becomes the selected one; eRA on every change of its
// text. Each is operated as the operator does it: the mouse on the open
// list, the arrow keys on the closed box, or typing over the text.
#include "panel/Panel.h"

#include <vector>

using fake::Entry;

namespace behaviour {
namespace {

enum class How { Mouse, Keys, Typed };

const char* Name(How how)
{
    switch (how) {
    case How::Mouse:
        return "mouse";
    case How::Keys:
        return "keys";
    case How::Typed:
        return "typed";
    }
    return "?";
}

/// Port, send address and receive address as the driver gets them.
struct Addresses
{
    uint16_t port, sa, ra;
    bool operator==(const Addresses&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Addresses& a)
    {
        return out << "port " << a.port << ", SA " << a.sa << ", RA " << a.ra;
    }
};

class SelectorsTest : public Panel
{
protected:
    void Operate(const char* combo, How how, const std::string& text)
    {
        switch (how) {
        case How::Mouse:
            ChooseFromList(combo, text);
            break;
        case How::Keys:
            ArrowTo(combo, text);
            break;
        case How::Typed:
            TypeOver(combo, text);
            break;
        }
    }

    /// Starts, lets one tick poll, stops: the addresses the panel used, so
    /// that the sends show the selection as it stood.
    Addresses Used()
    {
        fake::Reset();
        const std::string focused = Focused();
        std::string focusAtSend;
        fake::SetOnCall([&](const fake::Call& call) {
            if (call.entry == Entry::SendSABoard && focusAtSend.empty())
                focusAtSend = Focused();
        });
        PressKeepingFocus("Button1");
        EXPECT_EQ(Text("Button1"), "Stop");
        EXPECT_TRUE(NextTick());
        PressKeepingFocus("Button1");
        fake::SetOnCall(nullptr);
        // Only where the port's press keeps the focus; a press that takes it
        // costs nothing, as the selectors take no number on losing the focus
        // (TypedTextThatIsNoEntryIsShownButNotUsed tabs away).
        if (PressKeepsFocus()) {
            EXPECT_EQ(focusAtSend, focused) << "the press moved the focus";
        }
        const auto sends = Sends();
        const auto receives = fake::CallsTo(Entry::ReceiveRABoard);
        if (sends.empty() || receives.empty())
            return {};
        EXPECT_EQ(receives.front().port, sends.front().port);
        return {sends.front().port, sends.front().address, receives.front().address};
    }
};

TEST_F(SelectorsTest, StartUpTakesTheDesignAddresses)
{
    Launch();
    // Each starts with the entry its text names selected, so that the arrow
    // keys step on from there: on Qt's combo box as set up, on Windows' as
    // the port selects it (a native one starts with none).
    for (const char* name : {"ePort", "eSA", "eRA"}) {
        EXPECT_GE(Selected(name), 0) << name;
        EXPECT_EQ(Selected(name), EntryIndex(name, Text(name))) << name;
    }
    EXPECT_EQ(Used(), (Addresses{0, 0, 8}));
}

struct EntryCase
{
    const char* combo;
    How how;
    const char* entry;
    Addresses used;
    const char* before = nullptr; // chosen with the mouse first
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << c.combo << " " << Name(c.how) << " '" << c.entry << "'";
    if (c.before)
        *out << " after '" << c.before << "'";
}

class EntryTest : public SelectorsTest, public testing::WithParamInterface<EntryCase>
{
};

TEST_P(EntryTest, PortAndSendAddressTakeAChosenOrTypedEntry)
{
    const EntryCase& c = GetParam();
    Launch();
    if (c.before)
        ChooseFromList(c.combo, c.before);
    Operate(c.combo, c.how, c.entry);
    EXPECT_EQ(Text(c.combo), c.entry);
    EXPECT_EQ(Used(), c.used);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, EntryTest,
                         testing::Values(EntryCase{"ePort", How::Mouse, "1", {1, 0, 8}},
                                         EntryCase{"ePort", How::Keys, "1", {1, 0, 8}},
                                         EntryCase{"ePort", How::Typed, "1", {1, 0, 8}},
                                         EntryCase{"eSA", How::Mouse, "6", {0, 6, 8}},
                                         EntryCase{"eSA", How::Keys, "2", {0, 2, 8}},
                                         EntryCase{"eSA", How::Keys, "3", {0, 3, 8}},
                                         EntryCase{"eSA", How::Typed, "3", {0, 3, 8}},
                                         EntryCase{"eSA", How::Typed, "7", {0, 7, 8}},
                                         // The first entry typed back.
                                         EntryCase{"ePort", How::Typed, "0", {0, 0, 8}, "1"},
                                         EntryCase{"eSA", How::Typed, "0", {0, 0, 8}, "6"}));

TEST_F(SelectorsTest, TypedTextThatIsNoEntryIsShownButNotUsed)
{
    Launch();
    ChooseFromList("ePort", "1");
    ChooseFromList("eSA", "6");
    // A number that is no entry, numbers the conversion would take, text it
    // would reject, nothing: none selects an entry, so none is converted, not
    // on Enter and not when the focus leaves. Nor does Enter add it to the list.
    for (const char* text : {"5", "9", "x0", " 0", "+0", "abc", ""}) {
        SCOPED_TRACE(text);
        for (const char* name : {"ePort", "eSA"}) {
            if (EntryIndex(name, text) >= 0)
                continue; // "5" is an entry of eSA
            const int entries = EntryCount(name);
            TypeOver(name, text);
            EXPECT_EQ(Text(name), text) << name;
            Press(Key::Return);
            EXPECT_EQ(EntryCount(name), entries) << name;
            Press(Key::Tab);
            EXPECT_NE(Focused(), name);
            EXPECT_EQ(Text(name), text) << name;
        }
        EXPECT_EQ(Used(), (Addresses{1, 6, 8}));
        EXPECT_TRUE(boxes.empty());
    }
}

struct ChangeCase
{
    How how;
    const char* text;  // chosen or typed
    const char* shown; // after the completion
    uint16_t ra;
    std::vector<const char*> rejected; // each change that the conversion refused
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << Name(c.how) << " '" << c.text << "'";
}

class ChangeTest : public SelectorsTest, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangeTest, ReceiveAddressTakesEveryChangeOfItsText)
{
    const ChangeCase& c = GetParam();
    Launch();
    Operate("eRA", c.how, c.text);
    EXPECT_EQ(Text("eRA"), c.shown);
    std::vector<vcl::MessageBoxRequest> expected;
    for (const char* text : c.rejected)
        expected.push_back(ConversionError(text));
    EXPECT_EQ(boxes, expected);
    // The panel stays idle and starts as ever, with the last good number.
    EXPECT_EQ(Text("Button1"), "Active");
    EXPECT_EQ(Used(), (Addresses{0, 0, c.ra}));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest,
                         testing::Values(ChangeCase{How::Mouse, "12", "12", 12, {}},
                                         ChangeCase{How::Keys, "9", "9", 9, {}},
                                         ChangeCase{How::Typed, "20", "20", 20, {}},
                                         // The completion makes "10" of a typed "1"; typing on
                                         // replaces the completed part.
                                         ChangeCase{How::Typed, "1", "10", 10, {}},
                                         ChangeCase{How::Typed, "13", "13", 13, {}},
                                         // "$" is converted on the way to "$A".
                                         ChangeCase{How::Typed, "$A", "$A", 10, {"$"}},
                                         ChangeCase{How::Typed, "20 ", "20 ", 20, {"20 "}},
                                         ChangeCase{How::Typed, "", "", 8, {""}},
                                         ChangeCase{
                                             How::Typed, "abc", "abc", 8, {"a", "ab", "abc"}}));

// Backspace takes back the completed part and leaves what was typed: it
// does not complete again, though the text is still the start of an entry.
TEST_F(SelectorsTest, BackspaceAfterACompletionKeepsWhatWasTyped)
{
    Launch();
    TypeOver("eRA", "1");
    ASSERT_EQ(Text("eRA"), "10");
    Press(Key::Backspace);
    EXPECT_EQ(Text("eRA"), "1");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Used(), (Addresses{0, 0, 1}));
}

TEST_F(SelectorsTest, ReceiveAddressKeepsItsNumberThroughARejectedText)
{
    for (How how : {How::Mouse, How::Typed}) {
        SCOPED_TRACE(Name(how));
        SetUp();
        Launch();
        Operate("eRA", how, "14");
        ASSERT_TRUE(boxes.empty());
        TypeOver("eRA", "");
        EXPECT_EQ(boxes, std::vector{ConversionError("")});
        EXPECT_EQ(RANo, 14);
        EXPECT_EQ(Used(), (Addresses{0, 0, 14}));
        ArrowTo("eRA", "15");
        EXPECT_EQ(Used(), (Addresses{0, 0, 15}));
        TearDown();
    }
}

} // namespace
} // namespace behaviour
