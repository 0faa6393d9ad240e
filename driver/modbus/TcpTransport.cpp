#include "TcpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace qelmodbus {

TcpTransport::TcpTransport(std::string host, std::uint16_t port, Resolver resolve)
    : host_(std::move(host)), port_(port), lookup_(std::move(resolve))
{
    // A numeric host is its own address: no lookup, ever.
    unsigned char address[16];
    if (inet_pton(AF_INET, host_.c_str(), address) == 1 ||
        inet_pton(AF_INET6, host_.c_str(), address) == 1)
        numeric_ = true;
}

TcpTransport::~TcpTransport() = default;

void TcpTransport::Interrupt()
{
    lookup_.Interrupt();
}

std::string TcpTransport::Open(std::chrono::milliseconds timeout)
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
    // order the lookup gave them.
    std::string why;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    for (std::size_t k = 0; k < addresses_.size(); ++k) {
        const std::size_t at = (first_ + k) % addresses_.size();
        modbus_t* context =
            modbus_new_tcp_pi(addresses_[at].c_str(), std::to_string(port_).c_str());
        if (context == nullptr)
            return "no memory for a connection";
        // Connecting waits at most the response timeout.
        modbus_set_response_timeout(context, std::uint32_t(us / 1000000),
                                    std::uint32_t(us % 1000000));
        if (modbus_connect(context) == 0) {
            Adopt(context);
            address_ = addresses_[at];
            first_ = at;
            return {};
        }
        const int error = errno;
        why = error == ETIMEDOUT || error == EINPROGRESS
                  ? "no connection within " + std::to_string(timeout.count()) + " ms"
                  : modbus_strerror(error);
        if (addresses_.size() > 1)
            why += " at " + addresses_[at];
        modbus_free(context);
    }
    // None answered: the next attempt looks the name up again, in case the
    // module has moved.
    addresses_.clear();
    return why;
}

bool TcpTransport::StillOpen()
{
    if (!IsOpen())
        return false;
    // The kernel's own view of the connection: once the module has closed
    // it (a FIN: close-wait, or a reset), it is no longer established.
    const int fd = modbus_get_socket(Context());
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        info.tcpi_state != TCP_ESTABLISHED) {
        Close();
        return false;
    }
    // Bytes nobody asked for: dropped, so that none is taken for a reply.
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
        modbus_flush(Context());
    return true;
}

std::string TcpTransport::Detail() const
{
    if (address_.empty() || address_ == host_)
        return {};
    return "at " + address_;
}

} // namespace qelmodbus
