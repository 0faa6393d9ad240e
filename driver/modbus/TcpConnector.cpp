#include "TcpConnector.h"

namespace qelmodbus {

TcpConnector::TcpConnector(std::string host, std::uint16_t port, Resolver resolve)
    : host_(std::move(host)), port_(port), numeric_(IsNumericAddress(host_)),
      lookup_(std::move(resolve))
{
}

void TcpConnector::Interrupt()
{
    lookup_.Interrupt();
}

std::string TcpConnector::Open(std::chrono::milliseconds timeout)
{
    Close();
    if (numeric_)
        addresses_ = {host_};
    if (addresses_.empty()) {
        const Resolved resolved = lookup_.Look(host_);
        if (resolved.addresses.empty())
            return host_ + " does not resolve: " + resolved.error;
        addresses_ = resolved.addresses;
        first_ = 0;
    }
    // The address that worked last is tried first, then the others in the
    // order the lookup gave them, all within the one timeout.
    const Deadline by = std::chrono::steady_clock::now() + timeout;
    std::string why;
    for (std::size_t k = 0; k < addresses_.size(); ++k) {
        const std::size_t at = (first_ + k) % addresses_.size();
        Dialed dialed = Dial(addresses_[at], port_, by);
        if (dialed.stream) {
            stream_ = std::move(dialed.stream);
            address_ = addresses_[at];
            first_ = at;
            return {};
        }
        why = dialed.timedOut ? "no connection within " + std::to_string(timeout.count()) + " ms"
                              : dialed.why;
        if (addresses_.size() > 1)
            why += " at " + addresses_[at];
    }
    // None answered: the next attempt looks the name up again, in case the
    // module has moved.
    addresses_.clear();
    return why;
}

bool TcpConnector::StillOpen()
{
    if (!stream_)
        return false;
    if (stream_->Gone() || stream_->DropInput().kind != StreamResult::Kind::Ok) {
        Close();
        return false;
    }
    return true;
}

std::string TcpConnector::Detail() const
{
    if (address_.empty() || address_ == host_)
        return {};
    return "at " + address_;
}

} // namespace qelmodbus
