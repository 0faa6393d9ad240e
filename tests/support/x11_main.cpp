// The main of the tests that need a real X server (the primary selection,
// which the offscreen platform lacks): a private Xvfb for the whole run.
#include "support/PrivateDisplay.h"
#include "support/RunAllTests.h"

int main(int argc, char** argv)
{
    const PrivateDisplay display;
    qputenv("DISPLAY", display.Name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return support::RunAllTests(argc, argv);
}
