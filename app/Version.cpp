/*
 * Turns a --version argument into a short report: LoadedDriver() gathers the facts, VersionText()
 * lays them out line by line and WriteToUser() delivers them, the first and last being supplied
 * per platform.
 */
#include "app/Version.h"

#include "diodemo/Version.h"

#include <cstdlib>
#include <string_view>

namespace diodemo {

bool AsksForVersion(int argc, char* argv[])
{
    // Starts at 1 to pass over the program name; only an exact match counts.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--version")
            return true;
    return false;
}

std::string VersionText(const DriverIdentity& driver)
{
    std::string text = DIODEMO_PRODUCT " " DIODEMO_VERSION "\n";
    text += "driver library: " + (driver.path.empty() ? "(not found)" : driver.path) + "\n";
    if (!driver.ownVersion.empty())
        text += "  diodemo's own driver library, version " + driver.ownVersion + "\n";
    else
        text += "  not diodemo's own: a board maker's library\n";
    if (!driver.description.empty())
        text += "  it says: " + driver.description + "\n";
    return text;
}

int PrintVersion()
{
    WriteToUser(VersionText(LoadedDriver()));
    return EXIT_SUCCESS;
}

} // namespace diodemo
