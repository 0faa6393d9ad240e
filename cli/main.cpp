// qel: the driver library's boards from a command line or a script, through
// the same four entry points and settings as the panel.
#include "cli/Main.h"

#include "app/Running.h"
#include "driver/Log.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    // While it runs, the installer leaves the files alone, as for the panel.
    [[maybe_unused]] const diodemo::RunningMark running;
    try {
        const std::vector<std::string> arguments(argv + (argc > 0), argv + argc);
        // The library's own log: its messages and qel's go to the same places.
        return cli::Main(arguments, std::cin, std::cout,
                         [](std::string_view line) { qel::Log("cli", line); });
    } catch (const std::exception& error) {
        // Out of memory: the driver is closed by now, and this is all there is to say.
        qel::Log("cli", error.what());
        return 5;
    }
}
