// GPIO chips as the boards of libqel.so: board k is the k-th [gpio] section
// of the settings file (Section.h), each a chip and the lines of its words
// (Board.h). Chosen with backend = gpio, or QEL_BACKEND=gpio.
//
// Beyond the contract of QEL.h: a send or receive address in range that the
// board's section gives no lines for is kNoSuchAddress; a board that is
// down returns kDown. Linux only, on libgpiod.
#pragma once

#include "Board.h"
#include "driver/Backend.h"
#include "driver/SettingsFile.h"

#include <memory>
#include <span>
#include <vector>

namespace qelgpio {

class GpioBackend final : public qel::Backend
{
public:
    explicit GpioBackend(std::vector<BoardConfig> boards);

    std::uint16_t Boards() const { return std::uint16_t(boards_.size()); }
    std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                       std::uint16_t data) override;
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                          std::uint16_t* data) override;

private:
    std::vector<std::unique_ptr<Board>> boards_;
};

/// Reads the [gpio] sections of the settings file in use and holds every
/// board's lines. A malformed section fails the open with kBadSetting and one
/// line naming its file and line; a board that cannot hold its lines does not
/// fail it, but is down.
qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard);

/// Its keys among the driver's: none; its sections keep their own table.
std::span<const qel::Key> Keys();

} // namespace qelgpio
