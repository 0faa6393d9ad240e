// GoogleTest keeps its per-thread values on Windows (a SCOPED_TRACE's
// stack, a failure's reporter) with a watcher thread for each thread that
// uses one, started at that first use. Under Wine a program that ends while
// such a thread is still starting dies of SIGSEGV on the Unix side, after a
// passing run: a test that traces at once and ends a few milliseconds later
// did so about once in a hundred runs on two busy cores.
#pragma once

namespace windows_support {

/// Starts the main thread's watcher and waits until it runs, so that it is
/// never still starting when the program ends. Call it first in main, before
/// anything else uses GoogleTest.
void StartThreadLocalWatcher();

} // namespace windows_support
