// Starts the panel as diodemo does, on the simulated board set, ticks a few
// outputs with the mouse, waits until the loopback has lit the matching
// inputs and writes a picture of the window to the file given.
#include "panel/Unit1.h"
#include "support/Colours.h"
#include "support/Input.h"
#include "vcl/Dialogs.h"
#include "vcl/Graphics.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/Native.h"

#include <QImage>
#include <QTest>
#include <cstdio>

namespace {

// Outputs 2-5, 9, 11, 12 and 14: both rows, a run and some gaps.
constexpr std::uint16_t kOutputs = 0x5A3C;

QWidget* Window()
{
    return vcl::qt::WidgetOf(Form1);
}

QWidget* Find(const vcl::String& name)
{
    auto* widget = Window()->findChild<QWidget*>(vcl::qt::ToQString(name));
    if (widget == nullptr)
        throw std::runtime_error("no control " + name.ToUtf8());
    return widget;
}

bool InputsShow(std::uint16_t word)
{
    const Colours expected = ColoursOf(word);
    for (int n = 0; n < 16; ++n) {
        const auto* indicator =
            vcl::qt::ComponentAs<vcl::TShape>(Find(u"spIn" + vcl::IntToHex(std::uint32_t(n), 2)));
        if (indicator->BrushColor() != expected[n])
            return false;
    }
    return true;
}

int Shoot(const QString& file)
{
    // A message box here means the board set did not open; nobody could
    // press its OK button.
    bool failed = false;
    vcl::SetMessageBoxHook([&](const vcl::MessageBoxRequest& box) {
        std::fprintf(stderr, "screenshot: the panel says \"%s\"\n", box.text.ToUtf8().c_str());
        failed = true;
    });
    vcl::Application->CreateForm(Form1);
    if (Form1 == nullptr || failed)
        return 1;
    Form1->Show();
    if (!QTest::qWaitForWindowExposed(Window()))
        return 1;

    operate::Click(Form1->Button1);
    for (int n = 0; n < 16; ++n) {
        if ((kOutputs >> n) & 1)
            operate::Click(Find(u"CheckBox" + vcl::IntToStr(n + 1)));
    }
    if (!QTest::qWaitFor([] { return InputsShow(kOutputs); }, 5000)) {
        std::fputs("screenshot: the inputs never showed the outputs\n", stderr);
        return 1;
    }
    const bool saved = Window()->grab().toImage().save(file, "PNG");
    Form1->Close();
    if (!saved || failed) {
        std::fprintf(stderr, "screenshot: could not write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screenshot FILE.png\n", stderr);
        return 2;
    }
    vcl::Application->Initialize();
    try {
        return Shoot(QString::fromLocal8Bit(argv[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "screenshot: %s\n", e.what());
        return 1;
    }
}
