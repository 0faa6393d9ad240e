// One Modbus TCP module: its connection, and whether it is up or down.
//
// All calls come from the GUI thread, so every one is bounded: connecting
// waits at most the response timeout, and a request waits at most what is
// left of it. After a failure the module is down: its calls fail at once,
// without traffic, except that the first call at least a second after the
// last failure makes one attempt to connect again. Going down and coming back
// each log one line (driver/Log.h).
//
// A host given by name is looked up once, when the module is made, and the
// address it gives is what every connection attempt uses, so that reconnecting
// never waits on the name server. A name that does not resolve then leaves the
// module down from the start; it is looked up again at its reconnect attempts.
#pragma once

#include "Resolve.h"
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
    /// `board` introduces the module in messages ("board 0"), followed by the
    /// endpoint as listed and the address a name gave ("(host:502/1 at ::1)");
    /// `now` paces the reconnect attempts; `resolve` looks the host up.
    Module(std::string board, const Endpoint& endpoint, std::chrono::milliseconds timeout,
           Clock now, const Resolver& resolve);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    /// One request: `request` makes the libmodbus call and returns its
    /// result, which is `expected` (the number of values) for a full reply.
    /// Returns kOk, kDown, kFailed or kRefused.
    std::uint16_t Call(const std::function<int(modbus_t*)>& request, int expected);

    /// The numeric address connections go to; empty while the host does not resolve.
    const std::string& Address() const { return address_; }

private:
    enum class State { Unknown, Up, Down };

    bool Resolve();
    bool Connect();
    std::string Name() const;
    void Answered();
    void GoDown(const std::string& why);
    void SetTimeout(std::chrono::microseconds timeout);

    std::string board_;
    Endpoint endpoint_;
    Resolver resolve_;
    std::string address_;
    std::chrono::milliseconds timeout_;
    Clock now_;
    modbus_t* context_ = nullptr;
    bool connected_ = false;
    bool shortened_ = false; // the timeout is what connecting left of it
    State state_ = State::Unknown;
    std::chrono::steady_clock::time_point failedAt_{};
};

} // namespace qelmodbus
