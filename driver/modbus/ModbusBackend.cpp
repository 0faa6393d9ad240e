#include "ModbusBackend.h"

#include "Links.h"
#include "Mapping.h"
#include "Status.h"
#include "driver/Log.h"

#include <cstdlib>
#include <map>

namespace qelmodbus {

ModbusBackend::ModbusBackend(const Settings& settings, const Resolver& resolve)
    : table_(settings.table)
{
    const LinkSettings link{settings.timeout, settings.restore};
    std::map<std::string, Link*> byKey;
    for (std::size_t k = 0; k < settings.modules.size(); ++k) {
        const Endpoint& endpoint = settings.modules[k];
        Link*& shared = byKey[LinkKey(endpoint, k)];
        if (shared == nullptr) {
            links_.push_back(
                std::make_unique<Link>(MakeTransport(endpoint, settings, resolve), link));
            shared = links_.back().get();
        }
        boards_.push_back({shared, shared->AddUnit("board " + std::to_string(k), endpoint.Name(),
                                                   endpoint.unit)});
    }
    for (const auto& each : links_)
        each->Start();
}

ModbusBackend::~ModbusBackend()
{
    for (const auto& each : links_)
        each->Stop();
    links_.clear();
}

std::uint16_t ModbusBackend::Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                                  std::uint16_t data)
{
    if (board >= boards_.size())
        return kNoSuchBoard;
    const Place place = OutputPlace(table_, port, sa);
    if (place.status != kOk)
        return place.status;
    const Board& b = boards_[board];
    return b.link->Send(b.unit,
                        table_ == Table::Registers ? Function::WriteRegister : Function::WriteCoils,
                        place.address, data);
}

std::uint16_t ModbusBackend::Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                     std::uint16_t* data)
{
    if (board >= boards_.size())
        return kNoSuchBoard;
    const Place place = InputPlace(table_, port, ra);
    if (place.status != kOk)
        return place.status;
    if (data == nullptr)
        return kNoWord;
    const Board& b = boards_[board];
    return b.link->Receive(
        b.unit, table_ == Table::Registers ? Function::ReadInputRegisters : Function::ReadInputBits,
        place.address, data);
}

qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard)
{
    const ParsedSettings parsed =
        ParseSettings(std::getenv("QEL_MODBUS"), std::getenv("QEL_MODBUS_TABLE"),
                      std::getenv("QEL_MODBUS_TIMEOUT_MS"), std::getenv("QEL_MODBUS_RESTORE"));
    if (!parsed.settings) {
        qel::Log("modbus", parsed.error);
        return {kBadSetting, nullptr};
    }
    auto backend = std::make_unique<ModbusBackend>(*parsed.settings);
    if (totalBoard != nullptr)
        *totalBoard = backend->Boards();
    return {kOk, std::move(backend)};
}

} // namespace qelmodbus
