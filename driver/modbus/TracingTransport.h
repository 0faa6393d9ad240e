// The trace (QEL_TRACE=1, or trace = yes in the settings file): one line per
// request, as it went on the wire, so that it can be held against a module's
// manual and another Modbus tool's view:
//
//   qel-modbus: trace 192.0.2.10:502: unit 1, function 0x0F, address 0, count 16: ok
//
// the link, the unit, the function code, the first protocol address (0-based,
// as on the wire; a manual's coil 00001 is address 0), how many coils, inputs
// or registers, and what came back: ok (with the word a read read), an
// exception and its code, or why there was no usable reply.
#pragma once

#include "Transport.h"

#include <memory>
#include <string>

namespace qelmodbus {

/// Forwards everything to `inner`, logging each Transact.
class TracingTransport final : public Transport
{
public:
    TracingTransport(std::unique_ptr<Transport> inner, std::string link);

    std::string Open(std::chrono::milliseconds timeout) override { return inner_->Open(timeout); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    bool StillOpen() override { return inner_->StillOpen(); }
    Reply Transact(const Request& request, std::chrono::milliseconds timeout) override;
    void Close() override { inner_->Close(); }
    void Interrupt() override { inner_->Interrupt(); }
    std::string Detail() const override { return inner_->Detail(); }

private:
    std::unique_ptr<Transport> inner_;
    std::string link_;
};

/// The trace line of one request and its reply, without the prefix.
std::string TraceLine(const std::string& link, const Request& request, const Reply& reply);

} // namespace qelmodbus
