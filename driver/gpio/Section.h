// One [gpio] section of the settings file: its keys as one table, each with
// its reading into BoardConfig.
//
//   chip = /dev/gpiochip2 | gpiochip2 | LABEL     required
//   active_low = yes | no                         default no
//   bias = as-is | pull-up | pull-down | disabled the inputs', default as-is
//   drive = push-pull | open-drain | open-source  the outputs', default push-pull
//   portP.sendA = LINES       P 0 or 1, A 0-7: the outputs of that word
//   portP.receiveA = LINES    A 8-15: the inputs of that word
//
// LINES lists up to 16 lines, bit 0's first, separated by blanks or commas:
// each an offset (5), a range of offsets (0-15), or a line's name (DI3). An
// address no key gives is not on the board.
#pragma once

#include "Config.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelgpio {

/// One "key = value" line of a section, with its line number in the file.
struct Entry
{
    std::string key;
    std::string value;
    unsigned line = 0;
};

/// The board, or the one line to log ("PATH:LINE: key='value': why").
struct ReadBoard
{
    std::optional<BoardConfig> board;
    std::string error;
};

/// Reads the section that starts on `line` of the file at `path`.
ReadBoard ReadSection(const std::vector<Entry>& entries, const std::string& path, unsigned line);

} // namespace qelgpio
