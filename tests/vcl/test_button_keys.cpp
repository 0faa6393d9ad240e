// The rule every port's buttons follow for their keys (TButton::DoKeyDown):
// a key clicks at its down, once a press, whatever the platform sends while
// it is held. Fed here the downs and ups a port reports.
#include "vcl/StdCtrls.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using vcl::TButtonKey;

TEST(ButtonKeys, AKeyClicksAtItsDownOncePerPress)
{
    // R and S go down, r and s up: Return and Space.
    const struct
    {
        const char* what;
        std::string events;
        int clicks;
    } cases[] = {
        {"a press", "Rr", 1},
        {"a down alone", "R", 1},
        {"an up alone", "r", 0},
        {"two presses", "RrRr", 2},
        {"held, repeated downs", "RRRRr", 1},
        {"held Space", "SSSs", 1},
        {"held, then pressed again", "RRRrRr", 2},
        {"both held at once", "RSRSrs", 2},
        {"Space let go while Return is held", "RSsRr", 2},
        {"Return's up does not end a held Space", "SrSs", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vcl::TButton button;
        int clicks = 0;
        button.OnClick = [&](vcl::TObject*) { ++clicks; };
        for (char e : c.events) {
            const TButtonKey key = e == 'R' || e == 'r' ? TButtonKey::Return : TButtonKey::Space;
            if (e == 'R' || e == 'S')
                button.DoKeyDown(key);
            else
                button.DoKeyUp(key);
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

} // namespace
