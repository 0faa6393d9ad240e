// Whole-process start-up: runs each program in turn, interleaved, each until
// its first frame, and reports the median wall time to that frame, CPU time
// and peak resident memory of each.
//
//   bench_startup [--runs N] [--goal A/B:R] NAME=PROGRAM...
//
//   --runs N      N timed runs of each (default 20), after 2 untimed ones
//   --goal A/B:R  also says whether A's median wall time is at most R x B's
//
// Each program ends itself at its first frame (bench/FirstFrame.h) and writes
// the time it got there to the descriptor BENCH_FRAME_FD names; the wall time
// runs from just before the fork to that time. CPU and peak RSS are the
// process's own (wait4), which ends right there. The platform is the one
// QT_QPA_PLATFORM names (offscreen when unset) and DISPLAY, if any.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

struct Run
{
    double wallMs = 0;
    double cpuMs = 0; // user + system
    long peakKb = 0;  // ru_maxrss
};

struct Program
{
    std::string name, path;
    std::vector<Run> runs;
};

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Ms(const timeval& t)
{
    return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
}

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

/// Runs `path` once, its output discarded. Exits the benchmark when it fails
/// or reports no frame.
Run Once(const std::string& path)
{
    int frame[2];
    if (pipe2(frame, O_CLOEXEC) != 0)
        Fail(std::string("pipe: ") + std::strerror(errno));
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0)
        Fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const int fd = dup(frame[1]); // without O_CLOEXEC: survives the exec
        setenv("BENCH_FRAME_FD", std::to_string(fd).c_str(), 1);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(frame[1]);
    double frameMs = 0;
    ssize_t got = 0;
    while ((got = read(frame[0], &frameMs, sizeof frameMs)) < 0 && errno == EINTR) {
    }
    close(frame[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Fail(path + " failed (wait status " + std::to_string(status) + ")");
    if (got != sizeof frameMs)
        Fail(path + " reported no first frame");
    return {frameMs - start, Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss};
}

template <class T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures
{
    double wall, wallMin, wallMax, cpu, peakMb;
};

Figures Summarise(const std::vector<Run>& runs)
{
    std::vector<double> wall, cpu, peak;
    for (const Run& run : runs) {
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
        peak.push_back(double(run.peakKb) / 1024);
    }
    return {Median(wall), *std::min_element(wall.begin(), wall.end()),
            *std::max_element(wall.begin(), wall.end()), Median(cpu), Median(peak)};
}

struct Goal
{
    std::string a, b;
    double ratio = 0;
};

int Usage()
{
    std::fputs("usage: bench_startup [--runs N] [--goal A/B:RATIO] NAME=PROGRAM...\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    std::vector<Goal> goals;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--goal" && i + 1 < argc) {
            const std::string goal = argv[++i];
            const auto slash = goal.find('/');
            const auto colon = goal.find(':');
            if (slash == std::string::npos || colon == std::string::npos || colon < slash)
                return Usage();
            goals.push_back({goal.substr(0, slash), goal.substr(slash + 1, colon - slash - 1),
                             std::atof(goal.c_str() + colon + 1)});
        } else if (const auto eq = arg.find('='); eq != std::string::npos && arg[0] != '-') {
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1), {}});
        } else {
            return Usage();
        }
    }
    if (programs.empty())
        return Usage();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // Warm the file cache and the font cache for all.
    for (int i = 0; i < 2; ++i) {
        for (Program& program : programs)
            Once(program.path);
    }
    for (int i = 0; i < runs; ++i) {
        // Each round in another order, so that a change of machine load hits
        // every program alike.
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[(k + std::size_t(i)) % programs.size()];
            program.runs.push_back(Once(program.path));
        }
    }

    std::vector<Figures> figures;
    for (const Program& program : programs)
        figures.push_back(Summarise(program.runs));
    const Figures& floor = figures.front();
    std::printf("  %d runs each, interleaved; medians except min and max; x: against %s\n", runs,
                programs.front().name.c_str());
    std::printf("  %-10s %10s %7s %10s %10s %10s %7s %11s %7s\n", "", "wall", "x", "wall min",
                "wall max", "cpu", "x", "peak RSS", "x");
    for (std::size_t k = 0; k < programs.size(); ++k) {
        const Figures& f = figures[k];
        std::printf("  %-10s %7.1f ms %6.2fx %7.1f ms %7.1f ms %7.1f ms %6.2fx %8.1f MB %6.2fx\n",
                    programs[k].name.c_str(), f.wall, f.wall / floor.wall, f.wallMin, f.wallMax,
                    f.cpu, f.cpu / floor.cpu, f.peakMb, f.peakMb / floor.peakMb);
    }
    const auto find = [&](const std::string& name) -> const Figures* {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            if (programs[k].name == name)
                return &figures[k];
        }
        return nullptr;
    };
    for (const Goal& goal : goals) {
        const Figures* a = find(goal.a);
        const Figures* b = find(goal.b);
        if (a == nullptr || b == nullptr)
            Fail("no program named " + (a ? goal.b : goal.a) + " for the goal");
        const double ratio = a->wall / b->wall;
        std::printf("  goal: %s wall at most %.2fx %s's: %.2fx, %s\n", goal.a.c_str(), goal.ratio,
                    goal.b.c_str(), ratio, ratio <= goal.ratio ? "met" : "NOT met");
    }
    return 0;
}
