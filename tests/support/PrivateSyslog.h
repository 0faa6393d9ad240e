// The system log as a test sees it: in a child process with a mount namespace
// of its own, a private /dev (tmpfs) whose /dev/log is a datagram socket the
// child binds, so that syslog(3) in the code under test sends its real
// datagram there and nowhere else. The machine's own log never sees it.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

/// What `body` wrote to standard error and the datagrams that reached
/// /dev/log, run in a child process; `error` says why the child could not
/// set up its namespace (the kernel refusing user namespaces, say).
struct SyslogRun
{
    std::string standardError;
    std::string datagrams; // each followed by '\n'
    std::string error;
};

namespace private_syslog {

inline bool WriteFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// In the child: a namespace whose /dev is ours, /dev/log bound to a socket;
// returns the socket, or -1 with the reason in `why`.
inline int PrivateLog(std::string& why)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const int flags = CLONE_NEWNS | (uid == 0 ? 0 : CLONE_NEWUSER);
    if (::unshare(flags) != 0)
        return why = std::string("unshare: ") + std::strerror(errno), -1;
    if (uid != 0 && !(WriteFile("/proc/self/setgroups", "deny") &&
                      WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                      WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
        return why = "cannot map the user into its namespace", -1;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0)
        return why = std::string("mount: ") + std::strerror(errno), -1;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "/dev/log");
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return why = std::string("bind /dev/log: ") + std::strerror(errno), -1;
    return fd;
}

inline std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    return text;
}

} // namespace private_syslog

/// Runs `body` in a child process as described above. The child gets
/// standard error on a pipe and sends back "E<why>" or "D<datagrams>\0<stderr>".
inline SyslogRun RunWithPrivateSyslog(const std::function<void()>& body)
{
    using namespace private_syslog;
    std::fflush(nullptr);
    int report[2];
    if (::pipe(report) != 0)
        return {"", "", "pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        std::string why;
        const int log = PrivateLog(why);
        std::string message;
        if (log < 0) {
            message = "E" + why;
        } else {
            char name[] = "/tmp/qel-stderr-XXXXXX";
            const int err = ::mkstemp(name);
            ::unlink(name);
            ::dup2(err, 2);
            body();
            std::fflush(stderr);
            ::lseek(err, 0, SEEK_SET);
            const std::string standardError = ReadAll(err);
            ::fcntl(log, F_SETFL, O_NONBLOCK);
            std::string datagrams;
            char datagram[8192];
            for (ssize_t n; (n = ::recv(log, datagram, sizeof datagram, 0)) > 0;)
                datagrams.append(datagram, std::size_t(n)) += '\n';
            message = "D" + datagrams + '\0' + standardError;
        }
        const bool sent =
            ::write(report[1], message.data(), message.size()) == ssize_t(message.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    const std::string message = ReadAll(report[0]);
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (message.empty() || message[0] == 'E')
        return {"", "", message.empty() ? "the child sent nothing" : message.substr(1)};
    const std::size_t nul = message.find('\0');
    return {message.substr(nul + 1), message.substr(1, nul - 1), ""};
}
