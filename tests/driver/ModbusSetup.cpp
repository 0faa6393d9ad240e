// Modbus TCP modules in the contract table: two entries on one pymodbus
// server (tests/driver/modbus/peer.py) started for each case, once with each table;
// a refused call shown by the server's request and connection counts and by
// its coils and registers staying 0.
#include "Contract.h"
#include "driver/modbus/ModbusPeer.h"
#include "support/SavedVariable.h"

#include <chrono>
#include <thread>

namespace {

class ModbusSetup final : public contract::BackendSetup
{
public:
    explicit ModbusSetup(const char* table) : table_(table) {}

    void Select() override
    {
        ASSERT_TRUE(peer.Running());
        modules.Set((peer.Entry() + "," + peer.Entry()).c_str());
        table.Set(table_);
        timeout.Set(nullptr);
    }
    std::uint16_t Boards() const override { return 2; }
    void SelectMalformed() override { timeout.Set("50ms"); }
    // Each link reads on its own thread: a first reading waits 20 ms at most,
    // longer on a loaded machine.
    std::chrono::milliseconds FirstReading() const override { return std::chrono::seconds(5); }

    void BeforeRefusedCalls() override
    {
        // Each entry's link connects at the open, on its own thread: once
        // both have, nothing more comes unless a call asks for it.
        for (int n = 0; n < 500 && peer.Connections() < 2; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        requests_ = peer.Requests();
        connections_ = peer.Connections();
    }
    void AfterRefusedCalls() override
    {
        EXPECT_EQ(peer.Requests(), requests_);
        EXPECT_EQ(peer.Connections(), connections_);
        EXPECT_EQ(peer.NonZero("co"), "");
        EXPECT_EQ(peer.NonZero("hr"), "");
    }

private:
    const char* table_;
    ModbusPeer peer;
    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable table{"QEL_MODBUS_TABLE"};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS"};
    int requests_ = 0;
    int connections_ = 0;
};

contract::Backend Modbus(const char* table)
{
    return {std::string("modbus_") + table,
            [table] { return std::make_unique<ModbusSetup>(table); }};
}

} // namespace

using contract::DriverContract;

INSTANTIATE_TEST_SUITE_P(Backends, DriverContract,
                         ::testing::Values(Modbus("bits"), Modbus("registers")),
                         contract::BackendName);
