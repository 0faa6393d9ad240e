// What the exported entry points dispatch to: one backend, chosen when the
// driver opens and dropped when it closes.
#pragma once

#include <cstdint>
#include <memory>

namespace qel {

/// The statuses every backend gives the same meaning; a backend numbers its
/// own after these.
enum Status : std::uint16_t {
    kOk = 0,
    kNotOpen = 1,       // every call while no backend is open
    kBadSetting = 2,    // a setting read at open is malformed
    kNoSuchBoard = 3,   // a board beyond the count
    kNoSuchPort = 4,    // a port other than 0 and 1
    kNoSuchAddress = 5, // a send address above 7, a receive address outside 8-15
    kFirstOwnStatus = 6,
};

class Backend
{
public:
    virtual ~Backend() = default;
    virtual std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                               std::uint16_t data) = 0;
    virtual std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                  std::uint16_t* data) = 0;
};

/// What opening a backend gives: the status QEL_DriverInit returns and, on
/// status 0, the open backend.
struct Opened
{
    std::uint16_t status = kNotOpen;
    std::unique_ptr<Backend> backend;
};

} // namespace qel
