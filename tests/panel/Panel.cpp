// The operator's parts that are the same on both ports: the fixture's
// set-up, the panel's state as the shared controls report it, and the
// operations made of simpler ones.
#include "panel/Panel.h"

#include "vcl/SysUtils.h"

namespace behaviour {

void Panel::SetUp()
{
    fake::Reset();
    ResetPanelState();
    boxes.clear();
    vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) { boxes.push_back(box); });
}

void Panel::TearDown()
{
    // Undoes Launch in reverse, so the port stops while the form still exists; without a Launch,
    // form is null and the delete does nothing.
    StopPort();
    delete form;
    form = nullptr;
    Form1 = nullptr;
    // The hook captured this fixture, so it must go before the fixture is destroyed.
    vcl::SetMessageBoxHook({});
    fake::Reset();
}

TForm1* Panel::Launch()
{
    vcl::Application->CreateForm(Form1);
    form = Form1;
    StartPort();
    return form;
}

void Panel::TypeOver(const std::string& name, const std::string& text)
{
    ClickText(name);
    SelectAllText();
    // Typing nothing would leave the selected text in place.
    if (text.empty())
        Press(Key::Backspace);
    else
        Type(text);
}

void Panel::Enter(const std::string& name, const std::string& text)
{
    TypeOver(name, text);
    EXPECT_EQ(Text(name), text) << name;
}

void Panel::ArrowTo(const std::string& name, const std::string& entry)
{
    ClickText(name);
    const int row = EntryIndex(name, entry);
    ASSERT_GE(row, 0) << name << " has no entry " << entry;
    // No selection (-1) counts as above every row, so Down comes first; the 64-step limit ends the
    // loop if the keys stop moving the selection.
    for (int steps = 0; Selected(name) != row && steps < 64; ++steps)
        Press(Selected(name) < row ? Key::Down : Key::Up);
    EXPECT_EQ(Text(name), entry) << name;
}

vcl::TShape* Panel::Indicator(int n) const
{
    // Two hex digits: n = 10 looks up spIn0A.
    return Find<vcl::TShape>("spIn" + vcl::IntToHex(std::uint32_t(n), 2).ToUtf8());
}

std::uint16_t Panel::Ticked() const
{
    std::uint16_t word = 0;
    for (int k = 1; k <= 16; ++k) {
        // Boxes 1 and 16 alone give 0x8001.
        if (Box(k)->Checked())
            word |= std::uint16_t(1u << (k - 1));
    }
    return word;
}

Colours Panel::Shown() const
{
    Colours colours{};
    for (int n = 0; n < 16; ++n) {
        const vcl::TShape* shape = Indicator(n);
        // Find has already recorded the failure for a missing shape; white just avoids a null
        // dereference.
        colours[n] = shape ? shape->BrushColor() : vcl::clWhite;
    }
    return colours;
}

} // namespace behaviour
