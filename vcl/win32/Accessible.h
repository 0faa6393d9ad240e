// What a screen reader gets for a window the port paints itself: the
// system's own accessible object for it, with the name, role, state and
// description a read-only check box has.
#pragma once

#include "vcl/String.h"

#include <windows.h>

namespace vcl::win32 {

/// A read-only check box's description now (the word for what it shows), or
/// empty for none.
using Describe = String (*)(HWND hwnd);

/// Answers WM_GETOBJECT for `hwnd`, a BUTTON of style BS_CHECKBOX that takes
/// no input: for its client it gives an object named by its window text,
/// checked as BM_GETCHECK says, read-only, described by `describe`; the rest
/// (where it is, its parent) the system's object for the window says.
/// Returns false, leaving the message to the window's class, for any other
/// object asked for or when the system's accessibility DLL is missing: it is
/// loaded on the first question, so a run nobody asks costs nothing.
bool AnswerReadOnlyCheckBox(HWND hwnd, WPARAM wParam, LPARAM lParam, Describe describe,
                            LRESULT& result) noexcept;

} // namespace vcl::win32
