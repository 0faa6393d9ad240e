// The record of the wire (driver/Record.h): how long a row sent through
// libqel.so waits before it is in the file, which bounds what a process
// that is killed can lose. Sends one word at a time to the simulated board
// set at varying phases of the writer's flush, and for each watches the file
// (every millisecond) until the word's row is there: the median and the
// longest wait, against the record's promise of a quarter second.
//
// bench_record [--rows N]
#include "driver/QEL.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    int rows = 60;
    if (argc == 3 && std::strcmp(argv[1], "--rows") == 0)
        rows = std::max(1, std::atoi(argv[2]));
    char folder[] = "/tmp/bench-record-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        return 1;
    const std::string path = std::string(folder) + "/wire.csv";
    ::setenv("QEL_RECORD", path.c_str(), 1);
    ::setenv("QEL_CONFIG", "/dev/null", 1);
    ::setenv("QEL_BACKEND", "sim", 1);
    std::uint16_t boards = 0;
    if (QEL_DriverInit(&boards) != 0)
        return 1;

    using Clock = std::chrono::steady_clock;
    std::vector<double> waits;
    unsigned phase = 12345;
    for (int n = 1; n <= rows; ++n) {
        // A pause of 0-249 ms after the last row was written, so the sends
        // fall at every point of the writer's period.
        phase = phase * 1103515245u + 12345u;
        std::this_thread::sleep_for(std::chrono::milliseconds((phase >> 16) % 250));
        char row[32];
        std::snprintf(row, sizeof row, ",0,0,0,0x%04X,0,\n", unsigned(n));
        const auto sent = Clock::now();
        QEL_SendSABoard(0, 0, 0, std::uint16_t(n));
        while (true) {
            std::ifstream file(path, std::ios::binary);
            const std::string text(std::istreambuf_iterator<char>(file), {});
            if (text.find(row) != text.npos)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    QEL_DriverClose();
    std::remove(path.c_str());
    ::rmdir(folder);

    std::sort(waits.begin(), waits.end());
    const double longest = waits.back();
    std::printf("   a row's wait for the file, %d rows: median %.1f ms, longest %.1f ms   goal: at "
                "most 250 ms: %s\n",
                rows, waits[waits.size() / 2], longest, longest <= 250.0 + 1.0 ? "met" : "NOT met");
    return 0;
}
