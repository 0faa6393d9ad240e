// What each mode leaves usable, as the operator finds it on either port.
#pragma once

#include "panel/Panel.h"
#include "vcl/Timer.h"

namespace behaviour {

/// Whether the controls are as the mode table has them for that mode.
inline void ExpectMode(const Panel& panel, bool polling)
{
    SCOPED_TRACE(polling ? "polling" : "idle");
    EXPECT_EQ(panel.Text("Button1"), polling ? "Stop" : "Active");
    EXPECT_EQ(panel.form->Timer1->Enabled(), polling);
    EXPECT_EQ(panel.form->Timer1->Interval(), 100);
    const struct
    {
        const char* name;
        bool idle, polling;
    } table[] = {
        {"Button1", true, true},     {"Button2", true, false}, {"GroupBox1", false, true},
        {"ePort", true, false},      {"eSA", true, false},     {"eRA", true, false},
        {"eSelect", true, true},     {"eTotal", false, false}, {"CheckBox1", false, true},
        {"CheckBox16", false, true},
    };
    for (const auto& row : table)
        EXPECT_EQ(panel.Enabled(row.name), polling ? row.polling : row.idle) << row.name;
}

} // namespace behaviour
