/*
 * Keeps the last word sent to each address in one sparse map and reads it back through the receive
 * addresses. Open validates both settings before it changes the state to open, and Send and
 * Receive pass through Check first, so a closed set or a bad board or port never reaches the map.
 * Close empties everything, and Open begins with it.
 */
#include "SimulatedBoards.h"

#include "driver/Log.h"
#include "driver/Number.h"

#include <optional>
#include <string>

namespace qelsim {

using qel::Log;

std::string WhyNotASetting(std::string_view text)
{
    return qel::ParseDecimal(text, 0, 0xFFFF) ? "" : "is not a number from 0 to 65535";
}

static std::optional<uint16_t> ReadSetting(const char* name, const char* text, uint16_t fallback)
{
    if (text == nullptr)
        return fallback;
    if (const std::string why = WhyNotASetting(text); !why.empty()) {
        Log("sim", std::string(name) + "='" + text + "' " + why);
        return std::nullopt;
    }
    // The check above ran the same parse, so the optional holds a value, and its range fits
    // uint16_t.
    return uint16_t(*qel::ParseDecimal(text, 0, 0xFFFF));
}

uint16_t SimulatedBoards::Open(const char* boardsSetting, const char* initStatusSetting,
                               uint16_t* totalBoard)
{
    Close();
    const auto boards = ReadSetting("QEL_SIM_BOARDS", boardsSetting, 1);
    const auto status = ReadSetting("QEL_SIM_INIT_STATUS", initStatusSetting, kOk);
    // Both settings are read before either is judged, so two malformed values log two lines.
    if (!boards || !status)
        return kBadSetting;
    if (*status != kOk)
        return *status;
    open_ = true;
    boards_ = *boards;
    if (totalBoard != nullptr)
        *totalBoard = boards_;
    return kOk;
}

void SimulatedBoards::Close()
{
    open_ = false;
    boards_ = 0;
    held_.clear();
}

uint16_t SimulatedBoards::Check(uint16_t board, uint16_t port) const
{
    // Tested first: Close sets boards_ to 0, so a closed set would otherwise answer kNoSuchBoard.
    if (!open_)
        return kNotOpen;
    if (board >= boards_)
        return kNoSuchBoard;
    if (port >= kPorts)
        return kNoSuchPort;
    return kOk;
}

uint16_t SimulatedBoards::Send(uint16_t board, uint16_t port, uint16_t sa, uint16_t data)
{
    if (const auto status = Check(board, port); status != kOk)
        return status;
    if (sa >= kSendAddresses)
        return kNoSuchAddress;
    // A missing entry reads as 0, so erasing keeps the map to non-zero words.
    if (data == 0)
        held_.erase(Key(board, port, sa));
    else
        held_[Key(board, port, sa)] = data;
    return kOk;
}

uint16_t SimulatedBoards::Receive(uint16_t board, uint16_t port, uint16_t ra, uint16_t* data) const
{
    if (const auto status = Check(board, port); status != kOk)
        return status;
    if (ra < kReceiveBase || ra >= kReceiveBase + kSendAddresses)
        return kNoSuchAddress;
    if (data == nullptr)
        return kNoWord;
    // Board 2, port 1, receive address 10 looks up send address 2: key 32 | 8 | 2 = 42. The range
    // checks above keep the three fields from overlapping.
    const auto it = held_.find(Key(board, port, uint16_t(ra - kReceiveBase)));
    *data = it == held_.end() ? 0 : it->second;
    return kOk;
}

} // namespace qelsim
