// The form's components by name, letter case ignored.
#pragma once

#include "vcl/System.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vcl {

class TComponent;

namespace names {

// A name's words: its first and last four code units (a name of up to four
// units is one word, zero-padded, and a zero tail), which with its size are
// the whole of a name of up to eight units.
struct Words
{
    std::uint64_t head;
    std::uint64_t tail;
};

// Four code units as one word, in memory order (little-endian lanes):
// entries and lookups load alike, so equal names give equal words.
[[gnu::always_inline]] inline std::uint64_t Load(const char16_t* units)
{
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

constexpr std::uint64_t Lanes(std::uint64_t unit)
{
    return unit * 0x0001000100010001u;
}

// The hash of a name's words, the same whatever the letter case of its
// ASCII letters: bit 5 of every unit, the one that tells 'A' from 'a', is
// set before the words are mixed. The tail is turned half-way round first:
// names that differ only in their last units (spIn00 to spIn0F) differ in
// its top lanes, which a multiplication would carry only into the top bits.
[[gnu::always_inline]] inline std::uint64_t Hash(Words words, std::size_t size)
{
    const std::uint64_t head = words.head | Lanes(0x20);
    const std::uint64_t tail = words.tail | Lanes(0x20);
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15u) ^ (tail >> 32 | tail << 32) ^ size;
    return mixed * 0xC2B2AE3D27D4EB4Fu;
}

} // namespace names

/// Finds a component by name, letter case ignored as vcl/CaseFold.h folds
/// it, the first in creation order where several match. A lookup copies no
/// name and allocates nothing: the poll tick looks up 16 names among several
/// dozen components, ten times a second. Built once from the components'
/// names; Rebuild() again after any of them changes.
class ComponentNames
{
public:
    void Rebuild(const std::vector<TComponent*>& components);

    /// The position in `components` of the first one named `name`, or -1.
    /// Inlined into every caller, so that a lookup costs the few dozen
    /// instructions of its common case: a name of four to eight code units
    /// written as the component's own, found in its first slot. Any other
    /// (another letter case, beyond ASCII, absent) takes a call more.
    [[gnu::always_inline]] std::ptrdiff_t Find(StringView name) const
    {
        const std::size_t size = name.size();
        if (size - 4 > 4) [[unlikely]] // fewer than four units, or more than eight
            return FindFolded(name);
        const names::Words words{names::Load(name.data()), names::Load(name.data() + size - 4)};
        for (std::size_t at = std::size_t(names::Hash(words, size) >> shift_);;
             at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.exact.head == words.head && slot.exact.tail == words.tail &&
                slot.size == size) {
                if (!unusual_.empty()) [[unlikely]]
                    return FindUnusual(name, slot.entry);
                return slot.entry;
            }
            if (slot.entry < 0)
                return FindFolded(name);
        }
    }

private:
    std::ptrdiff_t FindFolded(StringView name) const;
    std::ptrdiff_t FindBeyondAscii(StringView name) const;
    std::ptrdiff_t FindUnusual(StringView name, std::ptrdiff_t found) const;

    // Every component's name, in creation order.
    std::vector<String> names_;
    // Open addressing over the entries with plain ASCII names, by their
    // words' hash: a power of two long, at most a quarter full (a lookup
    // seldom looks past its first slot), entry -1 where empty.
    struct Slot
    {
        names::Words exact{};                   // the name's words as written
        names::Words folded{};                  // with A to Z made a to z
        std::uint32_t size = ~std::uint32_t(0); // in code units; none where empty
        // The first component whose name matches this one, letter case
        // ignored: this one, or one created before it.
        int entry = -1;
        std::uint32_t middle = 0; // where a longer name's other words start in middle_
    };
    // Empty slots before the first Rebuild(), so that a lookup needs no
    // check for none.
    std::vector<Slot> slots_ = std::vector<Slot>(2);
    unsigned shift_ = 63;  // 64 - log2(slots_.size()): a hash's top bits pick its slot
    std::size_t mask_ = 1; // slots_.size() - 1
    // The folded words between the first and the last of names longer than
    // eight code units.
    std::vector<std::uint64_t> middle_;
    // The entries whose names have anything beyond ASCII: case folding may
    // match them to an ASCII name (the Kelvin sign to a k), so a lookup checks
    // them apart, with that folding. Almost always none.
    std::vector<int> unusual_;
};

} // namespace vcl
