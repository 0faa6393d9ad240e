#include "Log.h"

#include <cstdio>

namespace qelmodbus {

void Say(const std::string& text)
{
    // One call, so that lines from several links never interleave.
    std::fprintf(stderr, "qel-modbus: %s\n", text.c_str());
}

} // namespace qelmodbus
