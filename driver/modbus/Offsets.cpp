/*
 * Reads the per-module offset lists into one Offsets per module. ParseOffsets walks
 * kOffsetSettings, splits each list at its commas and has WhyNotAnOffset judge an entry before
 * converting it; the first bad entry ends the parse with an error.
 */
#include "Offsets.h"

#include "driver/Number.h"

namespace qelmodbus {

std::string WhyNotAnOffset(std::string_view entry, std::uint32_t highest)
{
    if (entry.empty() || qel::ParseDecimal(entry, 0, highest))
        return "";
    return "is not a protocol address from 0 to " + std::to_string(highest) +
           " (the panel's 16 words from it must fit below 65536)";
}

ParsedOffsets ParseOffsets(std::size_t modules, const char* (*value)(const char* variable))
{
    ParsedOffsets parsed{std::vector<Offsets>(modules), {}};
    for (const OffsetSetting& setting : kOffsetSettings) {
        const char* text = value(setting.variable);
        if (text == nullptr)
            continue;
        const std::string_view list = text;
        // Returns a copy of parsed, whose offsets may be partly filled by then, so callers must
        // look at error first.
        const auto fail = [&](const std::string& why) {
            parsed.error = std::string(setting.variable) + "='" + text + "': " + why;
            return parsed;
        };
        std::size_t k = 0;
        // "0,100" gives "0" from 0, "100" from 2, then start is 6, past the size of 5. Since start
        // may equal the size, a trailing comma counts as one more, empty entry.
        for (std::size_t start = 0; start <= list.size(); ++k) {
            const std::size_t end = std::min(list.find(',', start), list.size());
            const std::string_view entry = list.substr(start, end - start);
            start = end + 1;
            if (k >= modules) {
                // An empty list still yields one empty entry, which is no error when there are no
                // modules.
                if (list.empty())
                    break;
                return fail("more entries than the " + std::to_string(modules) + " modules");
            }
            if (const std::string why = WhyNotAnOffset(entry, setting.highest); !why.empty())
                return fail("entry " + std::to_string(k + 1) + " '" + std::string(entry) + "' " +
                            why);
            if (!entry.empty())
                parsed.offsets[k].*setting.field =
                    std::uint16_t(*qel::ParseDecimal(entry, 0, setting.highest));
        }
    }
    return parsed;
}

} // namespace qelmodbus
