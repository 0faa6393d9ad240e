// The contract of driver/QEL.h, case by case, for whichever backends the
// executable instantiates (SimSetup.cpp, ModbusSetup.cpp, ...).
#include "Contract.h"

#include "driver/QEL.h"
#include "driver/Status.h"

#include <chrono>
#include <initializer_list>
#include <optional>
#include <thread>

namespace contract {

namespace {

using namespace qel;

// What a word holds before a call that must not write it: two different
// values, so that a receive that claims success without writing shows too.
constexpr std::uint16_t kSentinels[] = {0xA5A5, 0x5A5A};

/// The status of a receive, and that it left the word alone unless it succeeded.
std::uint16_t ReceiveUntouched(std::uint16_t board, std::uint16_t port, std::uint16_t ra)
{
    std::uint16_t word = kSentinels[0];
    const std::uint16_t status = QEL_ReceiveRABoard(board, port, ra, &word);
    if (status != kOk) {
        EXPECT_EQ(word, kSentinels[0]) << "a failed receive wrote the word";
    }
    return status;
}

/// The word a receive stores, or nullopt when it fails or stores nothing.
std::optional<std::uint16_t> Receive(std::uint16_t board, std::uint16_t port, std::uint16_t ra)
{
    std::uint16_t words[2] = {kSentinels[0], kSentinels[1]};
    for (std::uint16_t& word : words) {
        if (QEL_ReceiveRABoard(board, port, ra, &word) != kOk)
            return std::nullopt;
    }
    if (words[0] != words[1])
        return std::nullopt; // succeeded without storing a word
    return words[0];
}

/// The word of an address not read since the open, given the time the
/// backend may take over a first reading (BackendSetup::FirstReading).
std::optional<std::uint16_t> FirstReading(const BackendSetup& setup, std::uint16_t board,
                                          std::uint16_t port, std::uint16_t ra)
{
    const auto until = std::chrono::steady_clock::now() + setup.FirstReading();
    auto word = Receive(board, port, ra);
    while (!word && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        word = Receive(board, port, ra);
    }
    return word;
}

std::uint16_t Open(std::uint16_t* total)
{
    *total = 0xBEEF;
    return QEL_DriverInit(total);
}

} // namespace

void ExpectEveryReceiveReadsZero(std::uint16_t boards)
{
    for (std::uint16_t board = 0; board < boards; ++board) {
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t ra = 8; ra < 16; ++ra) {
                std::uint16_t word = 0xA5A5;
                EXPECT_EQ(QEL_ReceiveRABoard(board, port, ra, &word), 0);
                EXPECT_EQ(word, 0) << board << "/" << port << "/" << ra;
            }
        }
    }
}

void DriverContract::SetUp()
{
    QEL_DriverClose();
    setup = GetParam().make();
    ASSERT_NE(setup, nullptr);
    setup->Select();
}

void DriverContract::TearDown()
{
    QEL_DriverClose();
    setup.reset();
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param.name;
}

TEST_P(DriverContract, WhileClosedEveryCallButTheOpenGivesNotOpenAndTheCloseSucceeds)
{
    // Never opened in this process's case, then opened and closed, then closed twice.
    for (const char* when : {"before the open", "after the close", "after a second close"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), kNotOpen);
        EXPECT_EQ(ReceiveUntouched(0, 0, 8), kNotOpen);
        EXPECT_EQ(QEL_ReceiveRABoard(0, 0, 8, nullptr), kNotOpen);
        // Out of range too: closed is checked first.
        EXPECT_EQ(QEL_SendSABoard(0xFFFF, 9, 9, 0x0001), kNotOpen);
        EXPECT_EQ(ReceiveUntouched(0xFFFF, 9, 0), kNotOpen);
        EXPECT_EQ(QEL_DriverClose(), kOk);
        if (std::string(when) == "before the open") {
            std::uint16_t total = 0;
            ASSERT_EQ(Open(&total), kOk);
            ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), kOk);
            EXPECT_EQ(QEL_DriverClose(), kOk);
        }
    }
}

TEST_P(DriverContract, TheOpenStoresTheBoardCountAndRefusesANullCount)
{
    // Closed: a null count opens nothing.
    EXPECT_EQ(QEL_DriverInit(nullptr), kNoWord);
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0), kNotOpen);

    std::uint16_t total = 0;
    ASSERT_EQ(Open(&total), kOk);
    EXPECT_EQ(total, setup->Boards());

    // Open: a null count leaves the driver open as it was.
    EXPECT_EQ(QEL_DriverInit(nullptr), kNoWord);
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0), kOk);
    EXPECT_TRUE(FirstReading(*setup, std::uint16_t(setup->Boards() - 1), 1, 15));
}

TEST_P(DriverContract, ASecondOpenOpensAfreshWithTheSameCount)
{
    std::uint16_t total = 0;
    ASSERT_EQ(Open(&total), kOk);
    ASSERT_EQ(QEL_SendSABoard(1, 1, 7, 0x1234), kOk);
    ASSERT_EQ(Open(&total), kOk);
    EXPECT_EQ(total, setup->Boards());
    EXPECT_EQ(QEL_SendSABoard(1, 1, 7, 0), kOk);
    EXPECT_TRUE(FirstReading(*setup, 1, 1, 15));
    EXPECT_EQ(ReceiveUntouched(setup->Boards(), 0, 8), kNoSuchBoard);
}

