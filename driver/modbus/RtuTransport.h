// Modbus RTU on a serial line, on a port this transport opens itself
// (SerialPort.h: exclusive, its failures named), its frames made and checked
// as RTU over TCP's are (Exchange.h), so that each failure reads the same
// on both.
//
// Every unit listed on the line shares this one transport, so their requests
// go out one at a time. Before each request the line is quiet for at least
// 3.5 characters (the end of the last frame, as units tell frames apart) and
// for the line's gap, and whatever arrived unasked (a late reply) is dropped.
// A timeout, a bad CRC or a reply that does not fit fails that request only:
// the port stays open. A port that fails or hangs up (an unplugged adapter)
// is closed, and opened again by its name at most once a second.
#pragma once

#include "Line.h"
#ifdef _WIN32
#include "win32/SerialPort.h" // a COM port
#else
#include "SerialPort.h"
#endif
#include "Transport.h"

#include <chrono>

namespace qelmodbus {

class RtuTransport final : public Transport
{
public:
    explicit RtuTransport(Line line);
    ~RtuTransport() override;

    std::string Open(std::chrono::milliseconds timeout) override;
    bool IsOpen() const override { return port_.IsOpen(); }
    /// False once the port has hung up; it is closed then.
    bool StillOpen() override;
    Reply Transact(const Request& request, std::chrono::milliseconds timeout) override;
    void Close() override;

private:
    void Gone(const std::string& why);

    Line line_;
    SerialPort port_;
    std::chrono::microseconds quiet_; // the least quiet time before a request
    std::chrono::steady_clock::time_point lastFrame_{};
};

} // namespace qelmodbus
