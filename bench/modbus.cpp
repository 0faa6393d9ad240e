// libqel.so's Modbus TCP backend over loopback, through the four entry
// points, as the panel calls them on its GUI thread:
//
//   tick cost   one receive (one poll tick) and one send against a healthy
//               module, bench_modbus_server: median and p99
//   slow        modules that answer in 80 ms and in 300 ms (timeout 500), and
//               unit 1 on a 9600 baud RTU line (bench_modbus_server on a
//               socat pair of pseudo-terminals, taking the bytes' wire time): the
//               longest call, the first receive, the most window time in any
//               second, the oldest reading a receive gave (one poll every
//               100 ms, as the panel), and a click's word on the wire after
//               the send (a click every 2 s)
//   stall       a module that never answers (a listener that accepts the
//               connection and stays silent), one that refuses connections,
//               one whose connection request goes unanswered (a listener
//               whose backlog is full), and a name server that never answers
//               (in a mount and network namespace of its own, whose
//               /etc/resolv.conf points at a loopback port that swallows the
//               queries): the most time the calls take out of any one
//               second, calling every 10 ms, ten times the panel's rate; the
//               longest call; and how long closing the driver takes
//   timeout     the shortest response timeout that works: a plain libmodbus
//               client (the library refuses timeouts below its floor) reading
//               every 2 ms with timeouts of 1 to 20 ms, against the server
//               here and against the tests' pymodbus peer (a Python module
//               stands in for a slow embedded one): the requests that failed
//   recovery    the server killed and started again on the same port: the
//               time from its listening again to the first good reading
//
// bench_modbus [--ticks N]; the server is started beside this executable.
#include "driver/QEL.h"
#include "support/ClosedPort.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <modbus/modbus.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

/// bench_modbus_server, started on `port` and stopped by its pid; its event
/// lines are gathered on a thread of their own.
class Server
{
public:
    /// `extra` goes after the port and the delay: "--rtu DEVICE" for a unit on a line.
    explicit Server(int port, int delayMs = 0, const std::vector<std::string>& extra = {})
    {
        int out[2];
        if (pipe(out) != 0)
            std::exit(1);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            const std::string program = Beside("bench_modbus_server");
            const std::string portText = std::to_string(port);
            const std::string delayText = std::to_string(delayMs);
            std::vector<const char*> args{program.c_str(), portText.c_str(), "--delay",
                                          delayText.c_str()};
            for (const std::string& arg : extra)
                args.push_back(arg.c_str());
            args.push_back(nullptr);
            execv(program.c_str(), const_cast<char* const*>(args.data()));
            _exit(127);
        }
        close(out[1]);
        events_ = fdopen(out[0], "r");
        char line[64] = {};
        if (events_ == nullptr || std::fgets(line, sizeof line, events_) == nullptr ||
            std::sscanf(line, "port %d", &port_) != 1) {
            std::fprintf(stderr, "bench_modbus: the server did not start\n");
            std::exit(1);
        }
        reader_ = std::thread([this] {
            char event[64];
            while (std::fgets(event, sizeof event, events_) != nullptr) {
                char kind = 0;
                long long ns = 0;
                unsigned value = 0;
                if (std::sscanf(event, "%c %lld %u", &kind, &ns, &value) != 3)
                    continue;
                const Clock::time_point at{std::chrono::nanoseconds(ns)};
                std::lock_guard lock(mutex_);
                (kind == 'w' ? written_ : read_)[value] = at;
            }
        });
    }
    ~Server()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        reader_.join();
        std::fclose(events_);
    }
    int Port() const { return port_; }

    /// When a write of `word` to coils 0-15 arrived, and when the read that
    /// answered `n` was answered; nullopt while not (yet).
    std::optional<Clock::time_point> Written(unsigned word) { return Find(written_, word); }
    std::optional<Clock::time_point> Answered(unsigned n) { return Find(read_, n); }
    /// When the last read answered before `at` was answered: the link was busy until then.
    std::optional<Clock::time_point> AnsweredBefore(Clock::time_point at)
    {
        std::lock_guard lock(mutex_);
        std::optional<Clock::time_point> last;
        for (const auto& [n, when] : read_) {
            if (when < at && (!last || when > *last))
                last = when;
        }
        return last;
    }

    static std::string Beside(const char* name)
    {
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string path(self, std::size_t(n > 0 ? n : 0));
        return path.substr(0, path.rfind('/') + 1) + name;
    }

