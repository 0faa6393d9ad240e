// Finding the chip a board names: by path (/dev/gpiochip2), or by the name
// (gpiochip2) or label of one of the chips in /dev, the label being what
// survives a renumbering.
#pragma once

#include "Gpiod.h"

#include <memory>
#include <string>

namespace qelgpio {

struct FoundChip
{
    std::unique_ptr<Chip> chip;
    int error = 0;   // when there is no chip: ENOENT (none there), EACCES, ...
    std::string why; // and the words for "board N is down: ..."
};

FoundChip FindChip(const std::string& named);

} // namespace qelgpio
