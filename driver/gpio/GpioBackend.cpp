/*
 * Passes each send and receive to the Board at its index, stamped with the time of the call.
 */
#include "GpioBackend.h"

namespace qelgpio {

GpioBackend::GpioBackend(std::vector<BoardConfig> boards)
{
    // One time serves for every board's first try.
    const auto now = Board::Clock::now();
    for (std::size_t n = 0; n < boards.size(); ++n)
        boards_.push_back(std::make_unique<Board>(n, std::move(boards[n]), now));
}

std::uint16_t GpioBackend::Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                                std::uint16_t data)
{
    // Board::Send requires an address the board sends on, so others are turned away before it.
    if (!boards_[board]->Sends(port, sa))
        return qel::kNoSuchAddress;
    return boards_[board]->Send(port, sa, data, Board::Clock::now());
}

std::uint16_t GpioBackend::Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                   std::uint16_t* data)
{
    if (!boards_[board]->Receives(port, ra))
        return qel::kNoSuchAddress;
    return boards_[board]->Receive(port, ra, data, Board::Clock::now());
}

qel::Opened Open(const Settings& settings, std::uint16_t* totalBoard)
{
    // The settings are const, so the boards are copied here; the count is read before `backend` is
    // moved into the result.
    auto backend = std::make_unique<GpioBackend>(settings.boards);
    *totalBoard = backend->Boards();
    return {qel::kOk, std::move(backend)};
}

} // namespace qelgpio
