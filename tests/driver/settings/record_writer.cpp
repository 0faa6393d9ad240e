// A program that drives libqel.so as the panel does, for the record's test
// to kill: opens the driver (QEL_RECORD set by the test), then sends 1, 2,
// 3, ... to board 0, port 0, send address 0 every 20 ms, printing each word
// on stdout once its call has returned, until it is killed.
#include "driver/QEL.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    std::uint16_t boards = 0;
    if (QEL_DriverInit(&boards) != 0)
        return 1;
    for (unsigned word = 1;; word = (word + 1) & 0xFFFF) {
        if (QEL_SendSABoard(0, 0, 0, std::uint16_t(word)) != 0)
            return 2;
        std::printf("%u\n", word);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
