// The simulated board set in the contract table: selected by its settings in
// the environment, and a refused call shown by the word it would have left
// behind (each receive address reads back its send address).
#include "Contract.h"
#include "driver/QEL.h"
#include "support/SavedVariable.h"

namespace {

class SimSetup final : public contract::BackendSetup
{
public:
    void Select() override
    {
        modules.Set(nullptr); // the Modbus backend would be chosen first
        boards.Set("3");
        initStatus.Set(nullptr);
    }
    std::uint16_t Boards() const override { return 3; }
    void SelectMalformed() override { boards.Set("three"); }

    // Every address of every board still reads 0: nothing was written.
    void AfterRefusedCalls() override { contract::ExpectEveryReceiveReadsZero(Boards()); }

private:
    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable boards{"QEL_SIM_BOARDS"};
    SavedVariable initStatus{"QEL_SIM_INIT_STATUS"};
};

} // namespace

using contract::DriverContract;

INSTANTIATE_TEST_SUITE_P(Backends, DriverContract,
                         ::testing::Values(contract::Backend{
                             "sim", [] { return std::make_unique<SimSetup>(); }}),
                         contract::BackendName);
