// diodemo: a panel that drives 16 digital outputs and shows 16 digital inputs
// of an I/O board through the QEL driver library.
#include "app/Running.h"
#include "app/Version.h"
#include "panel/Unit1.h"

#include <cstdlib>

int main(int argc, char* argv[])
{
    if (diodemo::AsksForVersion(argc, argv))
        return diodemo::PrintVersion();
    [[maybe_unused]] const diodemo::RunningMark running; // held for the whole run
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
    // A form that could not be built has been reported, and the loop had no
    // window to run: the run failed.
    return Form1 ? EXIT_SUCCESS : EXIT_FAILURE;
}
