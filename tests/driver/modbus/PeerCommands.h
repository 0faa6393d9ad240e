// peer.py's commands (tests/driver/modbus/peer.py), for any handle on a
// running peer whose Command(line) sends one line and gives its one-line
// answer: ModbusPeer.h's process on Linux, peers.py's under Wine
// (tests/driver/win32/Peers.h).
#pragma once

#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

template <class Peer> class PeerCommands
{
public:
    /// Sets the 16 bits of `word` on the 16 coils or discrete inputs from `address`.
    void SetBits(const char* table, int address, std::uint16_t word, int unit = 1)
    {
        std::string line =
            "set " + std::to_string(unit) + " " + table + " " + std::to_string(address);
        for (int n = 0; n < 16; ++n)
            line += (word >> n) & 1 ? " 1" : " 0";
        Self().Command(line);
    }
    void SetValue(const char* table, int address, int value, int unit = 1)
    {
        Self().Command("set " + std::to_string(unit) + " " + table + " " + std::to_string(address) +
                       " " + std::to_string(value));
    }
    /// The 16 coils or discrete inputs from `address` as a word, bit n at address + n.
    std::uint16_t Bits(const char* table, int address, int unit = 1)
    {
        const std::string values = Self().Command("get " + std::to_string(unit) + " " + table +
                                                  " " + std::to_string(address) + " 16");
        std::uint16_t word = 0;
        for (std::size_t n = 0; n < 16 && 2 * n < values.size(); ++n)
            word = std::uint16_t(word | ((values[2 * n] == '1' ? 1u : 0u) << n));
        return word;
    }
    /// "ADDRESS=VALUE ..." for every non-zero value of the table, in order.
    std::string NonZero(const char* table, int unit = 1)
    {
        return Self().Command("nonzero " + std::to_string(unit) + " " + table);
    }
    void Reply(const char* mode) { Self().Command(std::string("reply ") + mode); }
    /// The next reply only as `mode` says; normal again after it.
    void ReplyOnce(const char* mode) { Self().Command(std::string("reply ") + mode + " once"); }
    /// How many replies went out other than normal.
    int Spoilt() { return Count("spoilt"); }
    /// Every request answered with exception `code` from now on ("reply normal" ends it).
    void Refuse(int code) { Self().Command("refuse " + std::to_string(code)); }
    /// Every reply held `ms` milliseconds from now on.
    void Delay(int ms) { Self().Command("delay " + std::to_string(ms)); }
    /// Closes every open connection, as a module dropping idle ones does.
    void CloseConnections() { Self().Command("close"); }
    int Requests() { return Count("requests"); }
    /// The function codes the server was asked, each once, ascending: "4 16".
    std::string Functions() { return Self().Command("functions"); }
    int Connections() { return Count("connections"); }

private:
    Peer& Self() { return static_cast<Peer&>(*this); }

    int Count(const char* command)
    {
        const std::string answer = Self().Command(command);
        int count = -1;
        const auto [end, error] =
            std::from_chars(answer.data(), answer.data() + answer.size(), count);
        const bool ok = error == std::errc() && end == answer.data() + answer.size();
        EXPECT_TRUE(ok) << command << ": " << answer;
        return ok ? count : -1;
    }
};
