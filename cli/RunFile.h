// A run file: one command a line, as qel takes it after its name, with blank
// lines and "#" to the end of a line ignored. The whole file is read and
// every line checked first, and each board against the count once the driver
// is open, so that a malformed file sends nothing. The lines then run in
// order with the driver opened once for them all (the simulated board set
// keeps its words only in the process that opened it), and the first that
// fails, an expect not met or a call that failed, ends the run with its exit
// status, its line named.
#pragma once

#include "Arguments.h"
#include "Exit.h"
#include "Output.h"

#include <iosfwd>

namespace cli {

/// Runs the lines of `in`, the file that `run` names; `run`'s --json holds for every line.
Exit RunFile(std::istream& in, const Command& run, Output& output);

} // namespace cli
