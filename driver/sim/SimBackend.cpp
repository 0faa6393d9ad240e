// The simulated board set behind the backend interface: thin shims over
// SimulatedBoards, which keeps all of the behaviour.
#include "SimBackend.h"

#include "SimulatedBoards.h"

namespace qelsim {

namespace {

class SimBackend final : public qel::Backend
{
public:
    uint16_t Send(uint16_t board, uint16_t port, uint16_t sa, uint16_t data) override
    {
        return boards.Send(board, port, sa, data);
    }
    uint16_t Receive(uint16_t board, uint16_t port, uint16_t ra, uint16_t* data) override
    {
        return boards.Receive(board, port, ra, data);
    }

    // Public so that OpenFromEnvironment can open it through the concrete type, before the object
    // is handed out as a qel::Backend.
    SimulatedBoards boards;
};

} // namespace

qel::Opened OpenFromEnvironment(uint16_t* totalBoard)
{
    auto backend = std::make_unique<SimBackend>();
    const uint16_t status = backend->boards.Open(qel::Setting("QEL_SIM_BOARDS"),
                                                 qel::Setting("QEL_SIM_INIT_STATUS"), totalBoard);
    // The board set stays closed on failure; the unique_ptr destroys it on return, so the caller
    // gets the status and no backend.
    if (status != kOk)
        return {status, nullptr};
    return {kOk, std::move(backend)};
}

std::span<const qel::Key> Keys()
{
    using Scope = qel::Key::Scope;
    // Static, because the returned span only points at the array, which must outlive the call.
    static constexpr qel::Key kKeys[] = {
        {"sim_boards", "QEL_SIM_BOARDS", Scope::Driver, false, WhyNotASetting},
        {"sim_init_status", "QEL_SIM_INIT_STATUS", Scope::Driver, false, WhyNotASetting},
    };
    return kKeys;
}

} // namespace qelsim
