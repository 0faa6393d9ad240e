// GPIO chips as the boards of libqel.so: board k is the k-th [gpio] section
// of the settings file (Section.h), each a chip and the lines of its words
// (Board.h). Chosen with backend = gpio, by a [gpio] section, or by QEL_GPIO.
//
// Beyond the contract of QEL.h: a send or receive address in range that the
// board's section gives no lines for is kNoSuchAddress; a board that is
// down returns kDown. Linux only, on libgpiod.
#pragma once

#include "Board.h"
#include "Section.h"
#include "driver/Backend.h"

#include <memory>
#include <vector>

namespace qelgpio {

class GpioBackend final : public qel::Backend
{
public:
    explicit GpioBackend(std::vector<BoardConfig> boards);

    std::uint16_t Boards() const override { return std::uint16_t(boards_.size()); }
    std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                       std::uint16_t data) override;
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                          std::uint16_t* data) override;

private:
    std::vector<std::unique_ptr<Board>> boards_;
};

/// Holds every board's lines; a board that cannot hold them does not fail
/// the open, but is down. Only a malformed setting fails it, in the reading.
qel::Opened Open(const Settings& settings, std::uint16_t* totalBoard);

} // namespace qelgpio
