/*
 * Keeps sent words in a sparse map and answers each receive from the matching send address.
 */
#include "SimulatedBoards.h"

namespace qelsim {

void SimulatedBoards::Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                           std::uint16_t data)
{
    if (data == 0)
        held_.erase(Key(board, port, sa));
    else
        held_[Key(board, port, sa)] = data;
}

std::uint16_t SimulatedBoards::Receive(std::uint16_t board, std::uint16_t port,
                                       std::uint16_t ra) const
{
    // Receive address 10 looks up send address 2; on board 1, port 1 that is key 26.
    const auto it = held_.find(Key(board, port, std::uint16_t(ra - qel::kReceiveBase)));
    return it == held_.end() ? 0 : it->second;
}

} // namespace qelsim
