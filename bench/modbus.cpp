// libqel.so's Modbus TCP backend over loopback, through the four entry
// points, as the panel calls them on its GUI thread:
//
//   tick cost   one receive (one poll tick) and one send against a healthy
//               module, bench_modbus_server: median and p99
//   stall       a module that never answers (a listener that accepts the
//               connection and stays silent), one that refuses connections,
//               and one whose connection request goes unanswered (a listener
//               whose backlog is full): the most time the calls take out of
//               any one second, calling every 10 ms, ten times the panel's rate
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
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

/// bench_modbus_server, started on `port` and stopped by its pid.
class Server
{
public:
    explicit Server(int port)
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
            execl(program.c_str(), program.c_str(), portText.c_str(), nullptr);
            _exit(127);
        }
        close(out[1]);
        char line[64] = {};
        std::size_t used = 0;
        while (used < sizeof line - 1 && read(out[0], line + used, 1) == 1 && line[used] != '\n')
            ++used;
        close(out[0]);
        if (std::sscanf(line, "port %d", &port_) != 1) {
            std::fprintf(stderr, "bench_modbus: the server did not start\n");
            std::exit(1);
        }
    }
    ~Server()
    {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    int Port() const { return port_; }

    static std::string Beside(const char* name)
    {
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string path(self, std::size_t(n > 0 ? n : 0));
        return path.substr(0, path.rfind('/') + 1) + name;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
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

void Open(int port)
{
    QEL_DriverClose();
    setenv("QEL_MODBUS", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
    std::uint16_t boards = 0;
    if (QEL_DriverInit(&boards) != 0 || boards != 1) {
        std::fprintf(stderr, "bench_modbus: the driver did not open\n");
        std::exit(1);
    }
}

bool Tick()
{
    std::uint16_t word = 0;
    return QEL_ReceiveRABoard(0, 0, 8, &word) == 0;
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
    for (int i = 0; i < 200; ++i)
        Tick();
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
    }
    std::printf("   receive (one tick)  median %6.3f ms  p99 %6.3f ms  (goal: 0.3 / 1 ms)\n",
                Percentile(receives, 0.5), Percentile(receives, 0.99));
    std::printf("   send                median %6.3f ms  p99 %6.3f ms\n", Percentile(sends, 0.5),
                Percentile(sends, 0.99));
}

/// Calls every 10 ms for `run`; the most call time within any one second.
void Stall(const char* what, int port, Clock::duration run)
{
    Open(port);
    struct Call
    {
        Clock::time_point start;
        Clock::duration took;
    };
    std::vector<Call> calls;
    const auto begin = Clock::now();
    for (auto next = begin; next - begin < run; next += 10ms) {
        std::this_thread::sleep_until(next);
        const auto start = Clock::now();
        Tick();
        calls.push_back({start, Clock::now() - start});
    }
    double worst = 0, longest = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        Clock::duration sum{};
        for (std::size_t j = i; j < calls.size() && calls[j].start - calls[i].start < 1s; ++j)
            sum += calls[j].took;
        worst = std::max(worst, Ms(sum).count());
        longest = std::max(longest, Ms(calls[i].took).count());
    }
    std::printf("   %-22s %6.1f ms of any second, longest call %5.1f ms  (goal: at most 60 ms)\n",
                what, worst, longest);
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

    std::printf("   (timeout 50 ms, loopback, %d ticks)\n", ticks);
    {
        Server server(0);
        TickCost(server.Port(), ticks);
    }
    {
        Listener silent(false);
        Stall("silent module", silent.Port(), 5s);
    }
    {
        Listener full(true);
        Stall("connection unanswered", full.Port(), 5s);
    }
    Stall("connection refused", support::ClosedPort(), 3s);
    Recovery(5);
    QEL_DriverClose();
}
