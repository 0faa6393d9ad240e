#include "vcl/ComponentNames.h"

#include "vcl/Classes.h"
#include "vcl/Port.h"

#include <optional>

namespace vcl {

namespace {

char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// FNV-1a over the ASCII-folded code units, so that names equal but for
// letter case hash alike; nothing for a name with anything beyond ASCII.
std::optional<std::uint32_t> FoldedHash(StringView name)
{
    std::uint32_t hash = 2166136261u;
    char16_t any = 0;
    for (char16_t c : name) {
        any = char16_t(any | c);
        hash = (hash ^ FoldAscii(c)) * 16777619u;
    }
    if (any >= 0x80)
        return std::nullopt;
    return hash;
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
        if (FoldAscii(x) != FoldAscii(y))
            return false;
    }
    return true;
}

} // namespace

void ComponentNames::Rebuild(const std::vector<TComponent*>& components)
{
    entries_.clear();
    unusual_.clear();
    std::size_t ascii = 0;
    for (const TComponent* component : components) {
        const String& name = component->Name();
        const auto hash = FoldedHash(name);
        entries_.push_back({name, hash.value_or(0), hash.has_value()});
        if (hash)
            ++ascii;
        else
            unusual_.push_back(int(entries_.size() - 1));
    }
    // At most half full, so that a probe ends at an empty slot soon.
    std::size_t size = 8;
    while (size < 2 * ascii)
        size *= 2;
    slots_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        if (!entries_[e].ascii)
            continue;
        // In creation order: of names that match, the first created sits
        // first along their probe sequence.
        std::size_t slot = entries_[e].hash & mask;
        while (slots_[slot] >= 0)
            slot = (slot + 1) & mask;
        slots_[slot] = int(e);
    }
}

std::ptrdiff_t ComponentNames::Find(StringView name) const
{
    const auto hash = FoldedHash(name);
    if (!hash) {
        // Only the port's folding can tell which names match: look at every one.
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            if (SameNameIgnoringCase(entries_[e].name, name))
                return std::ptrdiff_t(e);
        }
        return -1;
    }
    std::ptrdiff_t found = -1;
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = *hash & mask; slots_[slot] >= 0; slot = (slot + 1) & mask) {
            const Entry& entry = entries_[std::size_t(slots_[slot])];
            if (entry.hash == *hash && SameNameIgnoringCase(entry.name, name)) {
                found = slots_[slot];
                break;
            }
        }
    }
    for (int e : unusual_) {
        if (found >= 0 && e > found)
            break;
        if (SameNameIgnoringCase(entries_[std::size_t(e)].name, name))
            return e;
    }
    return found;
}

} // namespace vcl
