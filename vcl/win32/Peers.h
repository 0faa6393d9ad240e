// The Win32 port's peers (vcl/Port.h): each control a native child window
// of its parent (the form or a group box), except the shapes, which their
// parent paints as graphic controls are. What every peer shares lives in
// WindowPeer.
#pragma once

#include "vcl/FormDescription.h"
#include "vcl/Port.h"

#include <vector>
#include <windows.h>

namespace vcl::win32 {

class ShapePeer;

/// What a native window's peer keeps: its window, its description's
/// geometry, font and colours, and the container it sits in.
class WindowPeer
{
public:
    virtual ~WindowPeer() = default;
    HWND Window() const noexcept { return hwnd_; }
    WindowPeer* Container() const noexcept { return container_; }

    const FontDescription& Font() const noexcept { return font_; }
    /// The background behind the control's text: its own colour, else its
    /// container's.
    COLORREF Background() const;
    /// A control described with a colour of its own (a field's for an edit
    /// or combo box).
    bool HasColor() const noexcept { return hasColor_; }

    /// What WM_CTLCOLOR* answers for this control.
    virtual HBRUSH ColorFor(HDC dc);
    /// A WM_COMMAND notification from this control.
    virtual void Command(UINT) {}

    /// Moves and sizes it, and sets its font, for the current pixels per inch.
    virtual void Layout();

    /// The shapes this container paints, in creation order.
    std::vector<ShapePeer*> shapes;
    std::vector<WindowPeer*> children;

protected:
    void Attach(HWND hwnd);
    void Describe(const ComponentDescription& description, WindowPeer* container);

    HWND hwnd_ = nullptr;
    WindowPeer* container_ = nullptr;
    TRect bounds_{};
    FontDescription font_{};
    COLORREF color_ = 0;
    bool hasColor_ = false;
};

/// The text as a wide string for the Win32 API, NUL-terminated.
inline const wchar_t* Wide(const String& text)
{
    return reinterpret_cast<const wchar_t*>(text.Std().c_str());
}
/// A window's text; empty for no window.
String TextOf(HWND hwnd);

/// The peer of a window, or null.
WindowPeer* PeerOfWindow(HWND hwnd);

/// What the form and its group boxes do with the messages their children
/// send: notifications and colours. Returns whether it handled the message.
bool ChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

/// Return, Enter and Space (without modifiers) going down on an enabled
/// push button, or up on a push button, reported to its TButton (TButton::DoKeyDown) and
/// taken from the button and the dialog manager. Returns whether it took
/// the message.
bool ButtonKey(const MSG& msg);

/// Subclasses a window without comctl32 (one DLL less for the start-up to
/// load): `proc` sees its messages first and passes on the rest with
/// CallOriginal. Undone when the window goes.
void Subclass(HWND hwnd, WNDPROC proc);
LRESULT CallOriginal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/// The windows a screen reader reads the shapes that show a state by: made
/// at its first question (WM_GETOBJECT to the form or a group box, which
/// call this before the system's object answers), not at start-up.
void MakeAccessibleWindows();

/// Paints a container's background and shapes.
void PaintShapes(WindowPeer& container, HDC dc);
/// Moves the windows of a container's shapes (a screen reader's) to where
/// they are painted at the current pixels per inch.
void LayoutShapes(WindowPeer& container);

/// Brushes, made once each and kept for the run; pens and fonts, made once
/// each for the current pixels per inch.
HBRUSH BrushOf(COLORREF color);
HFONT FontOf(const FontDescription& font);
HPEN PenOf(COLORREF color, int width);
/// Deletes the pens and fonts made for other pixels per inch than the
/// current: after the windows have been given the current ones.
void DropOtherResolutions();
COLORREF ColorRefOf(TColor color);
int Scale(int pixels);
/// After WM_DPICHANGED: the pixels per inch the window is laid out at now.
void SetDpi(int perInch);

/// Runs `fn` as every message the port handles is run: an exception that
/// got past the handlers' guards is shown and counted, never let into the
/// message loop.
template <class Fn> void Guarded(Fn&& fn) noexcept;
void CountEscaped() noexcept;

} // namespace vcl::win32

#include "vcl/Dialogs.h"

template <class Fn> void vcl::win32::Guarded(Fn&& fn) noexcept
{
    try {
        fn();
    } catch (...) {
        CountEscaped();
        ShowException(std::current_exception());
    }
}
