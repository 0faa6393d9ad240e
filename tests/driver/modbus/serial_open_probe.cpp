// Opens the serial port named by its argument as the library does and prints
// "open" or why not: run by test_serial_port as an unprivileged user, since
// root may open any port.
#include "driver/modbus/SerialPort.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    qelmodbus::SerialPort port;
    const std::string why = port.Open(qelmodbus::Line{argv[1]}, std::chrono::steady_clock::now());
    std::printf("%s\n", why.empty() ? "open" : why.c_str());
    return 0;
}
