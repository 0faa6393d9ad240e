// QEL.DLL on its Modbus backends under Wine, through its four entry points,
// against peers.py's servers and lines: every test starts and ends with the
// driver closed and the backend's settings unset, and reads what the library
// said from a log file of its own (%LOCALAPPDATA%\diodemo\qel.log).
#pragma once

#include "Peers.h"
#include "driver/QEL.h"
#include "support/DriverRead.h"
#include "support/SavedVariable.h"
#include "support/win32/FreshFolder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <windows.h>

class ModbusFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QEL_DriverClose();
        root_ = FreshFolder(L"qel-modbus");
        ASSERT_FALSE(root_.empty()) << GetLastError();
        // The log's folder is read from Windows' environment, the settings
        // file's from the C runtime's: both are set.
        SetEnvironmentVariableW(L"LOCALAPPDATA", root_.c_str());
        appData.Set(Narrow(root_).c_str());
        programData.Set(Narrow(root_).c_str());
        for (SavedVariable* each : {&modules, &table, &timeout, &restore, &config, &backend})
            each->Set(nullptr);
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

    /// What the library has said so far, its CR LF as LF.
    std::string Said() const
    {
        std::ifstream file((root_ + L"\\diodemo\\qel.log").c_str(), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(file), {}};
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    /// Waits until the library has said `lines` lines, and gives them.
    std::string SaidLines(std::size_t lines) const
    {
        std::string text;
        peers::WaitFor([&] {
            text = Said();
            return std::size_t(std::count(text.begin(), text.end(), '\n')) >= lines;
        });
        return text;
    }
    /// The folder standing for %APPDATA% and %PROGRAMDATA%, as the C runtime names it.
    std::string Root() const { return Narrow(root_); }

    static std::string Narrow(const std::wstring& wide) { return {wide.begin(), wide.end()}; }

    SavedVariable modules{"QEL_MODBUS"};
    SavedVariable table{"QEL_MODBUS_TABLE"};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS"};
    SavedVariable restore{"QEL_MODBUS_RESTORE"};
    SavedVariable config{"QEL_CONFIG"};
    SavedVariable backend{"QEL_BACKEND"};
    SavedVariable appData{"APPDATA"};
    SavedVariable programData{"PROGRAMDATA"};

private:
    std::wstring root_;
};

/// Waits until the receive of `ra` on `port` of `board` gives `word`
/// (nullopt: fails).
inline bool ReadsBecome(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                        std::optional<std::uint16_t> word)
{
    return peers::WaitFor([&] { return Read(board, port, ra) == word; });
}
