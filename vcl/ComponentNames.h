// The form's components by name, letter case ignored.
#pragma once

#include "vcl/System.h"

#include <cstdint>
#include <vector>

namespace vcl {

class TComponent;

/// Finds a component by name, letter case ignored (ASCII here, anything
/// beyond it as the port's SameTextIgnoringCase folds it), the first in
/// creation order where several match. A lookup copies no name and allocates nothing: the poll tick
/// looks up 16 names among several dozen components, ten times a second. Built once from the
/// components' names; Rebuild() again after any of them changes.
class ComponentNames
{
public:
    void Rebuild(const std::vector<TComponent*>& components);
    /// The position in `components` of the first one named `name`, or -1.
    std::ptrdiff_t Find(StringView name) const;

private:
    std::ptrdiff_t FindBeyondAscii(StringView name) const;
    std::ptrdiff_t FindUnusual(StringView name, std::ptrdiff_t found) const;

    // Every component's name, in creation order.
    std::vector<String> names_;
    // The names folded to lower case, four code units to a 64-bit word, the
    // last word of each padded with zeros: two plain ASCII names equal but
    // for case have equal words, compared a word at a time.
    std::vector<std::uint64_t> folded_;
    // Open addressing over the entries with plain ASCII names, by the hash of
    // their folded words: a power of two long, entry -1 where empty.
    struct Slot
    {
        std::uint32_t hash = 0;
        int entry = -1;
        std::uint32_t size = 0;  // of the name, in code units
        std::uint32_t words = 0; // where its folded words start in folded_
    };
    // One empty slot before the first Rebuild(), so that a lookup needs no
    // check for none.
    std::vector<Slot> slots_ = std::vector<Slot>(1);
    std::size_t mask_ = 0; // slots_.size() - 1
    // The entries whose names have anything beyond ASCII: full case folding
    // may match them to an ASCII name (the Kelvin sign to a k), so a lookup
    // checks them apart, with that folding. Almost always none.
    std::vector<int> unusual_;
};

} // namespace vcl
