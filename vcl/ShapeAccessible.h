// What assistive tools see of a TShape: an indicator whose value is the word
// its description gives for the current brush colour ("on", "off", ...).
#pragma once

namespace vcl {

/// Has Qt's accessibility take every TShape's interface from here. Safe to
/// call any number of times; the first call installs it.
void InstallShapeAccessible();

} // namespace vcl
