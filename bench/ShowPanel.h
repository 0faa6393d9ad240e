// The panel as diodemo shows it, for the benchmarks that run it on the
// quiet fake driver: Form1 created as the program entry creates it, then shown and
// exposed by the window system.
#pragma once

#include "QuietDriver.h"
#include "panel/Unit1.h"
#include "support/Input.h"
#include "vcl/qt/Native.h"

#include <QTest>
#include <cstdio>

namespace bench {

/// Creates and shows Form1 (after Application->Initialize()). False, with a
/// line naming `program` on stderr, when the window is never exposed.
inline bool ShowPanel(const char* program)
{
    QuietDriver();
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    if (QTest::qWaitForWindowExposed(vcl::qt::WidgetOf(Form1)))
        return true;
    std::fprintf(stderr, "%s: the form was never exposed\n", program);
    return false;
}

/// A real click on Button1: "Active" starts polling, "Stop" stops it.
inline void ClickButton1()
{
    operate::Click(Form1->Button1);
}

} // namespace bench
