// The form's components by name, letter case ignored.
#pragma once

#include "vcl/System.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vcl {

class TComponent;

namespace names {

// A name's key: its first and last four code units as two words, A to Z
// folded to a to z (a name of up to four units is one word, zero-padded,
// with a zero tail), which with its size are the whole of a name of up to
// eight units; and their hash. `ascii` is false for a name with anything
// beyond ASCII, whose key means nothing (only vcl/CaseFold.h can compare it).
struct Key
{
    std::uint64_t head;
    std::uint64_t tail;
    std::uint64_t hash;
    bool ascii;
};

constexpr std::uint64_t Lanes(std::uint64_t unit)
{
    return unit * 0x0001000100010001u;
}

// Four code units as one word, in memory order (little-endian lanes):
// entries and lookups load alike, so equal names give equal words.
[[gnu::always_inline]] inline std::uint64_t Load(const char16_t* units)
{
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// A word of ASCII code units with A to Z made a to z, all four at once: in
// each lane below 0x80, adding 0x3F sets bit 7 from 'A' up and adding 0x25
// from '[' up, without carrying into the next lane.
[[gnu::always_inline]] inline std::uint64_t FoldAsciiWord(std::uint64_t word)
{
    const std::uint64_t upper = (word + Lanes(0x3F)) & ~(word + Lanes(0x25)) & Lanes(0x80);
    return word | (upper >> 2);
}

// The words between a name's first and last when it is longer than eight
// units: at units 4, 8, ... up to the last one that starts before the last
// four units' start or at it.
constexpr std::size_t MiddleCount(std::size_t size)
{
    return size > 8 ? (size - 1) / 4 - 1 : 0;
}

// Whether the words hold nothing beyond ASCII.
[[gnu::always_inline]] inline bool Ascii(std::uint64_t words)
{
    return (words & Lanes(0xFF80)) == 0;
}

[[gnu::always_inline]] inline std::uint64_t Hash(std::uint64_t head, std::uint64_t tail,
                                                 std::size_t size)
{
    // The tail turned half-way round before it is mixed in: names that
    // differ only in their last units (spIn00 to spIn0F) differ in its top
    // lanes, which a multiplication would carry only into the top bits.
    const std::uint64_t mixed = (head * 0x9E3779B97F4A7C15u) ^ (tail >> 32 | tail << 32) ^ size;
    return mixed * 0xC2B2AE3D27D4EB4Fu;
}

/// The key of a name of any size.
Key KeyOf(StringView name);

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
    /// instructions of its common case: a plain ASCII name of four to eight
    /// code units, found in its first slot.
    [[gnu::always_inline]] std::ptrdiff_t Find(StringView name) const
    {
        const std::size_t size = name.size();
        if (size - 4 > 4) [[unlikely]] // fewer than four units, or more than eight
            return FindAnySize(name);
        const std::uint64_t head = names::Load(name.data());
        const std::uint64_t tail = names::Load(name.data() + size - 4);
        if (!names::Ascii(head | tail)) [[unlikely]]
            return FindBeyondAscii(name);
        const names::Key key{names::FoldAsciiWord(head), names::FoldAsciiWord(tail), 0, true};
        return FindKey(name, key, names::Hash(key.head, key.tail, size));
    }

private:
    [[gnu::always_inline]] std::ptrdiff_t FindKey(StringView name, const names::Key& key,
                                                  std::uint64_t hash) const
    {
        const auto size = std::uint32_t(name.size());
        std::ptrdiff_t found = -1;
        for (std::size_t at = std::size_t(hash >> shift_);; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.head == key.head && slot.tail == key.tail && slot.size == size &&
                (size <= 8 || SameMiddle(name, slot.middle))) {
                found = slot.entry;
                break;
            }
            if (slot.entry < 0)
                break;
        }
        if (!unusual_.empty()) [[unlikely]]
            return FindUnusual(name, found);
        return found;
    }
    std::ptrdiff_t FindAnySize(StringView name) const;
    std::ptrdiff_t FindBeyondAscii(StringView name) const;
    std::ptrdiff_t FindUnusual(StringView name, std::ptrdiff_t found) const;
    bool SameMiddle(StringView name, std::uint32_t at) const;

    // Every component's name, in creation order.
    std::vector<String> names_;
    // Open addressing over the entries with plain ASCII names, by their
    // key's hash: a power of two long, at most a quarter full (a lookup
    // seldom looks past its first slot), entry -1 where empty.
    struct Slot
    {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint32_t size = ~std::uint32_t(0); // of the name, in code units; none where empty
        int entry = -1;
        std::uint32_t middle = 0; // where a longer name's other words start in middle_
    };
    // Empty slots before the first Rebuild(), so that a lookup needs no
    // check for none.
    std::vector<Slot> slots_ = std::vector<Slot>(2);
    unsigned shift_ = 63;  // 64 - log2(slots_.size()): a hash's top bits pick its slot
    std::size_t mask_ = 1; // slots_.size() - 1
    // The folded words between the first and the last of names longer than
    // eight code units (names::MiddleCount).
    std::vector<std::uint64_t> middle_;
    // The entries whose names have anything beyond ASCII: case folding may
    // match them to an ASCII name (the Kelvin sign to a k), so a lookup checks
    // them apart, with that folding. Almost always none.
    std::vector<int> unusual_;
};

} // namespace vcl
