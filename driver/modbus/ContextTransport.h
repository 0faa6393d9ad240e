// A transport over a libmodbus context: the requests and the checks of their
// replies are libmodbus's, the opening is the subclass's (TcpTransport makes
// its context with modbus_new_tcp_pi). A request that fails, other than with
// an exception reply, drops the connection: a late reply could be taken for
// the next one's (Reply::Kind::Lost). Its failures read as Failures.h says.
#pragma once

#include "Transport.h"

#include <modbus/modbus.h>

namespace qelmodbus {

class ContextTransport : public Transport
{
public:
    ContextTransport() = default;
    ~ContextTransport() override;
    ContextTransport(const ContextTransport&) = delete;
    ContextTransport& operator=(const ContextTransport&) = delete;

    bool IsOpen() const override { return context_ != nullptr; }
    Reply Transact(const Request& request, std::chrono::milliseconds timeout) override;
    /// Closes and frees the context.
    void Close() override;

protected:
    /// Takes `context`, connected: the transport is open from now on and
    /// frees it when it closes. Sets no byte timeout, so that the response
    /// timeout bounds a whole reply and a module trickling its reply cannot
    /// stretch a request to a timeout per byte.
    void Adopt(modbus_t* context);
    modbus_t* Context() const { return context_; }

private:
    modbus_t* context_ = nullptr;
};

} // namespace qelmodbus
