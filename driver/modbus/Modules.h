// Modbus modules as the boards of libqel.so: module k of the list is board
// k, its outputs and inputs placed as Mapping.h describes. Each board is a
// unit on a link (Link.h); Links.h says which entries share a link and what
// transport each link talks through.
#pragma once

#include "Link.h"
#include "Resolve.h"
#include "Settings.h"
#include "driver/Backend.h"

#include <memory>
#include <vector>

namespace qelmodbus {

class ModbusBackend final : public qel::Backend
{
public:
    /// Makes every link and starts its thread; connects to nothing on this
    /// thread. `resolve` looks the TCP hosts up, on the links' threads.
    explicit ModbusBackend(const Settings& settings, const Resolver& resolve = ResolveHost);
    /// Stops every link, then waits for them: they close together, each
    /// writing what it still has queued for at most one timeout.
    ~ModbusBackend() override;

    std::uint16_t Boards() const override { return std::uint16_t(boards_.size()); }
    std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                       std::uint16_t data) override;
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                          std::uint16_t* data) override;

private:
    struct Board
    {
        Link* link;
        std::size_t unit; // its index on the link
        Offsets offsets;
        Function write; // the function writing its words
    };
    Table table_;
    std::vector<std::unique_ptr<Link>> links_;
    std::vector<Board> boards_;
};

/// Opens with `settings` (Settings.h): connects to nothing and looks nothing
/// up on the caller's thread, so an unreachable module, or one whose name
/// does not resolve, fails its calls, not the open.
qel::Opened Open(const Settings& settings, std::uint16_t* totalBoard);

} // namespace qelmodbus
