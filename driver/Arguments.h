// The ranges driver/QEL.h gives every backend alike, and its checks of a
// call's arguments, in the contract's order (board, port, address, word).
// The dispatch (qel.cpp) makes them once, before any backend sees the call,
// so a backend's Send and Receive take only arguments in range and a word to
// store into.
#pragma once

#include "driver/Status.h"

#include <cstdint>

namespace qel {

constexpr std::uint16_t kPorts = 2;         // 0 and 1
constexpr std::uint16_t kSendAddresses = 8; // 0-7
constexpr std::uint16_t kReceiveBase = 8;   // receive addresses 8-15, one per send address

constexpr bool IsReceiveAddress(std::uint16_t ra)
{
    return ra >= kReceiveBase && ra < kReceiveBase + kSendAddresses;
}

/// kOk, or why a send to `board` of `boards` is refused.
constexpr Status CheckSend(std::uint16_t boards, std::uint16_t board, std::uint16_t port,
                           std::uint16_t sa)
{
    if (board >= boards)
        return kNoSuchBoard;
    if (port >= kPorts)
        return kNoSuchPort;
    if (sa >= kSendAddresses)
        return kNoSuchAddress;
    return kOk;
}

/// kOk, or why a receive from `board` of `boards` into `data` is refused.
constexpr Status CheckReceive(std::uint16_t boards, std::uint16_t board, std::uint16_t port,
                              std::uint16_t ra, const std::uint16_t* data)
{
    if (board >= boards)
        return kNoSuchBoard;
    if (port >= kPorts)
        return kNoSuchPort;
    if (!IsReceiveAddress(ra))
        return kNoSuchAddress;
    if (data == nullptr)
        return kNoWord;
    return kOk;
}

} // namespace qel
