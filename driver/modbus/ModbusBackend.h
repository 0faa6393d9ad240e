// Modbus TCP modules as the boards of libqel.so: module k of the list is
// board k, its outputs and inputs placed as Mapping.h describes.
#pragma once

#include "Module.h"
#include "Settings.h"
#include "driver/Backend.h"

#include <memory>
#include <vector>

namespace qelmodbus {

class ModbusBackend final : public qel::Backend
{
public:
    /// Looks up every module's host with `resolve`, once: connecting again
    /// later uses the address it gave.
    explicit ModbusBackend(const Settings& settings, Clock now = std::chrono::steady_clock::now,
                           const Resolver& resolve = ResolveHost);

    std::uint16_t Boards() const { return std::uint16_t(modules_.size()); }
    /// The address board `board` connects to; empty while its host does not resolve.
    const std::string& Address(std::uint16_t board) const { return modules_.at(board)->Address(); }
    std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                       std::uint16_t data) override;
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                          std::uint16_t* data) override;

private:
    Table table_;
    std::vector<std::unique_ptr<Module>> modules_;
};

/// Opens with the settings in QEL_MODBUS, QEL_MODBUS_TABLE and
/// QEL_MODBUS_TIMEOUT_MS. Looks the hosts up but connects to nothing yet: an
/// unreachable module, or one whose name does not resolve, fails its calls,
/// not the open. A malformed setting fails the open with
/// kBadSetting and logs one line naming the setting and its value.
qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard);

} // namespace qelmodbus
