// What stops an exception at the C boundary of libqel.so: a call that fails
// inside the library (out of memory, say) returns kInternalError and logs one
// line, rather than unwinding into a caller that cannot catch it.
#pragma once

#include "driver/Log.h"
#include "driver/Status.h"

#include <cstdint>
#include <exception>
#include <string>

namespace qel {

/// "internal error in ENTRY: WHY", or a fixed line when even that cannot be built.
inline void LogInternalError(const char* backend, const char* entry, const char* why) noexcept
{
    try {
        Log(backend, std::string("internal error in ") + entry + ": " + why);
    } catch (...) {
        Log(backend, "internal error (no memory to describe it)");
    }
}

/// call(), or kInternalError and one line naming the entry point when it throws.
template <class F> std::uint16_t Guarded(const char* backend, const char* entry, F&& call) noexcept
{
    try {
        return call();
    } catch (const std::exception& error) {
        LogInternalError(backend, entry, error.what());
    } catch (...) {
        LogInternalError(backend, entry, "an exception of unknown type");
    }
    return kInternalError;
}

} // namespace qel
