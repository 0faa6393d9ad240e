#include "vcl/ComponentNames.h"

#include "vcl/CaseFold.h"
#include "vcl/Classes.h"

#include <algorithm>

namespace vcl {

namespace {

using names::Lanes;
using names::Load;
using names::Words;

// A word of ASCII code units with A to Z made a to z, all four at once: in
// each lane below 0x80, adding 0x3F sets bit 7 from 'A' up and adding 0x25
// from '[' up, without carrying into the next lane.
std::uint64_t FoldAsciiWord(std::uint64_t word)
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

Words WordsOf(StringView name)
{
    const char16_t* units = name.data();
    const std::size_t size = name.size();
    if (size >= 4)
        return {Load(units), Load(units + size - 4)};
    std::uint64_t head = 0;
    for (std::size_t i = size; i-- > 0;)
        head = head << 16 | units[i];
    return {head, 0};
}

// Whether a name holds nothing beyond ASCII.
bool Ascii(StringView name, Words words)
{
    std::uint64_t any = words.head | words.tail;
    for (std::size_t w = 0; w < MiddleCount(name.size()); ++w)
        any |= Load(name.data() + 4 + 4 * w);
    return (any & Lanes(0xFF80)) == 0;
}

Words Folded(Words words)
{
    return {FoldAsciiWord(words.head), FoldAsciiWord(words.tail)};
}

} // namespace

void ComponentNames::Rebuild(const std::vector<TComponent*>& components)
{
    names_.clear();
    middle_.clear();
    unusual_.clear();
    std::vector<Slot> ascii;
    for (const TComponent* component : components) {
        const String& name = component->Name();
        const Words words = WordsOf(name);
        if (Ascii(name, words)) {
            const auto middle = std::uint32_t(middle_.size());
            for (std::size_t w = 0; w < MiddleCount(name.Length()); ++w)
                middle_.push_back(FoldAsciiWord(Load(name.View().data() + 4 + 4 * w)));
            ascii.push_back(
                {words, Folded(words), std::uint32_t(name.Length()), int(names_.size()), middle});
        } else {
            unusual_.push_back(int(names_.size()));
        }
        names_.push_back(name);
    }
    // At most a quarter full, so that a probe ends at an empty slot soon,
    // and never without one.
    unsigned bits = 3;
    while ((std::size_t(1) << bits) < 4 * ascii.size())
        ++bits;
    mask_ = (std::size_t(1) << bits) - 1;
    shift_ = 64 - bits;
    slots_.assign(mask_ + 1, Slot{});
    // In creation order, each after every name it matches: the first of them
    // gives its entry to the others.
    for (Slot& entry : ascii) {
        std::size_t at = std::size_t(names::Hash(entry.exact, entry.size) >> shift_);
        for (; slots_[at].entry >= 0; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.folded.head == entry.folded.head && slot.folded.tail == entry.folded.tail &&
                slot.size == entry.size &&
                std::equal(middle_.begin() + slot.middle,
                           middle_.begin() + slot.middle + MiddleCount(slot.size),
                           middle_.begin() + entry.middle) &&
                entry.entry > slot.entry)
                entry.entry = slot.entry;
        }
        slots_[at] = entry;
    }
}

// A name in another letter case than the component's own, of fewer than
// four units or more than eight, beyond ASCII, or absent.
std::ptrdiff_t ComponentNames::FindFolded(StringView name) const
{
    const Words words = WordsOf(name);
    if (!Ascii(name, words))
        return FindBeyondAscii(name);
    const Words folded = Folded(words);
    const std::size_t size = name.size();
    std::ptrdiff_t found = -1;
    for (std::size_t at = std::size_t(names::Hash(words, size) >> shift_); slots_[at].entry >= 0;
         at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.folded.head != folded.head || slot.folded.tail != folded.tail || slot.size != size)
            continue;
        std::size_t w = 0;
        while (w < MiddleCount(size) &&
               FoldAsciiWord(Load(name.data() + 4 + 4 * w)) == middle_[slot.middle + w])
            ++w;
        if (w == MiddleCount(size)) {
            found = slot.entry;
            break;
        }
    }
    return unusual_.empty() ? found : FindUnusual(name, found);
}

// A name beyond ASCII: every name looked at.
std::ptrdiff_t ComponentNames::FindBeyondAscii(StringView name) const
{
    for (std::size_t e = 0; e < names_.size(); ++e) {
        if (SameTextIgnoringCase(names_[e], name))
            return std::ptrdiff_t(e);
    }
    return -1;
}

// The first of the names beyond ASCII that case folding matches to `name`,
// where it comes before `found`.
std::ptrdiff_t ComponentNames::FindUnusual(StringView name, std::ptrdiff_t found) const
{
    for (int e : unusual_) {
        if (found >= 0 && e > found)
            break;
        if (SameTextIgnoringCase(names_[std::size_t(e)], name))
            return e;
    }
    return found;
}

} // namespace vcl
