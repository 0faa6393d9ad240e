// Unicode's simple case folding as data (vcl/CaseFoldTable.cpp, made by
// tools/casefold/make-table), for vcl/CaseFold.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcl::casefold {

/// The code points first, first + stride, ... last each fold to themselves
/// plus delta. Rows are in code point order and do not overlap.
struct Run
{
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

extern const Run kRuns[];
extern const std::size_t kRunCount;

} // namespace vcl::casefold
