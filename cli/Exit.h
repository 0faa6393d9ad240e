// What qel exits with: one number for each kind of outcome, the same for a
// single command and for a run file (docs/cli.md, qel(1)).
#pragma once

namespace cli {

enum Exit : int {
    kExitOk = 0,
    kExitNotMet = 1,        // an expect did not see its value in time
    kExitUsage = 2,         // the arguments or a run file's line are malformed: nothing was sent
    kExitNotOpen = 3,       // the driver did not open
    kExitNoSuchBoard = 4,   // a board at or beyond the count the open gave
    kExitCallFailed = 5,    // a send or receive returned a non-zero status
    kExitInterrupted = 128, // plus the signal's number (Ctrl+C: 130): the driver was closed
};

} // namespace cli
