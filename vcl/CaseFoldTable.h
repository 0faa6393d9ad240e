// Unicode's simple case folding and simple lower-case mapping as data
// (vcl/CaseFoldTable.cpp and vcl/LowerCaseTable.cpp, made by
// tools/casefold/make-table), for vcl/CaseFold.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vcl::casefold {

/// The code points first, first + stride, ... last each fold (or lower) to
/// themselves plus delta. Rows are in code point order and do not overlap.
struct Run
{
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

extern const Run kRuns[];
extern const std::size_t kRunCount;
extern const Run kLowerRuns[];
extern const std::size_t kLowerRunCount;

} // namespace vcl::casefold