TEST_P(DriverContract, AMalformedSettingFailsTheOpenAndLeavesTheDriverClosed)
{
    for (const bool openBefore : {false, true}) {
        SCOPED_TRACE(openBefore ? "open before" : "closed before");
        std::uint16_t total = 0;
        if (openBefore) {
            setup->Select();
            ASSERT_EQ(Open(&total), kOk);
        }
        setup->SelectMalformed();
        EXPECT_EQ(Open(&total), kBadSetting);
        EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), kNotOpen);
        EXPECT_EQ(ReceiveUntouched(0, 0, 8), kNotOpen);
        EXPECT_EQ(QEL_DriverClose(), kOk);
    }
    // And the next good open works.
    setup->Select();
    std::uint16_t total = 0;
    ASSERT_EQ(Open(&total), kOk);
    EXPECT_EQ(total, setup->Boards());
}

TEST_P(DriverContract, EveryBoardPortAndAddressInRangeAnswers)
{
    std::uint16_t total = 0;
    ASSERT_EQ(Open(&total), kOk);
    for (std::uint16_t board = 0; board < total; ++board) {
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t address = 0; address < 8; ++address) {
                SCOPED_TRACE(testing::Message()
                             << "board " << board << " port " << port << " address " << address);
                EXPECT_EQ(QEL_SendSABoard(board, port, address, 0), kOk);
                EXPECT_TRUE(FirstReading(*setup, board, port, std::uint16_t(address + 8)));
            }
        }
    }
}

// Which board a case names: relative to the count, so that one table serves
// every backend whatever its count.
enum class BoardIs { First, Last, Count, Max };

struct RefusedCase
{
    BoardIs board;
    std::uint16_t port, address;
    std::uint16_t status; // for a send when the address is a send address, else a receive
};

// In the order the contract checks: board, then port, then address.
constexpr RefusedCase kRefusedSends[] = {
    {BoardIs::Count, 0, 0, kNoSuchBoard},        {BoardIs::Max, 0, 0, kNoSuchBoard},
    {BoardIs::Count, 2, 8, kNoSuchBoard},        {BoardIs::First, 2, 0, kNoSuchPort},
    {BoardIs::Last, 0xFFFF, 0, kNoSuchPort},     {BoardIs::First, 2, 8, kNoSuchPort},
    {BoardIs::First, 0, 8, kNoSuchAddress},      {BoardIs::Last, 1, 8, kNoSuchAddress},
    {BoardIs::First, 0, 0xFFFF, kNoSuchAddress}, {BoardIs::Last, 1, 15, kNoSuchAddress},
};
constexpr RefusedCase kRefusedReceives[] = {
    {BoardIs::Count, 0, 8, kNoSuchBoard},     {BoardIs::Max, 0, 8, kNoSuchBoard},
    {BoardIs::Count, 2, 0, kNoSuchBoard},     {BoardIs::First, 2, 8, kNoSuchPort},
    {BoardIs::Last, 0xFFFF, 15, kNoSuchPort}, {BoardIs::First, 2, 0, kNoSuchPort},
    {BoardIs::First, 0, 0, kNoSuchAddress},   {BoardIs::First, 0, 7, kNoSuchAddress},
    {BoardIs::Last, 1, 16, kNoSuchAddress},   {BoardIs::First, 0, 0xFFFF, kNoSuchAddress},
};

TEST_P(DriverContract, OutOfRangeArgumentsAndANullWordGetTheirStatusAndReachNoBoard)
{
    std::uint16_t total = 0;
    ASSERT_EQ(Open(&total), kOk);
    const auto board = [&](BoardIs is) -> std::uint16_t {
        switch (is) {
        case BoardIs::First:
            return 0;
        case BoardIs::Last:
            return std::uint16_t(total - 1);
        case BoardIs::Count:
            return total;
        case BoardIs::Max:
            return 0xFFFF;
        }
        return 0;
    };
    setup->BeforeRefusedCalls();
    for (const RefusedCase& c : kRefusedSends) {
        SCOPED_TRACE(testing::Message() << "send to board " << board(c.board) << " port " << c.port
                                        << " address " << c.address);
        EXPECT_EQ(QEL_SendSABoard(board(c.board), c.port, c.address, 0xFFFF), c.status);
    }
    for (const RefusedCase& c : kRefusedReceives) {
        SCOPED_TRACE(testing::Message() << "receive from board " << board(c.board) << " port "
                                        << c.port << " address " << c.address);
        EXPECT_EQ(ReceiveUntouched(board(c.board), c.port, c.address), c.status);
        // The arguments are checked before the word.
        EXPECT_EQ(QEL_ReceiveRABoard(board(c.board), c.port, c.address, nullptr), c.status);
    }
    for (const BoardIs is : {BoardIs::First, BoardIs::Last}) {
        SCOPED_TRACE(testing::Message() << "receive with no word from board " << board(is));
        EXPECT_EQ(QEL_ReceiveRABoard(board(is), 0, 8, nullptr), kNoWord);
        EXPECT_EQ(QEL_ReceiveRABoard(board(is), 1, 15, nullptr), kNoWord);
    }
    setup->AfterRefusedCalls();
}

} // namespace contract
