// libqel.so on the Modbus TCP backend, through its four entry points: every
// test starts and ends with the driver closed and the backend's settings
// unset, and puts them back as they were.
#pragma once

#include "driver/QEL.h"
#include "support/SavedVariable.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

class ModbusFixture : public ::testing::Test
{
protected:
    static constexpr std::uint16_t kSentinel = 0xA5A5;

    void SetUp() override
    {
        QEL_DriverClose();
        modules.Set(nullptr);
        table.Set(nullptr);
        timeout.Set(nullptr);
    }
    void TearDown() override { QEL_DriverClose(); }

    /// Opens on the modules `list`; fails the test unless it opens with one
    /// board per entry.
    void Open(const std::string& list, const char* tableSetting = nullptr)
    {
        modules.Set(list.c_str());
        table.Set(tableSetting);
        std::uint16_t total = 0;
        ASSERT_EQ(QEL_DriverInit(&total), 0) << list;
        const auto entries = std::count(list.begin(), list.end(), ',') + (list.empty() ? 0 : 1);
        ASSERT_EQ(total, entries) << list;
    }

    /// The word read, or nullopt when the receive fails; a failed receive
    /// must leave the word as it was.
    static std::optional<std::uint16_t> Read(std::uint16_t board, std::uint16_t port,
                                             std::uint16_t ra)
    {
        std::uint16_t word = kSentinel;
        if (QEL_ReceiveRABoard(board, port, ra, &word) != 0) {
            EXPECT_EQ(word, kSentinel) << "a failed receive wrote the word";
            return std::nullopt;
        }
        return word;
    }

    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable table{"QEL_MODBUS_TABLE"};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS"};
};

/// Waits, processing events, until `done` holds (at most 5 s).
template <class Pred> bool WaitFor(Pred done)
{
    return QTest::qWaitFor(done, 5000);
}
