// Whole-process start-up: runs the panel's start-up program and a bare Qt
// window's, alternately, each until its first frame is painted, and reports
// wall time, CPU time and peak resident memory of both.
//
//   bench_startup [--runs N]     N timed runs of each (default 20), after 2
//                                untimed ones; the offscreen platform unless
//                                QT_QPA_PLATFORM says otherwise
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

/// Runs `path` once, its output discarded. Exits the benchmark when it fails.
Run Once(const std::string& path)
{
    const double start = Now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double end = Now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_startup: %s failed (status %d)\n", path.c_str(), status);
        std::exit(1);
    }
    return {end - start, Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss};
}

template <class T> T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures
{
    double wall, wallMin, wallMax, cpu;
    long peakKb;
};

Figures Summarise(const std::vector<Run>& runs)
{
    std::vector<double> wall, cpu;
    std::vector<long> peak;
    for (const Run& run : runs) {
        wall.push_back(run.wallMs);
        cpu.push_back(run.cpuMs);
        peak.push_back(run.peakKb);
    }
    return {Median(wall), *std::min_element(wall.begin(), wall.end()),
            *std::max_element(wall.begin(), wall.end()), Median(cpu), Median(peak)};
}

std::string Beside(const char* self, const char* name)
{
    std::string path(self);
    const auto slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else {
            std::fputs("usage: bench_startup [--runs N]\n", stderr);
            return 2;
        }
    }
    if (runs < 1)
        runs = 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string bare = Beside(argv[0], "bench_startup_bare");
    const std::string panel = Beside(argv[0], "bench_startup_panel");

    // Warm the file cache and the font cache for both.
    for (int i = 0; i < 2; ++i) {
        Once(bare);
        Once(panel);
    }
    std::vector<Run> bareRuns, panelRuns;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so that a change of machine load hits both alike.
        if (i % 2) {
            bareRuns.push_back(Once(bare));
            panelRuns.push_back(Once(panel));
        } else {
            panelRuns.push_back(Once(panel));
            bareRuns.push_back(Once(bare));
        }
    }
    const Figures b = Summarise(bareRuns);
    const Figures p = Summarise(panelRuns);
    std::printf("Start-up to the first painted frame, %d runs each, platform %s\n", runs,
                std::getenv("QT_QPA_PLATFORM"));
    std::printf("  %-12s %10s %10s %10s %10s %14s\n", "", "wall med", "wall min", "wall max",
                "cpu med", "peak RSS med");
    const auto row = [](const char* name, const Figures& f) {
        std::printf("  %-12s %7.1f ms %7.1f ms %7.1f ms %7.1f ms %11.1f MB\n", name, f.wall,
                    f.wallMin, f.wallMax, f.cpu, double(f.peakKb) / 1024);
    };
    row("bare window", b);
    row("panel", p);
    std::printf("  %-12s %9.2fx %9.2fx %10s %9.2fx %13.2fx\n", "panel/bare", p.wall / b.wall,
                p.wallMin / b.wallMin, "", p.cpu / b.cpu, double(p.peakKb) / double(b.peakKb));
    return 0;
}
