// The simulated board set behind the backend interface: thin shims over
// SimulatedBoards, which keeps all of the behaviour.
#include "SimBackend.h"

#include "SimulatedBoards.h"
#include "driver/Number.h"

#include <string>

namespace qelsim {

namespace {

// Holds the board set by value, so the words sent last as long as the backend and go with it.
class SimBackend final : public qel::Backend
{
public:
    explicit SimBackend(std::uint16_t boards) : boards_(boards) {}

    std::uint16_t Boards() const override { return boards_.Count(); }
    std::uint16_t Send(std::uint16_t board, std::uint16_t port, std::uint16_t sa,
                       std::uint16_t data) override
    {
        boards_.Send(board, port, sa, data);
        return kOk;
    }
    // Writes through `data` unchecked: a null pointer has to be refused before the call.
    std::uint16_t Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                          std::uint16_t* data) override
    {
        *data = boards_.Receive(board, port, ra);
        return kOk;
    }

private:
    SimulatedBoards boards_;
};

// Both settings are a 16-bit number.
template <std::uint16_t Settings::*Field>
std::string ParseWord(std::string_view value, Settings& settings, std::size_t)
{
    // The range is checked before narrowing, so 70000 is refused instead of wrapping to 4464.
    const auto word = qel::ParseDecimal(value, 0, 0xFFFF);
    if (!word)
        return "is not a number from 0 to 65535";
    settings.*Field = std::uint16_t(*word);
    return "";
}

using Scope = qel::Key::Scope;
// Each row joins a key to the ParseWord instance for its field; the member pointer is a template
// argument, so one parser serves both.
constexpr qel::Row<Settings> kRows[] = {
    {{"sim_boards", "QEL_SIM_BOARDS", Scope::Driver, false, "number", "0-65535", "1",
      "How many simulated boards."},
     ParseWord<&Settings::boards>},
    {{"sim_init_status", "QEL_SIM_INIT_STATUS", Scope::Driver, false, "number", "0-65535", "0",
      "The status the simulator's open returns; non-zero simulates a driver that fails to "
      "open."},
     ParseWord<&Settings::initStatus>},
};

} // namespace

const qel::Table<Settings>& SettingsTable()
{
    // Static, so the reference returned outlives the call.
    static constexpr qel::Table<Settings> kTable{"sim", nullptr, kRows};
    return kTable;
}

qel::Opened Open(const Settings& settings, std::uint16_t* totalBoard)
{
    // A simulated failure returns its status with no backend and leaves *totalBoard untouched.
    if (settings.initStatus != kOk)
        return {settings.initStatus, nullptr};
    // Built before the count is stored, so an exception here leaves *totalBoard as it was. A count
    // of 0 still opens successfully, with a backend.
    auto backend = std::make_unique<SimBackend>(settings.boards);
    *totalBoard = settings.boards;
    return {kOk, std::move(backend)};
}

} // namespace qelsim