private:
    std::optional<Clock::time_point> Find(const std::map<unsigned, Clock::time_point>& events,
                                          unsigned key)
    {
        std::lock_guard lock(mutex_);
        const auto at = events.find(key);
        if (at == events.end())
            return std::nullopt;
        return at->second;
    }

    pid_t pid_ = -1;
    int port_ = 0;
    FILE* events_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::map<unsigned, Clock::time_point> written_, read_;
};

/// A loopback listener that never accepts. With `fill`, its backlog of one
/// is taken by connections of its own, so that a further connection request
/// goes unanswered.
class Listener
{
public:
    explicit Listener(bool fill)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t length = sizeof address;
        bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
        listen(fd_, fill ? 0 : 16);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int k = 0; fill && k < 3; ++k) {
            const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            const sockaddr_in to = Loopback(port_);
            connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            fillers_.push_back(s);
        }
        std::this_thread::sleep_for(50ms); // let the handshakes settle
    }
    ~Listener()
    {
        for (const int s : fillers_)
            close(s);
        close(fd_);
    }
    int Port() const { return port_; }

    static sockaddr_in Loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(port));
        return address;
    }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

void Open(const std::string& entry, int timeoutMs)
{
    QEL_DriverClose();
    setenv("QEL_MODBUS", entry.c_str(), 1);
    setenv("QEL_MODBUS_TIMEOUT_MS", std::to_string(timeoutMs).c_str(), 1);
    std::uint16_t boards = 0;
    if (QEL_DriverInit(&boards) != 0 || boards != 1) {
        std::fprintf(stderr, "bench_modbus: the driver did not open\n");
        std::exit(1);
    }
}

void Open(int port, int timeoutMs = 50)
{
    Open("127.0.0.1:" + std::to_string(port), timeoutMs);
}

std::optional<std::uint16_t> Receive()
{
    std::uint16_t word = 0;
    if (QEL_ReceiveRABoard(0, 0, 8, &word) != 0)
        return std::nullopt;
    return word;
}

bool Tick()
{
    return Receive().has_value();
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::size_t(p * double(values.size() - 1))];
}

void TickCost(int port, int ticks)
{
    Open(port);
    std::vector<double> receives, sends;
    for (int i = 0; i < 200; ++i) {
        Tick();
        std::this_thread::sleep_for(1ms);
    }
    for (int i = 0; i < ticks; ++i) {
        auto start = Clock::now();
        if (!Tick()) {
            std::fprintf(stderr, "bench_modbus: a receive failed\n");
            std::exit(1);
        }
        receives.push_back(Ms(Clock::now() - start).count());
        start = Clock::now();
        QEL_SendSABoard(0, 0, 0, std::uint16_t(i));
        sends.push_back(Ms(Clock::now() - start).count());
        std::this_thread::sleep_for(1ms); // the link's turn: it reads and writes meanwhile
    }
    std::printf("   receive (one tick)  median %6.3f ms  p99 %6.3f ms  (goal: 0.3 / 1 ms)\n",
                Percentile(receives, 0.5), Percentile(receives, 0.99));
    std::printf("   send                median %6.3f ms  p99 %6.3f ms  (goal: 0.3 / 1 ms)\n",
                Percentile(sends, 0.5), Percentile(sends, 0.99));
}

struct Call
{
    Clock::time_point start;
    Clock::duration took;
};

/// The most call time within any one second, and the longest call.
std::pair<double, double> Window(const std::vector<Call>& calls)
{
    double worst = 0, longest = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Clock::duration sum{};
        for (std::size_t j = i; j < calls.size() && calls[j].start - calls[i].start < 1s; ++j)
            sum += calls[j].took;
        worst = std::max(worst, Ms(sum).count());
        longest = std::max(longest, Ms(calls[i].took).count());
    }
    return {worst, longest};
}

