#include "TcpTransport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>

namespace qelmodbus {

// A lookup runs on a thread of its own, so that closing the driver need not
// wait for a name server that never answers: the link stops waiting and the
// lookup's thread ends by itself whenever the resolver returns.
struct TcpTransport::Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool interrupted = false;
    Resolved result;
};

TcpTransport::TcpTransport(std::string host, std::uint16_t port, Resolver resolve)
    : host_(std::move(host)), port_(port), resolve_(std::move(resolve)),
      lookup_(std::make_shared<Lookup>())
{
    // A numeric host is its own address: no lookup, ever.
    unsigned char address[16];
    if (inet_pton(AF_INET, host_.c_str(), address) == 1 ||
        inet_pton(AF_INET6, host_.c_str(), address) == 1)
        numeric_ = true;
}

TcpTransport::~TcpTransport() = default;

Resolved TcpTransport::Look()
{
    {
        std::lock_guard lock(lookup_->mutex);
        if (lookup_->interrupted)
            return {{}, "the driver is closing"};
        lookup_->finished = false;
    }
    std::thread([lookup = lookup_, resolve = resolve_, host = host_] {
        Resolved result;
        try {
            result = resolve(host);
        } catch (...) {
            result = {{}, "out of memory"};
        }
        std::lock_guard lock(lookup->mutex);
        lookup->result = std::move(result);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup_->mutex);
    lookup_->done.wait(lock, [&] { return lookup_->finished || lookup_->interrupted; });
    if (!lookup_->finished)
        return {{}, "the driver is closing"};
    return lookup_->result;
}

void TcpTransport::Interrupt()
{
    std::lock_guard lock(lookup_->mutex);
    lookup_->interrupted = true;
    lookup_->done.notify_all();
}

std::string TcpTransport::Open(std::chrono::milliseconds timeout)
{
    Close();
    if (numeric_)
        addresses_ = {host_};
    if (addresses_.empty()) {
        const Resolved resolved = Look();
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
