// A transport over a libmodbus context: the requests and the checks of their
// replies are libmodbus's, the opening is the subclass's. TcpTransport makes
// its context with modbus_new_tcp_pi; a serial line makes its own with
// modbus_new_rtu and hands it over the same way.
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

    /// Whether a request that failed with errno `error` (a failure, not an
    /// exception reply) leaves the stream fit for the next request. No by
    /// default: on TCP a late reply could be taken for the next one's, so the
    /// connection is dropped (Reply::Kind::Lost). A serial line that flushes
    /// its input can keep the port open after a timeout or a bad CRC.
    virtual bool KeepsStreamAfter(int error);

private:
    modbus_t* context_ = nullptr;
};

} // namespace qelmodbus