/// Calls every 10 ms for `run` on an open driver (a receive, and a send every
/// tenth), then closes it: the window time, the longest call, the close.
void Stall(const char* what, Clock::duration run)
{
    std::vector<Call> calls;
    double first = 0;
    const auto begin = Clock::now();
    int n = 0;
    for (auto next = begin; next - begin < run; next += 10ms, ++n) {
        std::this_thread::sleep_until(next);
        auto start = Clock::now();
        Tick();
        if (n == 0)
            first = Ms(Clock::now() - start).count(); // may wait for its reading
        else
            calls.push_back({start, Clock::now() - start});
        if (n % 10 == 0) {
            start = Clock::now();
            QEL_SendSABoard(0, 0, 0, std::uint16_t(n));
            calls.push_back({start, Clock::now() - start});
        }
    }
    const auto closing = Clock::now();
    QEL_DriverClose();
    const double close = Ms(Clock::now() - closing).count();
    const auto [worst, longest] = Window(calls);
    std::printf("   %-22s %5.2f ms of any second, longest call %5.2f ms, first receive %5.2f ms, "
                "close %4.0f ms  (goal: 5 / 1 / 20 ms / one timeout)\n",
                what, worst, longest, first, close);
}

void Stall(const char* what, int port, int timeoutMs, Clock::duration run)
{
    Open(port, timeoutMs);
    Stall(what, run);
}

/// Board 0, open on `server`, polled every 100 ms as the panel does, a click
/// every 2 s: the calls, the reading's age against one poll and one
/// transaction (`transactionMs`), and a click's time to the wire against
/// `clickMs`, one transaction from when the link was free.
void Paced(const char* what, Server& server, double transactionMs, double clickMs,
           Clock::duration run)
{
    std::vector<Call> calls;
    std::vector<double> ages, agesAfterClicks, clicks;
    double first = 0;
    std::vector<std::pair<Clock::time_point, std::uint16_t>> sent;
    const auto begin = Clock::now();
    int n = 0;
    for (auto next = begin; next - begin < run; next += 100ms, ++n) {
        std::this_thread::sleep_until(next);
        auto start = Clock::now();
        const auto word = Receive();
        const auto took = Clock::now() - start;
        if (n == 0)
            first = Ms(took).count();
        else
            calls.push_back({start, took});
        if (word) {
            // A click's write goes before the reads: a reading within three
            // transactions of a click may be one transaction older, and is counted apart.
            const bool quiet =
                sent.empty() || start - sent.back().first > Ms(3 * transactionMs + 100);
            if (const auto answered = server.Answered(*word))
                (quiet ? ages : agesAfterClicks).push_back(Ms(start - *answered).count());
        }
        if (n % 20 == 5) { // a click every 2 s: most readings come between clicks
            const auto click = std::uint16_t(0x8000 | n);
            start = Clock::now();
            QEL_SendSABoard(0, 0, 0, click);
            calls.push_back({start, Clock::now() - start});
            sent.emplace_back(start, click);
        }
    }
    std::this_thread::sleep_for(Ms(2 * transactionMs + 50));
    std::vector<double> afterFree;
    for (const auto& [at, word] : sent) {
        const auto arrived = server.Written(word);
        if (!arrived)
            continue;
        clicks.push_back(Ms(*arrived - at).count());
        // The link was free at the send, or when the read in flight was answered.
        const auto busy = server.AnsweredBefore(*arrived);
        afterFree.push_back(Ms(*arrived - (busy && *busy > at ? *busy : at)).count());
    }
    QEL_DriverClose();
    const auto [worst, longest] = Window(calls);
    std::printf("   %-22s %5.2f ms of any second, longest call %5.2f ms, first "
                "receive %5.2f ms  (goal: 5 / 1 / 20 ms)\n",
                what, worst, longest, first);
    const auto oldest = [](const std::vector<double>& v) {
        return v.empty() ? -1.0 : Percentile(v, 1.0);
    };
    std::printf("                         oldest reading %4.0f ms of %zu receives (goal: %.0f ms, "
                "a poll and a transaction), %4.0f ms of %zu just after a click (goal: %.0f ms, "
                "one more)\n",
                oldest(ages), ages.size(), 100 + transactionMs, oldest(agesAfterClicks),
                agesAfterClicks.size(), 100 + 2 * transactionMs);
    std::printf("                         a click on the wire %5.1f ms worst after the send (the "
                "transaction in flight), %4.1f ms after the link was free (goal: within one "
                "transaction, %.0f ms), %zu/%zu\n",
                oldest(clicks), oldest(afterFree), clickMs, clicks.size(), sent.size());
}

