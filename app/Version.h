// `diodemo --version`: the program's version and the driver library it
// loaded, for a support question ("which version, which driver?"). The
// window is not shown.
#pragma once

#include <string>

namespace diodemo {

/// Whether the command line asks for the version (--version anywhere).
bool AsksForVersion(int argc, char* argv[]);

/// Prints the version text (VersionText of the loaded driver) where the user
/// started the program; returns the exit status.
int PrintVersion();

/// The driver library the process loaded, as the loader found it.
struct DriverIdentity
{
    std::string path;        // empty when the loader says nothing of it
    std::string ownVersion;  // the version diodemo's own library reports; empty: not ours
    std::string description; // what another library says of itself, where it says anything
};

/// Per platform: the loaded driver library, and where the text goes.
DriverIdentity LoadedDriver();
void WriteToUser(const std::string& text);

/// The lines printed, in UTF-8.
std::string VersionText(const DriverIdentity& driver);

} // namespace diodemo
