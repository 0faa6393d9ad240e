// What a user who may not open a device is told: the device's group, and how
// to join it. The same words for every backend that opens a device node.
#pragma once

#include <string>

namespace qel {

/// "no permission to open DEVICE, which belongs to group G: join it with
/// 'sudo usermod -aG G USER', then log out and in again"; when the user has
/// joined since logging in, to log out and in; when the process is in the
/// group already, that the device is not open to it.
std::string NoPermission(const std::string& device);

} // namespace qel