/// A module answering in `delayMs`, timeout 500 ms.
void Slow(int delayMs, Clock::duration run)
{
    Server server(0, delayMs);
    Open(server.Port(), 500);
    const std::string what = "replies in " + std::to_string(delayMs) + " ms";
    Paced(what.c_str(), server, delayMs, delayMs, run);
}

/// Unit 1 on a 9600 baud line, timeout 500 ms: bench_modbus_server on the far
/// end of a socat pair of pseudo-terminals, taking the bytes' time on the wire.
/// A read is 8 bytes out and 7 back, 3.5 characters of silence before each
/// frame; a click's write of 16 coils is 11 bytes once the link is free.
void Rtu(Clock::duration run)
{
    constexpr double kCharMs = 11 * 1000.0 / 9600;
    constexpr double kReadMs = (8 + 7 + 3.5) * kCharMs;
    constexpr double kWriteMs = (11 + 3.5) * kCharMs;
    QEL_DriverClose();
    char dir[] = "/tmp/bench_modbus_rtu_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::printf("   RTU at 9600 baud       skipped: no temporary directory\n");
        return;
    }
    const std::string near = std::string(dir) + "/near", far = std::string(dir) + "/far";
    const pid_t socat = fork();
    if (socat == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        const std::string a = "pty,raw,echo=0,link=" + near, b = "pty,raw,echo=0,link=" + far;
        execl("/usr/bin/socat", "socat", a.c_str(), b.c_str(), nullptr);
        _exit(127);
    }
    bool up = false;
    for (int n = 0; n < 500 && !up; ++n) {
        up = access(near.c_str(), F_OK) == 0 && access(far.c_str(), F_OK) == 0;
        std::this_thread::sleep_for(10ms);
    }
    if (up) {
        Server server(0, 0, {"--rtu", far, "--baud", "9600"});
        Open("rtu:" + near, 500);
        Paced("RTU at 9600 baud", server, kReadMs, kWriteMs, run);
    } else {
        std::printf("   RTU at 9600 baud       skipped: socat made no line (./dev setup "
                    "installs it)\n");
    }
    kill(socat, SIGTERM);
    waitpid(socat, nullptr, 0);
    unlink(near.c_str());
    unlink(far.c_str());
    rmdir(dir);
}

/// In a child with a mount and network namespace of its own: /etc/resolv.conf
/// names 127.0.0.1, where a UDP socket takes the queries and never answers.
/// The module is listed by a name the hosts file does not hold.
void SilentNameServer(Clock::duration run)
{
    QEL_DriverClose(); // no link threads into the fork
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const bool root = geteuid() == 0;
        if (unshare(CLONE_NEWNS | CLONE_NEWNET | (root ? 0 : CLONE_NEWUSER)) != 0) {
            std::printf("   silent name server     skipped: no mount and network namespace (%s)\n",
                        std::strerror(errno));
            std::fflush(stdout);
            _exit(0);
        }
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        ifreq lo{};
        std::strcpy(lo.ifr_name, "lo");
        ioctl(s, SIOCGIFFLAGS, &lo);
        lo.ifr_flags = short(lo.ifr_flags | IFF_UP);
        ioctl(s, SIOCSIFFLAGS, &lo);
        sockaddr_in dns = Listener::Loopback(53);
        char conf[] = "/tmp/bench_modbus_resolv_XXXXXX";
        const int fd = mkstemp(conf);
        const char text[] = "nameserver 127.0.0.1\n";
        const bool ready = fd >= 0 &&
                           write(fd, text, sizeof text - 1) == ssize_t(sizeof text - 1) &&
                           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                           mount(conf, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0 &&
                           bind(s, reinterpret_cast<sockaddr*>(&dns), sizeof dns) == 0;
        unlink(conf);
        if (!ready) {
            std::printf("   silent name server     skipped: cannot set it up (%s)\n",
                        std::strerror(errno));
            std::fflush(stdout);
            _exit(0);
        }
        Open("io-rack.bench.example:502", 500);
        Stall("silent name server", run);
        std::fflush(stdout);
        _exit(0);
    }
    waitpid(child, nullptr, 0);
}

