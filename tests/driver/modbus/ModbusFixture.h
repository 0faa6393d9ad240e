// libqel.so on the Modbus TCP backend, through its four entry points: every
// test starts and ends with the driver closed and the backend's settings
// unset, and puts them back as they were.
#pragma once

#include "driver/QEL.h"
#include "support/DriverRead.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>

class ModbusFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QEL_DriverClose();
        modules.Set(nullptr);
        table.Set(nullptr);
        timeout.Set(nullptr);
        restore.Set(nullptr);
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

    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable table{"QEL_MODBUS_TABLE"};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS"};
    SavedVariable restore{"QEL_MODBUS_RESTORE"};
};

/// Waits, processing events, until `done` holds (at most 5 s).
template <class Pred> bool WaitFor(Pred done)
{
    return QTest::qWaitFor(done, 5000);
}

/// Waits (at most 5 s) until `get()` gives `expected`. The driver's links do
/// their traffic on their own threads, so a sent word lands, and a reading
/// follows the module, a transaction or two after the call.
template <class Get, class T>::testing::AssertionResult Becomes(Get get, const T& expected)
{
    auto last = get();
    if (last == expected || WaitFor([&] { return (last = get()) == expected; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still " << ::testing::PrintToString(last) << ", not "
                                         << ::testing::PrintToString(expected);
}

/// A word as Read gives it, for Becomes.
inline std::optional<std::uint16_t> Word(unsigned word)
{
    return std::uint16_t(word);
}
inline constexpr std::optional<std::uint16_t> kNoReading = std::nullopt;

/// Reads of `ra` on `port` of `board`, for Becomes.
inline auto Reads(std::uint16_t board, std::uint16_t port, std::uint16_t ra)
{
    return [=] { return Read(board, port, ra); };
}

/// Waits (at most 5 s) until what `capture` has caught is `expected`, then
/// ends the capture. The links print from their own threads, each line a
/// moment after what it reports (a reading back, a call failing) is seen.
inline ::testing::AssertionResult Printed(StderrCapture& capture, const std::string& expected)
{
    WaitFor([&] { return capture.SoFar() == expected; });
    const std::string text = capture.Text();
    if (text == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "printed\n" << text << "not\n" << expected;
}

/// Waits (at most 5 s) until `capture` has caught `lines` lines, then ends
/// the capture and gives its text.
inline std::string PrintedLines(StderrCapture& capture, std::size_t lines)
{
    WaitFor([&] {
        const std::string text = capture.SoFar();
        return std::size_t(std::count(text.begin(), text.end(), '\n')) >= lines;
    });
    return capture.Text();
}
