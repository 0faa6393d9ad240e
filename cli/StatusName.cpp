/*
 * Gives a status number its constant's name, and the text that error lines show, such as "status 0
 * (kOk)".
 */
#include "StatusName.h"

#include "driver/Status.h"

#include <utility>

namespace cli {

std::string_view StatusName(std::uint16_t status)
{
    using namespace qel;
    // Kept by hand: a status missing here is shown as its bare number.
    static constexpr std::pair<Status, const char*> kNames[] = {
        {kOk, "kOk"},
        {kNotOpen, "kNotOpen"},
        {kBadSetting, "kBadSetting"},
        {kNoSuchBoard, "kNoSuchBoard"},
        {kNoSuchPort, "kNoSuchPort"},
        {kNoSuchAddress, "kNoSuchAddress"},
        {kNoWord, "kNoWord"},
        {kDown, "kDown"},
        {kFailed, "kFailed"},
        {kRefused, "kRefused"},
        {kInternalError, "kInternalError"},
        {kStale, "kStale"},
    };
    for (const auto& [value, name] : kNames)
        if (value == status)
            return name;
    // Empty for an unknown number, which callers test before using the name.
    return {};
}

std::string StatusText(std::uint16_t status)
{
    std::string text = "status " + std::to_string(status);
    if (const auto name = StatusName(status); !name.empty())
        text.append(" (").append(name).append(")");
    return text;
}

} // namespace cli