/// The tests' pymodbus peer on loopback, stopped by its pid.
class PythonPeer
{
public:
    PythonPeer()
    {
        int out[2], in[2];
        if (pipe(out) != 0 || pipe(in) != 0)
            std::exit(1);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(in[0], STDIN_FILENO); // the peer serves while its stdin stays open
            close(out[0]);
            close(in[1]);
            execl(DIODEMO_PYTHON, DIODEMO_PYTHON, "-I", "-u", DIODEMO_MODBUS_PEER, "--port", "0",
                  nullptr);
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        in_ = in[1];
        out_ = fdopen(out[0], "r");
        char line[64] = {};
        if (out_ == nullptr || std::fgets(line, sizeof line, out_) == nullptr ||
            std::sscanf(line, "port %d", &port_) != 1)
            port_ = 0;
    }
    ~PythonPeer()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        if (out_ != nullptr)
            std::fclose(out_);
        close(in_);
    }
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int in_ = -1;
    FILE* out_ = nullptr;
};

/// Reads every 2 ms for each timeout: how many of `requests` fail.
void TimeoutFloor(const char* what, int port, int requests)
{
    std::printf("   %-22s", what);
    for (const int ms : {1, 2, 5, 10, 20}) {
        int failed = 0;
        modbus_t* context = nullptr;
        for (int i = 0; i < requests; ++i) {
            if (context == nullptr) {
                context = modbus_new_tcp("127.0.0.1", port);
                modbus_set_slave(context, 1);
                modbus_set_response_timeout(context, 0, std::uint32_t(ms) * 1000);
                modbus_set_byte_timeout(context, 0, 0);
                if (modbus_connect(context) != 0) {
                    ++failed;
                    modbus_free(context);
                    context = nullptr;
                    continue;
                }
            }
            std::uint8_t bits[16];
            if (modbus_read_input_bits(context, 0, 16, bits) != 16) {
                ++failed; // the stream is in doubt: connect afresh, as the link does
                modbus_close(context);
                modbus_free(context);
                context = nullptr;
            }
            std::this_thread::sleep_for(2ms);
        }
        if (context != nullptr) {
            modbus_close(context);
            modbus_free(context);
        }
        std::printf("  %2d ms: %4d", ms, failed);
    }
    std::printf("  failed of %d\n", requests);
}

void Recovery(int rounds)
{
    std::vector<double> times;
    auto server = std::make_unique<Server>(0);
    const int port = server->Port();
    Open(port);
    for (int round = 0; round < rounds; ++round) {
        while (!Tick())
            std::this_thread::sleep_for(10ms);
        server.reset();
        // Down for a while, ticking as the panel would, until the module is
        // marked down and has failed a reconnect attempt or two.
        const auto down = Clock::now();
        while (Clock::now() - down < 1300ms) {
            Tick();
            std::this_thread::sleep_for(10ms);
        }
        server = std::make_unique<Server>(port);
        const auto back = Clock::now();
        while (!Tick())
            std::this_thread::sleep_for(10ms);
        times.push_back(Ms(Clock::now() - back).count());
    }
    std::printf("   readings resume       median %6.0f ms  worst %6.0f ms of %d  (goal: 1500 ms)\n",
                Percentile(times, 0.5), Percentile(times, 1.0), rounds);
}

} // namespace

int main(int argc, char** argv)
{
    int ticks = 5000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc)
            ticks = std::max(1, std::atoi(argv[++i])); // a percentile needs one
    }
    // The module's down and back lines would drown the figures.
    std::fflush(stdout);
    if (std::getenv("BENCH_MODBUS_VERBOSE") == nullptr)
        std::freopen("/dev/null", "w", stderr);

    std::printf("   (loopback; a healthy module with timeout 50 ms, %d ticks)\n", ticks);
    {
        Server server(0);
        TickCost(server.Port(), ticks);
    }
    std::printf("   (timeout 500 ms from here on, but for the refused connection and recovery)\n");
    Slow(80, 10s);
    Slow(300, 10s);
    Rtu(10s);
    {
        Listener silent(false);
        Stall("silent module", silent.Port(), 500, 5s);
    }
    {
        Listener full(true);
        Stall("connection unanswered", full.Port(), 500, 5s);
    }
    Stall("connection refused", support::ClosedPort(), 50, 3s);
    SilentNameServer(5s);
    {
        std::printf("   (the shortest timeout that works; the library accepts 10 ms and up)\n");
        Server server(0);
        TimeoutFloor("libmodbus server", server.Port(), 1000);
        PythonPeer peer;
        if (peer.Port() != 0)
            TimeoutFloor("pymodbus peer", peer.Port(), 1000);
    }
    Recovery(5);
    QEL_DriverClose();
}
