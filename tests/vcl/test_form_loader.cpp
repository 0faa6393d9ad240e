// The shared form loader: what it refuses in a description, and the rules
// every event it wires runs under, whichever port is behind it - by handler
// name, under the guard that shows an exception, never once the form closed.
#include "support/Messages.h"
#include "vcl/FormLoader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/Native.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vcl::ComponentClass;
using vcl::ComponentDescription;
using vcl::FormDescription;
using vcl::TObject;

/// A form with one published notify method, Clicked, and one close method.
class Probe : public vcl::TForm
{
public:
    // Descriptions name handlers as text, so a method can be wired only under the name published
    // here. The two have different signatures, which lets a test name a method that exists but
    // does not fit the event.
    Probe()
    {
        Publish(u"Clicked", &Probe::Clicked);
        Publish(u"Closing", &Probe::Closing);
    }
    // The sender is recorded before the throw, so a call that fails still counts.
    void Clicked(TObject* sender)
    {
        senders.push_back(sender);
        if (fail)
            throw vcl::Exception(u"handler failed");
    }
    void Closing(TObject*, vcl::TCloseAction&) {}

    std::vector<TObject*> senders;
    bool fail = false;
};

// A valid button by default, wired to Clicked and placed on the form itself; each refusal test
// then spoils one field of it.
ComponentDescription Button(const char16_t* name, const char16_t* parent = u"Probe")
{
    return {.name = name,
            .cls = ComponentClass::Button,
            .parent = parent,
            .bounds = {8, 8, 80, 24},
            .caption = u"Press",
            .tabOrder = 0,
            .events = {{u"OnClick", u"Clicked"}}};
}

// Every description built here also wires OnClose to Closing, so Probe has to publish that name
// even for tests that never close the form.
FormDescription Form(std::vector<ComponentDescription> components)
{
    return {.name = u"Probe",
            .caption = u"Probe",
            .frame = {0, 0, 200, 100},
            .clientSize = {200, 100},
            .events = {{u"OnClose", u"Closing"}},
            .components = std::move(components)};
}

class FormLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) { boxes.push_back(box); });
    }
    // The hook captures this fixture, so it must be removed before the fixture is destroyed, or a
    // later message box would call into a dead object.
    void TearDown() override { vcl::SetMessageBoxHook({}); }

    // Goes through the native widget with a real press and release, so the port's own click path
    // is tested as well as the wiring.
    static void Click(vcl::TControl* control)
    {
        QWidget* widget = vcl::qt::WidgetOf(control);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::vector<vcl::MessageBoxRequest> boxes;
};

TEST_F(FormLoaderTest, RefusesADescriptionTheFormCannotSatisfy)
{
    ComponentDescription unknownHandler = Button(u"B");
    unknownHandler.events = {{u"OnClick", u"Missing"}};
    ComponentDescription unknownEvent = Button(u"B");
    unknownEvent.events = {{u"OnChange", u"Clicked"}};
    // Closing is published, so the lookup by name succeeds and the refusal has to come from its
    // signature.
    ComponentDescription closeAsClick = Button(u"B");
    closeAsClick.events = {{u"OnClick", u"Closing"}};
    ComponentDescription label{
        .name = u"L", .cls = ComponentClass::Label, .parent = u"Probe", .focusControl = u"Nowhere"};
    const struct
    {
        const char* what;
        FormDescription description;
        std::string message;
    } cases[] = {
        {"unknown parent", Form({Button(u"B", u"Group")}), "Probe: unknown parent Group of B"},
        {"unknown handler", Form({unknownHandler}), "Probe: no published method Missing"},
        {"event the class lacks", Form({unknownEvent}), "Probe: cannot wire OnChange of B"},
        {"close method as a click", Form({closeAsClick}), "Probe: Closing is not a notify event"},
        {"unknown focus control", Form({label}), "Probe: no control Nowhere for label L"},
    };
    for (const auto& c : cases) {
        // A new form for each case, so that nothing a refused load left behind can affect the
        // next.
        Probe form;
        try {
            vcl::LoadForm(form, c.description);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const std::logic_error& e) {
            // The whole text is compared, since the message is what tells which part of the
            // description is at fault.
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
}

TEST_F(FormLoaderTest, AClickRunsTheNamedHandlerUnderTheGuardUntilTheFormCloses)
{
    Probe form;
    vcl::LoadForm(form, Form({Button(u"B")}));
    // The name is "B" in the description; the lookup ignores case. As throws if the component is
    // missing or is no button, so the pointer is usable below.
    auto* button = vcl::As<vcl::TButton>(form.FindComponent(u"b"));
    form.Show();
    // The click is aimed at the widget's centre, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(vcl::qt::WidgetOf(&form)));

    Click(button);
    EXPECT_EQ(form.senders, std::vector<TObject*>{button});

    // The handler's exception is the error box, and goes no further.
    form.fail = true;
    // The exception's text has no full stop, but the box shows "handler failed." with one. The
    // sender count reaches 2 because the handler ran before it threw.
    Click(button);
    EXPECT_EQ(boxes, std::vector{ErrorBox(u"handler failed."_qs)});
    EXPECT_EQ(form.senders.size(), 2u);

    // Closed once; after that no event reaches a handler.
    form.fail = false;
    form.Close();
    EXPECT_TRUE(form.Closed());
    // DoClick is called directly, because a closed form's button can't be relied on to take a
    // mouse click. The count staying at 2 shows that the wired event itself stops the call.
    button->DoClick();
    EXPECT_EQ(form.senders.size(), 2u);
}

} // namespace
