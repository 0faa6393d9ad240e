// The simulated board set behind the stand-in libqel.so.
//
// - `boards` boards (numbered from 0), each with ports 0 and 1.
// - Send addresses 0-7 each hold the word last sent to them (0 after opening).
// - Receive address r (8-15) reads back the word held at send address r - 8 of
//   the same board and port, as a loopback plug between the two connectors
//   would: with the panel's default addresses (send 0, receive 8) ticking an
//   output lights the matching input.
// - Every call answers as driver/QEL.h's contract has it: a board, port or
//   address out of range, a call while closed, or a null word returns its
//   status (driver/Status.h) and leaves the caller's word untouched.
// - Opening reads two settings (variables, or their keys in the settings file):
//     QEL_SIM_BOARDS       number of boards, 0-65535 (default 1)
//     QEL_SIM_INIT_STATUS  status QEL_DriverInit returns, 0-65535 (default 0);
//                          non-zero simulates a driver that fails to open.
//   A value that is not a decimal number in range (driver/Number.h) makes the
//   open fail with kBadSetting and logs one line naming the setting and value.
// - Closing forgets every word; opening again starts clean.
#pragma once

#include "driver/Backend.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qelsim {

using enum qel::Status;

constexpr uint16_t kPorts = 2;
constexpr uint16_t kSendAddresses = 8; // 0-7
constexpr uint16_t kReceiveBase = 8;   // receive addresses 8-15

/// Why a value of either setting is malformed, or "".
std::string WhyNotASetting(std::string_view text);

class SimulatedBoards
{
public:
    /// Opens with the given settings (nullptr means unset, the default).
    /// Returns the status QEL_DriverInit reports; stores the board count on success.
    uint16_t Open(const char* boardsSetting, const char* initStatusSetting, uint16_t* totalBoard);
    void Close();
    uint16_t Send(uint16_t board, uint16_t port, uint16_t sa, uint16_t data);
    uint16_t Receive(uint16_t board, uint16_t port, uint16_t ra, uint16_t* data) const;

private:
    uint16_t Check(uint16_t board, uint16_t port) const;
    static uint32_t Key(uint16_t board, uint16_t port, uint16_t sa)
    {
        return (uint32_t(board) << 4) | (uint32_t(port) << 3) | sa;
    }

    bool open_ = false;
    uint16_t boards_ = 0;
    // Sparse: only addresses that were written hold an entry; the rest read 0.
    std::unordered_map<uint32_t, uint16_t> held_;
};

} // namespace qelsim
