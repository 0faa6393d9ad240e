#include "ModbusBackend.h"

#include "Mapping.h"
#include "Status.h"
#include "driver/Log.h"

#include <cstdlib>

namespace qelmodbus {

ModbusBackend::ModbusBackend(const Settings& settings, Clock now, const Resolver& resolve)
    : table_(settings.table)
{
    modules_.reserve(settings.modules.size());
    for (std::size_t k = 0; k < settings.modules.size(); ++k) {
        modules_.push_back(std::make_unique<Module>(
            "board " + std::to_string(k), settings.modules[k], settings.timeout, now, resolve));
    }
}

std::uint16_t ModbusBackend::Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                                  std::uint16_t data)
{
    if (board >= modules_.size())
        return kNoSuchBoard;
    const Place place = OutputPlace(table_, port, sa);
    if (place.status != kOk)
        return place.status;
    Module& module = *modules_[board];
    if (table_ == Table::Registers) {
        return module.Call(
            [&](modbus_t* context) { return modbus_write_register(context, place.address, data); },
            1);
    }
    std::uint8_t coils[kBitsPerWord];
    for (int n = 0; n < kBitsPerWord; ++n)
        coils[n] = (data >> n) & 1;
    return module.Call(
        [&](modbus_t* context) {
            return modbus_write_bits(context, place.address, kBitsPerWord, coils);
        },
        kBitsPerWord);
}

std::uint16_t ModbusBackend::Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                     std::uint16_t* data)
{
    if (board >= modules_.size())
        return kNoSuchBoard;
    const Place place = InputPlace(table_, port, ra);
    if (place.status != kOk)
        return place.status;
    if (data == nullptr)
        return kNoWord;
    Module& module = *modules_[board];
    // The reply fills a local first: the caller's word changes only when the
    // whole reply is there and fits the request.
    std::uint16_t word = 0;
    std::uint16_t status;
    if (table_ == Table::Registers) {
        status = module.Call(
            [&](modbus_t* context) {
                return modbus_read_input_registers(context, place.address, 1, &word);
            },
            1);
    } else {
        std::uint8_t inputs[kBitsPerWord] = {};
        status = module.Call(
            [&](modbus_t* context) {
                return modbus_read_input_bits(context, place.address, kBitsPerWord, inputs);
            },
            kBitsPerWord);
        for (int n = 0; n < kBitsPerWord; ++n)
            word = std::uint16_t(word | ((inputs[n] != 0 ? 1u : 0u) << n));
    }
    if (status == kOk)
        *data = word;
    return status;
}

qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard)
{
    const ParsedSettings parsed =
        ParseSettings(std::getenv("QEL_MODBUS"), std::getenv("QEL_MODBUS_TABLE"),
                      std::getenv("QEL_MODBUS_TIMEOUT_MS"));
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
