#include "Module.h"

#include "Status.h"
#include "driver/Log.h"

#include <cerrno>

namespace qelmodbus {

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr auto kReconnectEvery = 1s;

bool IsException(int error)
{
    return error >= EMBXILFUN && error <= EMBXGTAR;
}

std::string Why(int error, std::chrono::milliseconds timeout)
{
    if (error == ETIMEDOUT || error == EINPROGRESS)
        return "no answer within " + std::to_string(timeout.count()) + " ms";
    return modbus_strerror(error);
}

} // namespace

Module::Module(std::string board, const Endpoint& endpoint, std::chrono::milliseconds timeout,
               Clock now, const Resolver& resolve)
    : board_(std::move(board)), endpoint_(endpoint), resolve_(resolve), timeout_(timeout),
      now_(std::move(now))
{
    Resolve();
}

bool Module::Resolve()
{
    const Resolved resolved = resolve_(endpoint_.host);
    if (resolved.address.empty()) {
        GoDown(endpoint_.host + " does not resolve: " + resolved.error);
        return false;
    }
    address_ = resolved.address;
    context_ = modbus_new_tcp_pi(address_.c_str(), std::to_string(endpoint_.port).c_str());
    if (context_ == nullptr)
        return true; // Connect reports it
    modbus_set_slave(context_, endpoint_.unit);
    // No timeout between the bytes of a reply: the response timeout then
    // bounds the whole reply, not only its first byte, so that a module that
    // trickles its reply cannot hold the window for a timeout per byte.
    modbus_set_byte_timeout(context_, 0, 0);
    SetTimeout(timeout_);
    return true;
}

std::string Module::Name() const
{
    std::string name = board_ + " (" + endpoint_.Name();
    if (!address_.empty() && address_ != endpoint_.host)
        name += " at " + address_;
    return name + ")";
}

Module::~Module()
{
    if (context_ == nullptr)
        return;
    modbus_close(context_);
    modbus_free(context_);
}

void Module::SetTimeout(std::chrono::microseconds timeout)
{
    const auto us = timeout.count();
    modbus_set_response_timeout(context_, uint32_t(us / 1000000), uint32_t(us % 1000000));
    shortened_ = timeout != timeout_;
}

std::uint16_t Module::Call(const std::function<int(modbus_t*)>& request, int expected)
{
    if (!connected_) {
        if (state_ == State::Down && now_() - failedAt_ < kReconnectEvery)
            return kDown;
        if (!Connect())
            return kFailed;
    }

    errno = 0;
    const int result = request(context_);
    const int error = errno;
    if (shortened_)
        SetTimeout(timeout_);

    if (result == expected) {
        Answered();
        return kOk;
    }
    if (result < 0 && IsException(error)) {
        // The module is there and refused this request; the stream is intact.
        Answered();
        return kRefused;
    }
    // Anything else leaves the stream in doubt (a late or stray reply could be
    // read as the next one): drop the connection and start afresh.
    GoDown(result >= 0 ? "a reply of " + std::to_string(result) + " values instead of " +
                             std::to_string(expected)
                       : Why(error, timeout_));
    return kFailed;
}

bool Module::Connect()
{
    if (address_.empty() && !Resolve())
        return false;
    if (context_ == nullptr) {
        GoDown("no memory for a connection");
        return false;
    }
    const auto start = steady_clock::now();
    if (modbus_connect(context_) == -1) {
        const int error = errno;
        GoDown(Why(error, timeout_));
        return false;
    }
    connected_ = true;
    // Connecting and the first request together stay within one timeout.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        timeout_ - (steady_clock::now() - start));
    if (left < 1ms) {
        GoDown(Why(ETIMEDOUT, timeout_));
        return false;
    }
    if (left < timeout_)
        SetTimeout(left);
    return true;
}

void Module::Answered()
{
    if (state_ == State::Down)
        qel::Log("modbus", Name() + " is back");
    state_ = State::Up;
}

void Module::GoDown(const std::string& why)
{
    if (connected_)
        modbus_close(context_);
    connected_ = false;
    if (shortened_)
        SetTimeout(timeout_);
    failedAt_ = now_();
    if (state_ != State::Down)
        qel::Log("modbus", Name() + " is down: " + why);
    state_ = State::Down;
}

} // namespace qelmodbus
