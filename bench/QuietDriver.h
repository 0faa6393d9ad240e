// The benchmarks' driver library: the tests' fake in its quiet mode, every
// call answering at once for one board and nothing logged, so that what a
// benchmark times is the panel's own work. A benchmark sets the word the
// receives read (fake::Driver().inputWord) and may watch the calls
// (fake::SetOnCall).
#pragma once

#include "fake/FakeQEL.h"

namespace bench {

/// The fake's defaults (one board, inputs all 0, no observer), quiet.
inline void QuietDriver()
{
    fake::Reset();
    fake::Driver().quiet = true;
}

} // namespace bench
