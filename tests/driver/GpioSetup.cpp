// GPIO chips in the contract table: two chips of 512 lines from
// tests/driver/gpio/chip.py, one a board, each send and receive address of each port
// 16 lines of its own, and each receive address wired to the send address
// eight below it; a refused call shown by every input still reading 0.
#include "Contract.h"
#include "driver/QEL.h"
#include "driver/gpio/GpioChips.h"

#include <string>

namespace {

constexpr int kOutputs = 256; // of each chip: outputs 0-255, inputs 256-511

std::string Range(int first)
{
    return std::to_string(first) + "-" + std::to_string(first + 15);
}

std::string Section(int chip)
{
    std::string text = "[gpio]\nchip = board" + std::to_string(chip) + "\n";
    for (int port = 0; port < 2; ++port) {
        for (int address = 0; address < 8; ++address) {
            const int first = (port * 8 + address) * 16;
            const std::string p = "port" + std::to_string(port);
            text += p + ".send" + std::to_string(address) + " = " + Range(first) + "\n";
            text += p + ".receive" + std::to_string(address + 8) + " = " + Range(kOutputs + first) +
                    "\n";
        }
    }
    return text;
}

class GpioSetup final : public contract::BackendSetup
{
public:
    void Select() override
    {
        ASSERT_TRUE(GpioChips::Present()) << "run by tests/driver/gpio/chip.py";
        settings.Write(Section(0) + Section(1));
    }
    std::uint16_t Boards() const override { return 2; }
    void SelectMalformed() override { settings.Write(Section(0) + "active_low = sometimes\n"); }

    void AfterRefusedCalls() override { contract::ExpectEveryReceiveReadsZero(Boards()); }

private:
    GpioSettings settings;
};

} // namespace

using contract::DriverContract;

INSTANTIATE_TEST_SUITE_P(Backends, DriverContract,
                         ::testing::Values(contract::Backend{
                             "gpio", [] { return std::make_unique<GpioSetup>(); }}),
                         contract::BackendName);
