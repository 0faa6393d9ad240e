// One Modbus TCP module: its connection, and whether it is up or down.
//
// All calls come from the GUI thread, so every one is bounded: connecting
// waits at most the response timeout, and a request waits at most what is
// left of it. After a failure the module is down: its calls fail at once,
// without traffic, except that the first call at least a second after the
// last failure makes one attempt to connect again. Going down and coming back
// each print one line on stderr.
#pragma once

#include "Settings.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <modbus/modbus.h>
#include <string>

namespace qelmodbus {

using Clock = std::function<std::chrono::steady_clock::time_point()>;

class Module
{
public:
    /// `name` introduces the module in messages ("board 0 (host:502/1)");
    /// `now` paces the reconnect attempts.
    Module(std::string name, const Endpoint& endpoint, std::chrono::milliseconds timeout,
           Clock now);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    /// One request: `request` makes the libmodbus call and returns its
    /// result, which is `expected` (the number of values) for a full reply.
    /// Returns kOk, kDown, kFailed or kRefused.
    std::uint16_t Call(const std::function<int(modbus_t*)>& request, int expected);

private:
    enum class State { Unknown, Up, Down };

    bool Connect();
    void Answered();
    void GoDown(const std::string& why);
    void SetTimeout(std::chrono::microseconds timeout);

    std::string name_;
    std::chrono::milliseconds timeout_;
    Clock now_;
    modbus_t* context_ = nullptr;
    bool connected_ = false;
    bool shortened_ = false; // the timeout is what connecting left of it
    State state_ = State::Unknown;
    std::chrono::steady_clock::time_point failedAt_{};
};

} // namespace qelmodbus
