#include "GpioBackend.h"

#include "Section.h"
#include "driver/Log.h"

namespace qelgpio {

GpioBackend::GpioBackend(std::vector<BoardConfig> boards)
{
    const auto now = Board::Clock::now();
    for (std::size_t n = 0; n < boards.size(); ++n)
        boards_.push_back(std::make_unique<Board>(n, std::move(boards[n]), now));
}

std::uint16_t GpioBackend::Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                                std::uint16_t data)
{
    if (board >= boards_.size())
        return qel::kNoSuchBoard;
    if (port > 1)
        return qel::kNoSuchPort;
    if (sa > 7 || !boards_[board]->Sends(port, sa))
        return qel::kNoSuchAddress;
    return boards_[board]->Send(port, sa, data, Board::Clock::now());
}

std::uint16_t GpioBackend::Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                                   std::uint16_t* data)
{
    if (board >= boards_.size())
        return qel::kNoSuchBoard;
    if (port > 1)
        return qel::kNoSuchPort;
    if (ra < 8 || ra > 15 || !boards_[board]->Receives(port, ra))
        return qel::kNoSuchAddress;
    if (data == nullptr)
        return qel::kNoWord;
    return boards_[board]->Receive(port, ra, data, Board::Clock::now());
}

qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard)
{
    const qel::SettingsFile* file = qel::SettingsFileInUse();
    if (file == nullptr || file->GpioSections().empty()) {
        qel::Log("gpio", file == nullptr || file->Path().empty()
                             ? "no settings file, so no [gpio] section to say which lines "
                               "are the boards'"
                             : file->Path() + ": no [gpio] section to say which lines are the "
                                              "boards'");
        return {qel::kBadSetting, nullptr};
    }
    std::vector<BoardConfig> boards;
    for (const qel::RawSection& section : file->GpioSections()) {
        std::vector<Entry> entries;
        for (const auto& line : section.lines)
            entries.push_back({line.key, line.value, line.number});
        ReadBoard read = ReadSection(entries, file->Path(), section.line);
        if (!read.board) {
            qel::Log("gpio", read.error);
            return {qel::kBadSetting, nullptr};
        }
        boards.push_back(std::move(*read.board));
    }
    auto backend = std::make_unique<GpioBackend>(std::move(boards));
    *totalBoard = backend->Boards();
    return {qel::kOk, std::move(backend)};
}

std::span<const qel::Key> Keys()
{
    return {};
}

} // namespace qelgpio
