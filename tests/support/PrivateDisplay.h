// A virtual X server of the test's own, on a display number it picks itself
// (-displayfd), reachable only through its local socket, stopped by its pid.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class PrivateDisplay
{
public:
    /// Starts Xvfb and waits for it to name its display; exits the process
    /// with a message when it cannot.
    PrivateDisplay()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            Fail("no pipe");
        pid_ = ::fork();
        if (pid_ < 0)
            Fail("cannot fork");
        if (pid_ == 0) {
            ::close(fds[0]);
            // The server goes with the test, however the test ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "1024x768x24", static_cast<char*>(nullptr));
            std::perror("Xvfb");
            std::_Exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the number and a newline once it accepts clients.
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            number_ += c;
        ::close(fds[0]);
        if (number_.empty())
            Fail("Xvfb named no display");
    }
    ~PrivateDisplay()
    {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    /// What DISPLAY is set to for it: ":N".
    std::string Name() const { return ":" + number_; }

private:
    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr, "private X display: %s\n", what);
        std::exit(2);
    }

    pid_t pid_ = -1;
    std::string number_;
};
