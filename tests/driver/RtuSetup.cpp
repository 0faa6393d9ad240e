// Modbus RTU in the contract table: two units on one serial line (a socat
// pair, tests/driver/modbus/SerialLine.h) served by pymodbus's RTU serial server
// (tests/driver/modbus/rtu_peer.py), once with each table, and two units behind one
// RTU-over-TCP server. A refused call is shown by the server's request count
// and by its coils and registers staying 0.
#include "Contract.h"
#include "driver/modbus/ModbusPeer.h"
#include "driver/modbus/SerialLine.h"
#include "support/SavedVariable.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

enum class Carrier { Serial, Tcp };

class RtuSetup final : public contract::BackendSetup
{
public:
    RtuSetup(Carrier carrier, const char* table) : carrier_(carrier), table_(table)
    {
        if (carrier_ == Carrier::Serial) {
            line_ = std::make_unique<SerialLine>("contract-rtu");
            peer_ = std::make_unique<ModbusPeer>(
                DIODEMO_RTU_PEER, QStringList{u"--serial"_qs, QString::fromStdString(line_->Far()),
                                              u"--units"_qs, u"1,2"_qs});
        } else {
            peer_ = std::make_unique<ModbusPeer>(DIODEMO_RTU_PEER,
                                                 QStringList{u"--units"_qs, u"1,2"_qs});
        }
    }

    void Select() override
    {
        ASSERT_TRUE(peer_->Running());
        std::string list;
        for (const char* unit : {"1", "2"}) {
            list += list.empty() ? "" : ",";
            // The fastest rate: the least frame silence between requests.
            list += carrier_ == Carrier::Serial
                        ? "rtu:115200:unit=" + std::string(unit) + ":" + line_->Near()
                        : "rtu+tcp:127.0.0.1:" + std::to_string(peer_->Port()) + "/" + unit;
        }
        modules.Set(list.c_str());
        table.Set(table_);
        timeout.Set("500");
    }
    std::uint16_t Boards() const override { return 2; }
    void SelectMalformed() override { modules.Set("rtu:9601:/dev/null"); }
    // The line's link reads on its own thread: a first reading waits 20 ms at
    // most, longer on a loaded machine.
    std::chrono::milliseconds FirstReading() const override { return std::chrono::seconds(5); }

    void BeforeRefusedCalls() override
    {
        // Whatever the open set going settles before the count is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        requests_ = peer_->Requests();
    }
    void AfterRefusedCalls() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(peer_->Requests(), requests_);
        EXPECT_EQ(peer_->NonZero("co"), "");
        EXPECT_EQ(peer_->NonZero("hr"), "");
    }

private:
    Carrier carrier_;
    const char* table_;
    std::unique_ptr<SerialLine> line_;
    std::unique_ptr<ModbusPeer> peer_;
    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable table{"QEL_MODBUS_TABLE"};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS"};
    int requests_ = 0;
};

contract::Backend Rtu(Carrier carrier, const char* table)
{
    return {std::string(carrier == Carrier::Serial ? "rtu_" : "rtu_over_tcp_") + table,
            [carrier, table] { return std::make_unique<RtuSetup>(carrier, table); }};
}

} // namespace

using contract::DriverContract;

INSTANTIATE_TEST_SUITE_P(Backends, DriverContract,
                         ::testing::Values(Rtu(Carrier::Serial, "bits"),
                                           Rtu(Carrier::Serial, "registers"),
                                           Rtu(Carrier::Tcp, "bits")),
                         contract::BackendName);
