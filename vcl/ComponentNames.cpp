#include "vcl/ComponentNames.h"

#include "vcl/Classes.h"
#include "vcl/Port.h"

#include <cstring>

namespace vcl {

namespace {

constexpr std::uint64_t Lanes(std::uint64_t unit)
{
    return unit * 0x0001000100010001u;
}

constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;

// A word of ASCII code units with A to Z made a to z, all four at once: in
// each lane below 0x80, adding 0x3F sets bit 7 from 'A' up and adding 0x25
// from '[' up, without carrying into the next lane.
[[gnu::always_inline]] inline std::uint64_t FoldAsciiWord(std::uint64_t word)
{
    const std::uint64_t upper = (word + Lanes(0x3F)) & ~(word + Lanes(0x25)) & Lanes(0x80);
    return word | (upper >> 2);
}

// A name's words folded, written to out[0] to out[WordCount - 1], and their
// hash; `ascii` false for a name with anything beyond ASCII, whose words and
// hash mean nothing (only the port's folding can compare it). Entries and lookups
// load their words alike, so that equal names have equal words on any
// machine; the lanes are in memory order on a little-endian one.
struct Folded
{
    std::uint32_t hash = 0;
    bool ascii = true;
};

// Unsigned, so that the division is a shift.
constexpr std::size_t WordCount(std::size_t units)
{
    return (std::size_t(units) + 3) / 4;
}

// Inlined into Find even where the compiler would not: a call costs a
// quarter of the lookup.
[[gnu::always_inline]] inline Folded Fold(StringView name, std::uint64_t* out)
{
    const char16_t* units = name.data();
    const std::size_t size = name.size();
    std::uint64_t hash = std::uint64_t(size) * kMix;
    std::uint64_t any = 0;
    const auto add = [&](std::uint64_t word) {
        any |= word;
        const std::uint64_t folded = FoldAsciiWord(word);
        *out++ = folded;
        hash = (hash ^ folded) * kMix;
    };
    std::size_t at = 0;
    for (; size - at >= 4; at += 4) {
        std::uint64_t word;
        std::memcpy(&word, units + at, sizeof word);
        add(word);
    }
    const std::size_t rest = size - at;
    if (rest > 0 && at > 0) {
        // The last one to three units: the name's last four read as one
        // word, the ones already added shifted out (little-endian lanes).
        std::uint64_t word;
        std::memcpy(&word, units + size - 4, sizeof word);
        add(word >> (16 * (4 - rest)));
    } else if (rest > 0) {
        // A name of one to three units, with nothing before it to read.
        std::uint64_t word = 0;
        for (std::size_t i = rest; i-- > 0;)
            word = word << 16 | units[i];
        add(word);
    }
    return {std::uint32_t(hash >> 32), (any & Lanes(0xFF80)) == 0};
}

// Case-insensitive comparison folds code unit by code unit (a surrogate pair
// as one), so names of different lengths never match; ASCII is folded here,
// cheaply, anything else by the port.
bool SameNameIgnoringCase(StringView a, StringView b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = a[i];
        const char16_t y = b[i];
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return port::SameTextIgnoringCase(a, b);
        const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

// The longest name a lookup folds in place, in words; a longer one is
// looked at unit by unit, as a name beyond ASCII is.
constexpr std::size_t kLookupWords = 8;

} // namespace

void ComponentNames::Rebuild(const std::vector<TComponent*>& components)
{
    names_.clear();
    folded_.clear();
    unusual_.clear();
    std::vector<Slot> ascii;
    for (const TComponent* component : components) {
        const String& name = component->Name();
        const std::size_t words = folded_.size();
        folded_.resize(words + WordCount(name.Length()));
        const Folded folded = Fold(name, folded_.data() + words);
        if (folded.ascii)
            ascii.push_back({folded.hash, int(names_.size()), std::uint32_t(name.Length()),
                             std::uint32_t(words)});
        else
            unusual_.push_back(int(names_.size()));
        names_.push_back(name);
    }
    // At most half full, so that a probe ends at an empty slot soon.
    std::size_t size = 8;
    while (size < 2 * ascii.size())
        size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    const std::size_t mask = mask_;
    // In creation order: of names that match, the first created sits first
    // along their probe sequence.
    for (const Slot& entry : ascii) {
        std::size_t slot = entry.hash & mask;
        while (slots_[slot].entry >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

std::ptrdiff_t ComponentNames::Find(StringView name) const
{
    const std::size_t count = WordCount(name.size());
    if (count > kLookupWords)
        return FindBeyondAscii(name);
    std::uint64_t words[kLookupWords];
    const Folded folded = Fold(name, words);
    if (!folded.ascii)
        return FindBeyondAscii(name);
    std::ptrdiff_t found = -1;
    const Slot* table = slots_.data();
    for (std::size_t at = folded.hash & mask_; table[at].entry >= 0; at = (at + 1) & mask_) {
        const Slot& slot = table[at];
        if (slot.hash != folded.hash || slot.size != std::uint32_t(name.size()))
            continue;
        const std::uint64_t* stored = folded_.data() + slot.words;
        std::size_t w = 0;
        while (w < count && stored[w] == words[w])
            ++w;
        if (w == count) {
            found = slot.entry;
            break;
        }
    }
    return unusual_.empty() ? found : FindUnusual(name, found);
}

// A name beyond ASCII, or too long to fold in place: every name looked at.
std::ptrdiff_t ComponentNames::FindBeyondAscii(StringView name) const
{
    for (std::size_t e = 0; e < names_.size(); ++e) {
        if (SameNameIgnoringCase(names_[e], name))
            return std::ptrdiff_t(e);
    }
    return -1;
}

// The first of the names beyond ASCII that the port's folding matches to `name`,
// where it comes before `found`.
std::ptrdiff_t ComponentNames::FindUnusual(StringView name, std::ptrdiff_t found) const
{
    for (int e : unusual_) {
        if (found >= 0 && e > found)
            break;
        if (SameNameIgnoringCase(names_[std::size_t(e)], name))
            return e;
    }
    return found;
}

} // namespace vcl
