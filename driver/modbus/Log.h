// The one way the Modbus backend's messages leave: one line on stderr each,
// "qel-modbus: " and the text, written whole even when links print at once.
#pragma once

#include <string>

namespace qelmodbus {

void Say(const std::string& text);

} // namespace qelmodbus
