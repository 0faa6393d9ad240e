// QEL.DLL's Modbus backends in the contract table, under Wine: two entries
// on one pymodbus server for each case (peers.py), over Modbus TCP with each
// table, RTU on a COM port mapped to a socat line, and RTU over TCP. A
// refused call is shown by the server's request count and by its coils and
// registers staying 0.
#include "Peers.h"
#include "driver/Contract.h"
#include "support/SavedVariable.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

enum class Carrier { Tcp, Serial, RtuOverTcp };

class ModbusSetup final : public contract::BackendSetup
{
public:
    ModbusSetup(Carrier carrier, const char* table) : carrier_(carrier), table_(table)
    {
        switch (carrier_) {
        case Carrier::Tcp:
            peer_ = std::make_unique<peers::Peer>(peers::Peer::Tcp());
            break;
        case Carrier::Serial:
            line_ = std::make_unique<peers::Line>();
            peer_ = std::make_unique<peers::Peer>(peers::Peer::Serial(*line_, "1,2"));
            break;
        case Carrier::RtuOverTcp:
            peer_ = std::make_unique<peers::Peer>(peers::Peer::RtuOverTcp("1,2"));
            break;
        }
    }

    void Select() override
    {
        ASSERT_TRUE(peer_->Running());
        std::string list;
        for (int unit : {1, 2}) {
            list += list.empty() ? "" : ",";
            switch (carrier_) {
            case Carrier::Tcp:
                list += peer_->Entry();
                break;
            case Carrier::Serial:
                list += "rtu:115200:unit=" + std::to_string(unit) + ":" + line_->Com();
                break;
            case Carrier::RtuOverTcp:
                list += "rtu+tcp:" + peer_->Entry(unit);
                break;
            }
        }
        modules.Set(list.c_str());
        table.Set(table_);
        timeout.Set("500");
    }
    std::uint16_t Boards() const override { return 2; }
    void SelectMalformed() override { modules.Set("rtu:9601:COM3"); }
    // Each link reads on its own thread: a first reading waits 20 ms at most,
    // much longer under Wine on a loaded machine.
    std::chrono::milliseconds FirstReading() const override { return std::chrono::seconds(10); }

    void BeforeRefusedCalls() override
    {
        // Whatever the open set going settles before the count is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        requests_ = peer_->Requests();
    }
    void AfterRefusedCalls() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(peer_->Requests(), requests_);
        EXPECT_EQ(peer_->NonZero("co"), "");
        EXPECT_EQ(peer_->NonZero("hr"), "");
    }

private:
    Carrier carrier_;
    const char* table_;
    std::unique_ptr<peers::Line> line_;
    std::unique_ptr<peers::Peer> peer_;
    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable table{"QEL_MODBUS_TABLE"};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS"};
    int requests_ = 0;
};

contract::Backend Modbus(const char* name, Carrier carrier, const char* table)
{
    return {std::string(name) + "_" + table,
            [carrier, table] { return std::make_unique<ModbusSetup>(carrier, table); }};
}

} // namespace

using contract::DriverContract;

INSTANTIATE_TEST_SUITE_P(Backends, DriverContract,
                         ::testing::Values(Modbus("modbus", Carrier::Tcp, "bits"),
                                           Modbus("modbus", Carrier::Tcp, "registers"),
                                           Modbus("rtu", Carrier::Serial, "bits"),
                                           Modbus("rtu", Carrier::Serial, "registers"),
                                           Modbus("rtu_over_tcp", Carrier::RtuOverTcp, "bits")),
                         contract::BackendName);
