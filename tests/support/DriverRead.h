// A receive through the linked driver library's own entry point, for the
// suites that drive libqel.so directly.
#pragma once

#include "driver/QEL.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

/// What a word holds before a call that should not write it.
inline constexpr std::uint16_t kSentinel = 0xA5A5;

/// The word read at `ra`, or nullopt when the receive fails; a failed
/// receive must leave the word as it was.
inline std::optional<std::uint16_t> Read(std::uint16_t board, std::uint16_t port, std::uint16_t ra)
{
    std::uint16_t word = kSentinel;
    if (QEL_ReceiveRABoard(board, port, ra, &word) != 0) {
        EXPECT_EQ(word, kSentinel) << "a failed receive wrote the word";
        return std::nullopt;
    }
    return word;
}
