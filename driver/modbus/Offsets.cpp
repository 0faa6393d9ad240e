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

std::string ForEachEntry(const char* variable, const char* text, std::size_t modules,
                         const std::function<std::string(std::size_t, std::string_view)>& take)
{
    const std::string_view list = text;
    const auto fail = [&](const std::string& why) {
        return std::string(variable) + "='" + text + "': " + why;
    };
    std::size_t k = 0;
    for (std::size_t start = 0; start <= list.size(); ++k) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        if (k >= modules) {
            if (list.empty())
                break;
            return fail("more entries than the " + std::to_string(modules) + " modules");
        }
        if (const std::string why = take(k, entry); !why.empty())
            return fail("entry " + std::to_string(k + 1) + " '" + std::string(entry) + "' " + why);
    }
    return "";
}

ParsedOffsets ParseOffsets(std::size_t modules, const char* (*value)(const char* variable))
{
    ParsedOffsets parsed{std::vector<Offsets>(modules), {}};
    for (const OffsetSetting& setting : kOffsetSettings) {
        const char* text = value(setting.variable);
        if (text == nullptr)
            continue;
        parsed.error = ForEachEntry(
            setting.variable, text, modules, [&](std::size_t k, std::string_view entry) {
                std::string why = WhyNotAnOffset(entry, setting.highest);
                if (why.empty() && !entry.empty())
                    parsed.offsets[k].*setting.field =
                        std::uint16_t(*qel::ParseDecimal(entry, 0, setting.highest));
                return why;
            });
        if (!parsed.error.empty())
            return parsed;
    }
    return parsed;
}

} // namespace qelmodbus
