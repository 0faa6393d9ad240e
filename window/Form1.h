// The description of the main window Form1.
#pragma once

#include "vcl/FormDescription.h"

namespace window {

/// Every component of Form1 with its place, look and wiring, in creation order.
const vcl::FormDescription& Form1Description();

} // namespace window
