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
    explicit ModbusBackend(const Settings& settings, Clock now = std::chrono::steady_clock::now);

    std::uint16_t Boards() const { return std::uint16_t(modules_.size()); }
    std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                       std::uint16_t data) override;
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                          std::uint16_t* data) override;

private:
    Table table_;
    std::vector<std::unique_ptr<Module>> modules_;
};

/// Opens with the settings in QEL_MODBUS, QEL_MODBUS_TABLE and
/// QEL_MODBUS_TIMEOUT_MS. Connects to nothing yet: an unreachable module
/// fails its calls, not the open. A malformed setting fails the open with
/// kBadSetting and one line on stderr.
qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard);

} // namespace qelmodbus
