// The chips a GPIO test runs on, and how it changes them. The test runs
// inside tests/driver/gpio/chip.py, which made the chips (umockdev's sysfs entries
// and nodes, chip.py answering their ioctls, shim.c preloaded), and takes
// commands on the socket named by $GPIO_FIXTURE. Run any other way it finds
// no chips, and says so.
//
// On a kernel with gpio-sim, tests/driver/gpio/gpiosim.py makes the same chips of
// the kernel's simulator and answers the same commands; its plug is the
// fixture copying each output's level to its input (Plug), and it has no
// input-only lines and counts no requests or calls (Models).
//
// Chip N of a chip.py run of LINES lines has outputs 0 to LINES/2-1 (named
// DO0, ...) wired to inputs LINES/2 to LINES-1 (DI0, ...), output k to input
// LINES/2+k.
#pragma once

#include "support/SavedVariable.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

class GpioChips
{
public:
    /// Whether the test runs inside chip.py.
    static bool Present() { return std::getenv("GPIO_FIXTURE") != nullptr; }

    /// Sends one command ("vanish 0", "restore 0", "group 0 GID") and
    /// returns chip.py's answer, "ok" or "error WHY".
    static std::string Command(const std::string& command)
    {
        const char* fd = std::getenv("GPIO_FIXTURE");
        if (fd == nullptr)
            return "error not run by chip.py";
        const int socket = std::atoi(fd);
        const std::string line = command + "\n";
        if (::send(socket, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            return "error the fixture's socket is closed";
        std::string answer;
        char c;
        while (::recv(socket, &c, 1, 0) == 1 && c != '\n')
            answer += c;
        return answer;
    }

    /// The answer to a question, without its "ok ", or "" when it fails.
    static std::string Ask(const std::string& question)
    {
        const std::string answer = Command(question);
        return answer.starts_with("ok ") ? answer.substr(3) : "";
    }

    /// Chip N's name, gpiochipK.
    static std::string Name(int chip) { return Ask("name " + std::to_string(chip)); }

    /// A count chip.py keeps of chip N ("requests", "calls"), or -1.
    static int Count(const std::string& what, int chip)
    {
        const std::string answer = Ask(what + " " + std::to_string(chip));
        return answer.empty() ? -1 : std::atoi(answer.c_str());
    }

    /// Brings every input to its output's level, before a receive checks it.
    static void Plug() { Command("plug"); }

    /// Whether the chips keep a rule of chip.py's: "input-only" lines, and
    /// "counts" of requests and calls.
    static bool Models(const std::string& rule) { return Ask("models " + rule) == "yes"; }
};

/// A settings file of the test's own, and the driver pointed at it with the
/// GPIO backend chosen; both put back when it ends.
class GpioSettings
{
public:
    void Write(const std::string& text)
    {
        path_ = dir_.Write("qel.conf", text);
        config_.Set(path_.c_str());
        backend_.Set("gpio");
    }
    const std::string& Path() const { return path_; }

private:
    TempDir dir_;
    std::string path_;
    SavedVariable config_{"QEL_CONFIG"};
    SavedVariable backend_{"QEL_BACKEND"};
};
