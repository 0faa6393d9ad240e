/*
 * Turns the chip a board names into an open Chip, or into an errno value and the words that say
 * why there is none. A name that starts with a slash is opened as a path; anything else is
 * compared with the name and label of each chip in /dev whose entry starts with gpiochip. WhyNot
 * words the failures met in opening a chip.
 */
#include "FindChip.h"

#include "driver/Permission.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

namespace qelgpio {

namespace {

std::string WhyNot(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return path + " does not exist (gpiodetect lists the chips there are)";
    case EACCES:
    case EPERM:
        return qel::NoPermission(path);
    case ENOTTY:
        return path + " is not a GPIO chip";
    default:
        return path + ": " + std::strerror(error);
    }
}

bool IsChipName(const std::string& name)
{
    return name.starts_with("gpiochip") && name.find('/') == std::string::npos;
}

int IsChip(const dirent* entry)
{
    return IsChipName(entry->d_name);
}

} // namespace

FoundChip FindChip(const std::string& named)
{
    int error = 0;
    if (named.starts_with('/')) {
        std::unique_ptr<Chip> chip = OpenChip(named, error);
        return chip ? FoundChip{std::move(chip), 0, {}}
                    : FoundChip{nullptr, error, WhyNot(named, error)};
    }
    dirent** entries = nullptr;
    const int count = scandir("/dev", &entries, IsChip, alphasort);
    FoundChip found{nullptr, ENOENT,
                    "there is no GPIO chip named or labelled '" + named +
                        "' (gpiodetect lists the chips there are)"};
    for (int n = 0; n < count; ++n) {
        const std::string path = std::string("/dev/") + entries[n]->d_name;
        // scandir allocates each entry, so it is freed here, once its name is copied into `path`.
        std::free(entries[n]);
        // After a match the loop runs on only to free the remaining entries.
        if (found.chip)
            continue;
        std::unique_ptr<Chip> chip = OpenChip(path, error);
        // A chip that opens but does not match is closed as `chip` leaves scope. The first one
        // refused for lack of permission replaces the ENOENT answer, as it may be the chip wanted;
        // a match further on still replaces that.
        if (chip && (chip->Name() == named || chip->Label() == named))
            found = {std::move(chip), 0, {}};
        else if (!chip && (error == EACCES || error == EPERM) && found.error == ENOENT)
            found = {nullptr, error, WhyNot(path, error)};
    }
    std::free(entries);
    return found;
}

} // namespace qelgpio
