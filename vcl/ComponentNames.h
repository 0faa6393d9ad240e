// A form's components by name, letter case ignored.
#pragma once

#include "vcl/System.h"

#include <cstdint>
#include <vector>

namespace vcl {

class TComponent;

/// Finds a component by name, letter case ignored (ASCII here, anything
/// beyond it as the port's SameTextIgnoringCase folds it), the first in
/// creation order where several match. A lookup copies no name and allocates
/// nothing: the poll tick looks up 16 names among several dozen components,
/// ten times a second. Built once from the components' names; Rebuild()
/// again after any of them changes.
class ComponentNames
{
public:
    void Rebuild(const std::vector<TComponent*>& components);
    /// The position in `components` of the first one named `name`, or -1.
    std::ptrdiff_t Find(StringView name) const;

private:
    struct Entry
    {
        String name;
        std::uint32_t hash = 0; // of the ASCII-folded name
        bool ascii = false;     // nothing beyond ASCII in the name
    };
    // Every component's name, in creation order.
    std::vector<Entry> entries_;
    // Open addressing over the entries with plain ASCII names, by the hash of
    // their ASCII-folded name: a power of two long, -1 where empty.
    std::vector<int> slots_;
    // The entries whose names have anything beyond ASCII: full case folding
    // may match them to an ASCII name (the Kelvin sign to a k), so a lookup
    // checks them apart, with that folding. Almost always none.
    std::vector<int> unusual_;
};

} // namespace vcl
