// What the exported entry points dispatch to: one backend, chosen when the
// driver opens and dropped when it closes.
#pragma once

#include "driver/Status.h"

#include <cstdint>
#include <memory>

namespace qel {

class Backend
{
public:
    virtual ~Backend() = default;
    /// How many boards it has: the count the open stores.
    virtual std::uint16_t Boards() const = 0;
    /// Send and Receive take only what driver/Arguments.h lets through.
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
