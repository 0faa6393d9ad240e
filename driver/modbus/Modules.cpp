#include "Modules.h"

#include "Links.h"
#include "Mapping.h"
#include "ModbusBackend.h"
#include "Status.h"
#include "WriteFunction.h"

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
        boards_.push_back(
            {shared, shared->AddUnit("board " + std::to_string(k), endpoint.Name(), endpoint.unit),
             k < settings.offsets.size() ? settings.offsets[k] : Offsets{},
             k < settings.writes.size() ? settings.writes[k] : DefaultWrite(settings.table)});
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
    const Board& b = boards_[board];
    const bool registers = table_ == Table::Registers;
    // The offsets' bounds keep the sum within the 16-bit address space.
    const auto address = std::uint16_t(OutputPlace(table_, port, sa) +
                                       (registers ? b.offsets.holdingRegisters : b.offsets.coils));
    return b.link->Send(b.unit, b.write, address, data);
}

std::uint16_t ModbusBackend::Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                     std::uint16_t* data)
{
    const Board& b = boards_[board];
    const bool registers = table_ == Table::Registers;
    const auto address =
        std::uint16_t(InputPlace(table_, port, ra) +
                      (registers ? b.offsets.inputRegisters : b.offsets.discreteInputs));
    return b.link->Receive(
        b.unit, registers ? Function::ReadInputRegisters : Function::ReadInputBits, address, data);
}

qel::Opened Open(const Settings& settings, std::uint16_t* totalBoard)
{
    auto backend = std::make_unique<ModbusBackend>(settings);
    *totalBoard = backend->Boards();
    return {kOk, std::move(backend)};
}

qel::BackendKind BackendKind()
{
    return qel::Kind(SettingsTable(), Open);
}

} // namespace qelmodbus
