/*
 * Routes panel calls on numbered boards to units on shared Modbus links. The constructor turns the
 * module list into links and boards, and Send and Receive then check the board, place the port and
 * address through Mapping.h, add the board's own offset and hand the request to its link.
 * OpenFromEnvironment builds such a backend from the settings once all of them parse, and Keys
 * lists the same settings for the settings file.
 */
#include "ModbusBackend.h"

#include "Links.h"
#include "Mapping.h"
#include "Status.h"
#include "driver/Log.h"
#include "driver/SettingsFile.h"

#include <map>

namespace qelmodbus {

// Boards keep the order of the module list, while links come in the order their keys first appear,
// so the two indexes can differ.
ModbusBackend::ModbusBackend(const Settings& settings, const Resolver& resolve)
    : table_(settings.table)
{
    const LinkSettings link{settings.timeout, settings.restore};
    std::map<std::string, Link*> byKey;
    for (std::size_t k = 0; k < settings.modules.size(); ++k) {
        const Endpoint& endpoint = settings.modules[k];
        // A new key yields a null pointer here. The name is a reference into the map, so setting
        // it below is what lets later entries with that key find the link.
        Link*& shared = byKey[LinkKey(endpoint, k)];
        if (shared == nullptr) {
            links_.push_back(
                std::make_unique<Link>(MakeTransport(endpoint, settings, resolve), link));
            // The Link sits on the heap behind a unique_ptr, so this pointer stays good when
            // links_ grows.
            shared = links_.back().get();
        }
        // AddUnit runs for every entry, also one that joins an existing link. An entry beyond the
        // end of the offsets list gets zeros.
        boards_.push_back(
            {shared, shared->AddUnit("board " + std::to_string(k), endpoint.Name(), endpoint.unit),
             k < settings.offsets.size() ? settings.offsets[k] : Offsets{}});
    }
    // Starting waits until the loop is done, so that each link has all its units before its thread
    // runs.
    for (const auto& each : links_)
        each->Start();
}

ModbusBackend::~ModbusBackend()
{
    for (const auto& each : links_)
        each->Stop();
    // The pointers in boards_ dangle from here on, so nothing may go through them after this.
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
    // The table picks both the offset and the function. With the highest coil offset, 65280, port
    // 1 and address 7 give place 240, so the write starts at 65520 and its last bit lands on
    // 65535.
    const bool registers = table_ == Table::Registers;
    // The offsets' bounds keep the sum within the 16-bit address space.
    const auto address =
        std::uint16_t(place.address + (registers ? b.offsets.holdingRegisters : b.offsets.coils));
    return b.link->Send(b.unit, registers ? Function::WriteRegister : Function::WriteCoils, address,
                        data);
}

std::uint16_t ModbusBackend::Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                     std::uint16_t* data)
{
    if (board >= boards_.size())
        return kNoSuchBoard;
    const Place place = InputPlace(table_, port, ra);
    if (place.status != kOk)
        return place.status;
    // Checked after the place, so a bad port or address is reported ahead of a null pointer.
    if (data == nullptr)
        return kNoWord;
    const Board& b = boards_[board];
    const bool registers = table_ == Table::Registers;
    // For example port 1, receive address 10 is word 10: register 10, or bit 160. An offset of 100
    // makes that 110 or 260.
    const auto address = std::uint16_t(
        place.address + (registers ? b.offsets.inputRegisters : b.offsets.discreteInputs));
    return b.link->Receive(
        b.unit, registers ? Function::ReadInputRegisters : Function::ReadInputBits, address, data);
}

qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard)
{
    const ParsedSettings parsed =
        ParseSettings(qel::Setting("QEL_MODBUS"), qel::Setting("QEL_MODBUS_TABLE"),
                      qel::Setting("QEL_MODBUS_TIMEOUT_MS"), qel::Setting("QEL_MODBUS_RESTORE"),
                      qel::Setting("QEL_TRACE"));
    if (!parsed.settings) {
        qel::Log("modbus", parsed.error);
        return {kBadSetting, nullptr};
    }
    Settings settings = *parsed.settings;
    // Offsets come second because their lists are checked against the number of modules.
    ParsedOffsets offsets = ParseOffsets(settings.modules.size(), qel::Setting);
    if (!offsets.error.empty()) {
        qel::Log("modbus", offsets.error);
        return {kBadSetting, nullptr};
    }
    settings.offsets = std::move(offsets.offsets);
    auto backend = std::make_unique<ModbusBackend>(settings);
    // Written on success only; after a bad setting the caller's count is untouched.
    if (totalBoard != nullptr)
        *totalBoard = backend->Boards();
    return {kOk, std::move(backend)};
}

std::span<const qel::Key> Keys()
{
    using Scope = qel::Key::Scope;
    // Static, so that the returned span outlives the call. The offset limits here must stay equal
    // to those in kOffsetSettings, or the settings file and ParseOffsets would accept different
    // values.
    static constexpr qel::Key kKeys[] = {
        {"address", "QEL_MODBUS", Scope::Module, true, WhyNotAnEntry},
        {"table", "QEL_MODBUS_TABLE", Scope::Driver, false, WhyNotATable},
        {"timeout_ms", "QEL_MODBUS_TIMEOUT_MS", Scope::Driver, false, WhyNotATimeout},
        {"restore", "QEL_MODBUS_RESTORE", Scope::Driver, false, WhyNotARestore},
        {"trace", "QEL_TRACE", Scope::Driver, false, WhyNotATrace},
        {"coils", "QEL_MODBUS_COILS", Scope::Module, false, WhyNotAnOffsetUpTo<65536 - 256>},
        {"discrete_inputs", "QEL_MODBUS_DISCRETE_INPUTS", Scope::Module, false,
         WhyNotAnOffsetUpTo<65536 - 256>},
        {"holding_registers", "QEL_MODBUS_HOLDING_REGISTERS", Scope::Module, false,
         WhyNotAnOffsetUpTo<65536 - 16>},
        {"input_registers", "QEL_MODBUS_INPUT_REGISTERS", Scope::Module, false,
         WhyNotAnOffsetUpTo<65536 - 16>},
    };
    return kKeys;
}

} // namespace qelmodbus
