// The binding to QEL.DLL, through an import library made by one of the two
// routes (the .def of undecorated names, or gendef on a DLL exporting
// decorated ones), against the assembly stand-in (stand_in.S). Each entry is
// called eight times from one loop: with the convention right the stack
// pointer is the same at every entry; with the caller and the DLL disagreeing
// over who removes the arguments it moves by their size at every call, which
// the test reports, or the caller returns through the moved stack and faults
// (the test's main ends the program with status 3). The cdecl stand-in checks
// that the test does notice.
#include "driver/QEL.h"
#include "driver/win32/binding/Record.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

const StandInRecord& Record()
{
    HMODULE dll = GetModuleHandleW(L"QEL.DLL");
    auto* record = dll ? reinterpret_cast<const StandInRecord*>(
                             reinterpret_cast<void*>(GetProcAddress(dll, "StandInRecord")))
                       : nullptr;
    if (record == nullptr)
        throw std::runtime_error("QEL.DLL is not the binding stand-in");
    return *record;
}

std::uint16_t total = 0;
std::uint16_t word = 0;

struct Case
{
    const char* entry;
    std::uint32_t id;
    std::function<std::uint16_t()> call;
    std::array<std::uint32_t, 4> slots; // the low 16 bits of each argument slot; 0 past the last
    int arguments;
    std::uint16_t result;
};

// The arguments are distinct words, so that any swap shows; the pointers are
// checked whole.
const Case kCases[] = {
    {"QEL_DriverInit",
     1,
     [] { return QEL_DriverInit(&total); },
     {std::uint32_t(reinterpret_cast<std::uintptr_t>(&total))},
     1,
     0},
    {"QEL_DriverClose", 2, [] { return QEL_DriverClose(); }, {}, 0, 0x0C},
    {"QEL_SendSABoard",
     3,
     [] { return QEL_SendSABoard(0x1111, 0x2222, 0x3333, 0x4444); },
     {0x1111, 0x2222, 0x3333, 0x4444},
     4,
     0x5A},
    {"QEL_ReceiveRABoard",
     4,
     [] { return QEL_ReceiveRABoard(0x5555, 0x6666, 0x7777, &word); },
     {0x5555, 0x6666, 0x7777, std::uint32_t(reinterpret_cast<std::uintptr_t>(&word))},
     4,
     0x7E},
};

TEST(Binding, EveryEntryTakesItsArgumentsInOrderAndRemovesThem)
{
    const StandInRecord& record = Record();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.entry);
        constexpr int kCalls = 8;
        const std::uint32_t first = record.calls;
        std::array<std::uint16_t, kCalls> results{};
        for (int i = 0; i < kCalls; ++i)
            results[std::size_t(i)] = c.call();
        ASSERT_EQ(record.calls - first, std::uint32_t(kCalls));
        EXPECT_EQ(record.entry, c.id);
        for (int i = 0; i < kCalls; ++i) {
            EXPECT_EQ(results[std::size_t(i)], c.result) << "call " << i << ": the result is AX";
            EXPECT_EQ(record.esp[(first + std::uint32_t(i)) % 16], record.esp[first % 16])
                << "call " << i << ": the stack pointer moved between calls";
        }
        for (int n = 0; n < c.arguments; ++n) {
            const std::uint32_t mask = c.slots[std::size_t(n)] > 0xFFFF ? 0xFFFFFFFF : 0xFFFF;
            EXPECT_EQ(record.slots[n] & mask, c.slots[std::size_t(n)]) << "argument " << n;
        }
    }
    EXPECT_EQ(total, 3);
    EXPECT_EQ(word, 0xA55A);
}

} // namespace
