#include "vcl/ComponentNames.h"

#include "vcl/CaseFold.h"
#include "vcl/Classes.h"

namespace vcl {

using names::FoldAsciiWord;
using names::Load;
using names::MiddleCount;

names::Key names::KeyOf(StringView name)
{
    const char16_t* units = name.data();
    const std::size_t size = name.size();
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (size >= 4) {
        head = Load(units);
        tail = Load(units + size - 4);
    } else {
        for (std::size_t i = size; i-- > 0;)
            head = head << 16 | units[i];
    }
    std::uint64_t any = head | tail;
    for (std::size_t w = 0; w < MiddleCount(size); ++w)
        any |= Load(units + 4 + 4 * w);
    head = FoldAsciiWord(head);
    tail = FoldAsciiWord(tail);
    return {head, tail, Hash(head, tail, size), Ascii(any)};
}

void ComponentNames::Rebuild(const std::vector<TComponent*>& components)
{
    names_.clear();
    middle_.clear();
    unusual_.clear();
    std::vector<std::pair<std::uint64_t, Slot>> ascii;
    for (const TComponent* component : components) {
        const String& name = component->Name();
        const names::Key key = names::KeyOf(name);
        if (key.ascii) {
            const auto middle = std::uint32_t(middle_.size());
            for (std::size_t w = 0; w < MiddleCount(name.Length()); ++w)
                middle_.push_back(FoldAsciiWord(Load(name.View().data() + 4 + 4 * w)));
            ascii.push_back(
                {key.hash,
                 {key.head, key.tail, std::uint32_t(name.Length()), int(names_.size()), middle}});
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
    const std::size_t mask = (std::size_t(1) << bits) - 1;
    slots_.assign(mask + 1, Slot{});
    shift_ = 64 - bits;
    mask_ = mask;
    // In creation order: of names that match, the first created sits first
    // along their probe sequence.
    for (const auto& [hash, entry] : ascii) {
        std::size_t slot = std::size_t(hash >> shift_);
        while (slots_[slot].entry >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

// A name of fewer than four code units or more than eight.
std::ptrdiff_t ComponentNames::FindAnySize(StringView name) const
{
    const names::Key key = names::KeyOf(name);
    return key.ascii ? FindKey(name, key, key.hash) : FindBeyondAscii(name);
}

// Whether the words between a long ASCII name's first and last fold to the
// entry's, from middle_[at] on.
bool ComponentNames::SameMiddle(StringView name, std::uint32_t at) const
{
    for (std::size_t w = 0; w < MiddleCount(name.size()); ++w) {
        if (FoldAsciiWord(Load(name.data() + 4 + 4 * w)) != middle_[at + w])
            return false;
    }
    return true;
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
