// The simulated board set behind the stand-in libqel.so.
//
// - Count() boards (numbered from 0), each with ports 0 and 1.
// - Send addresses 0-7 each hold the word last sent to them (0 at first).
// - Receive address r (8-15) reads back the word held at send address r - 8 of
//   the same board and port, as a loopback plug between the two connectors
//   would: with the panel's default addresses (send 0, receive 8) ticking an
//   output lights the matching input.
// - The calls take only what driver/Arguments.h lets through: the dispatch has
//   refused every board, port and address out of range, and a null word.
// - A new set (the next open) starts clean.
#pragma once

#include "driver/Arguments.h"

#include <cstdint>
#include <unordered_map>

namespace qelsim {

using enum qel::Status;

class SimulatedBoards
{
public:
    explicit SimulatedBoards(std::uint16_t boards) : boards_(boards) {}
    std::uint16_t Count() const { return boards_; }
    void Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa, std::uint16_t data);
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra) const;

private:
    static std::uint32_t Key(std::uint16_t board, std::uint16_t port, std::uint16_t sa)
    {
        return (std::uint32_t(board) << 4) | (std::uint32_t(port) << 3) | sa;
    }

    std::uint16_t boards_;
    // Sparse: only addresses that were written hold an entry; the rest read 0.
    std::unordered_map<std::uint32_t, std::uint16_t> held_;
};

} // namespace qelsim
