// The Win32 port's windows behind the shared controls, for the Windows tests
// and the tools that look at them.
#pragma once

#include "vcl/Controls.h"
#include "vcl/Shape.h"

#include <functional>
#include <windows.h>

namespace vcl::win32 {

/// The window of a control or form; null for a shape, which its parent
/// paints, and for a control with no peer yet.
HWND WindowOf(const TControl* control);

/// Where a shape is painted, in its parent's client coordinates (device
/// pixels), and that parent's window.
RECT ShapeRect(const TShape* shape);
HWND ShapeParent(const TShape* shape);
/// The window a screen reader reads a shape that shows a state through (an
/// input indicator): a read-only check box, in the shape's parent, over the
/// figure; null for a shape without one (a shadow).
HWND AccessibleWindowOf(const TShape* shape);

/// The pixels per inch the port lays the window out at.
int Dpi();
/// The pen the shapes are outlined with at that resolution: a pixel wide
/// at 96 dpi, scaled.
HPEN OutlinePen();

/// Handles one message as the program's message loop does: the dialog
/// manager's keys for the main window (Tab, Shift+Tab, arrows), Return on a
/// push button pressing it, everything else translated and dispatched.
void Dispatch(MSG& msg);
/// The window whose keys the dialog manager handles: the main form's,
/// which the message loop sets; a test that runs no loop sets it itself.
void SetMainWindow(HWND hwnd);
/// Handles messages as the loop does until `done` holds (checked after each
/// message, and first) or `milliseconds` have passed; returns whether it held.
bool ProcessMessagesUntil(const std::function<bool()>& done, int milliseconds);

} // namespace vcl::win32
