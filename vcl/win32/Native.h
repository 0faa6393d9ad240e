// The Win32 port's windows behind the shared controls, for the Windows tests
// and the tools that look at them.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Shape.h"

#include <windows.h>

namespace vcl::win32 {

/// The window of a control or form; null for a shape, which its parent
/// paints, and for a control with no peer yet.
HWND WindowOf(const TControl* control);

/// Where a shape is painted, in its parent's client coordinates (device
/// pixels), and that parent's window.
RECT ShapeRect(const TShape* shape);
HWND ShapeParent(const TShape* shape);

/// The pixels per inch the port lays the window out at.
int Dpi();

} // namespace vcl::win32
