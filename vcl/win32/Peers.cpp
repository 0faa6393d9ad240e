// The Win32 port's controls (vcl/Port.h): BUTTON (push buttons, BS_GROUPBOX,
// BS_AUTOCHECKBOX), EDIT, COMBOBOX (CBS_DROPDOWN) and STATIC, each a child
// window of the form or of its group box, and the shapes, which their
// container paints with GDI. Notifications reach the shared controls' Do...
// entry points; colours come from WM_CTLCOLOR*.
#include "vcl/win32/Peers.h"

#include "vcl/ComboBox.h"
#include "vcl/Forms.h"
#include "vcl/Shape.h"
#include "vcl/ShapeGeometry.h"
#include "vcl/StdCtrls.h"
#include "vcl/generic/Completion.h"
#include "vcl/generic/EtchedFrame.h"
#include "vcl/win32/Accessible.h"
#include "vcl/win32/Native.h"

#include <algorithm>
#include <commctrl.h>
#include <stdexcept>
#include <unordered_map>

namespace vcl::win32 {

String TextOf(HWND hwnd)
{
    if (hwnd == nullptr || !IsWindow(hwnd))
        return {};
    const int length = GetWindowTextLengthW(hwnd);
    String text(std::size_t(length) + 1, u'\0');
    const int got =
        GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(text.MutableData()), length + 1);
    return text.Mid(0, std::size_t(std::max(got, 0)));
}

namespace {
// Child window identifiers start above IDOK and IDCANCEL, which the dialog
// manager sends for Return and Escape.
int NextId()
{
    static int id = 100;
    return id++;
}
} // namespace

namespace {
// What the port keeps of a window besides its peer: the class's procedure of
// one it subclassed, the peer one that is no control of its own speaks for,
// the shape a screen reader's window stands for. Kept in the process, not as
// window properties: under Wine each of those is a call into its server, at
// every message the window gets. The windows are all the one user-interface
// thread's.
struct Kept
{
    WNDPROC original = nullptr;
    WindowPeer* speaksFor = nullptr;
    ShapePeer* shape = nullptr;
};

std::unordered_map<HWND, Kept>& KeptOf()
{
    static std::unordered_map<HWND, Kept> kept;
    return kept;
}

const Kept* Find(HWND hwnd)
{
    const auto found = KeptOf().find(hwnd);
    return found == KeptOf().end() ? nullptr : &found->second;
}

// Forgets what was kept of a window once nothing of it is left.
void Forget(HWND hwnd)
{
    const auto found = KeptOf().find(hwnd);
    if (found != KeptOf().end() && found->second.original == nullptr &&
        found->second.speaksFor == nullptr && found->second.shape == nullptr)
        KeptOf().erase(found);
}
} // namespace

void Subclass(HWND hwnd, WNDPROC proc)
{
    const auto original = SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    KeptOf()[hwnd].original = reinterpret_cast<WNDPROC>(original);
}

LRESULT CallOriginal(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Kept* kept = Find(hwnd);
    WNDPROC original = kept ? kept->original : nullptr;
    if (original == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        KeptOf().erase(hwnd);
    }
    return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

WindowPeer* PeerOfWindow(HWND hwnd)
{
    return hwnd ? reinterpret_cast<WindowPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
}

void WindowPeer::Attach(HWND hwnd)
{
    if (hwnd == nullptr)
        throw std::runtime_error("the window of a control could not be made");
    hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void WindowPeer::Describe(const ComponentDescription& c, WindowPeer* container)
{
    container_ = container;
    bounds_ = c.bounds;
    font_ = c.font ? *c.font : container->Font();
    hasColor_ = c.color.has_value();
    color_ = hasColor_ ? ColorRefOf(*c.color) : container->Background();
}

COLORREF WindowPeer::Background() const
{
    return hasColor_ || container_ == nullptr ? color_ : container_->Background();
}

HBRUSH WindowPeer::ColorFor(HDC dc)
{
    SetTextColor(dc, ColorRefOf(font_.color));
    SetBkColor(dc, Background());
    return BrushOf(Background());
}

void WindowPeer::Layout()
{
    if (hwnd_ == nullptr)
        return;
    SetWindowPos(hwnd_, nullptr, Scale(bounds_.Left), Scale(bounds_.Top), Scale(bounds_.Width),
                 Scale(bounds_.Height), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(font_)), TRUE);
    LayoutShapes(*this);
}

namespace {

// The peer of a control with a native window of its own: it joins its
// container, and its window goes with it.
template <class Base = ControlPeer> class NativePeer : public Base, public WindowPeer
{
public:
    ~NativePeer() override
    {
        if (container_) {
            auto& list = container_->children;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        if (hwnd_ && IsWindow(hwnd_)) {
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            DestroyWindow(hwnd_);
        }
    }
    void SetEnabled(bool enabled) override
    {
        if (hwnd_ && IsWindow(hwnd_))
            EnableWindow(hwnd_, enabled);
    }
    String Text() const override { return TextOf(hwnd_); }
    void SetText(const String& text) override
    {
        if (hwnd_ && IsWindow(hwnd_))
            SetWindowTextW(hwnd_, Wide(text));
    }

protected:
    void Create(const TControl& control, const ComponentDescription& c, WindowPeer* container,
                const wchar_t* cls, DWORD style, DWORD exStyle, const String& text, int height = -1)
    {
        Describe(c, container);
        if (c.tabOrder >= 0)
            style |= WS_TABSTOP;
        // Made disabled when it starts so, rather than disabled after.
        if (!control.NativeEnabled())
            style |= WS_DISABLED;
        HWND hwnd = CreateWindowExW(
            exStyle, cls, Wide(text), WS_CHILD | WS_VISIBLE | style, Scale(c.bounds.Left),
            Scale(c.bounds.Top), Scale(c.bounds.Width),
            Scale(height < 0 ? c.bounds.Height : height), container->Window(),
            reinterpret_cast<HMENU>(INT_PTR(NextId())), GetModuleHandleW(nullptr), nullptr);
        Attach(hwnd);
        container->children.push_back(this);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(font_)), FALSE);
    }
};

class ButtonPeer : public NativePeer<>
{
public:
    ButtonPeer(TButton& button, const ComponentDescription& c, WindowPeer* container)
        : button_(button)
    {
        Create(button, c, container, L"BUTTON", BS_PUSHBUTTON, 0, c.caption);
    }
    void Command(UINT code) override
    {
        if (code == BN_CLICKED)
            button_.DoClick();
    }
    TButton& Button() const { return button_; }

private:
    TButton& button_;
};

class LabelPeer : public NativePeer<>
{
public:
    LabelPeer(const TControl& label, const ComponentDescription& c, WindowPeer* container)
    {
        Create(label, c, container, L"STATIC", SS_LEFT | SS_NOPREFIX, 0, c.caption);
    }
};

class CheckBoxPeer : public NativePeer<>
{
public:
    CheckBoxPeer(TCheckBox& box, const ComponentDescription& c, WindowPeer* container) : box_(box)
    {
        // The box has no caption of its own to show: its accessible name is
        // its window text, which starts beyond the 14 px square it is shown
        // in, so a screen reader has it and nobody sees it.
        Create(box, c, container, L"BUTTON", BS_AUTOCHECKBOX, 0,
               c.accessibleName.IsEmpty() ? c.caption : c.accessibleName);
    }
    String Text() const override { return {}; }
    void SetText(const String&) override {}
    bool Checked() const override
    {
        return hwnd_ && SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void SetChecked(bool checked) override
    {
        if (hwnd_)
            SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void Command(UINT code) override
    {
        if (code == BN_CLICKED)
            box_.DoClick();
    }

private:
    TCheckBox& box_;
};

// A field's colour is its own; without one it is the system's.
class FieldPeer : public NativePeer<>
{
public:
    HBRUSH ColorFor(HDC dc) override
    {
        const COLORREF field = hasColor_ ? color_ : GetSysColor(COLOR_WINDOW);
        SetTextColor(dc, ColorRefOf(font_.color));
        SetBkColor(dc, field);
        return BrushOf(field);
    }
};

class EditPeer : public FieldPeer
{
public:
    EditPeer(const TControl& edit, const ComponentDescription& c, WindowPeer* container)
    {
        Create(edit, c, container, L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, c.caption);
    }
};

// An editable combo box, its completion and events the shared rule's
// (vcl/generic/Completion.h) on the control's primitives.
class ComboBoxPeer : public FieldPeer, private generic::CompletionField
{
public:
    ComboBoxPeer(TComboBox& combo, const ComponentDescription& c, WindowPeer* container)
        : combo_(combo), completion_(*this)
    {
        // The window's height includes the dropped list: up to 8 rows.
        const int rows = int(std::min<std::size_t>(std::max<std::size_t>(c.items.size(), 1), 8));
        listRows_ = rows;
        itemHeight_ = c.itemHeight;
        Create(combo, c, container, L"COMBOBOX", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0, {},
               c.bounds.Height + rows * std::max(c.itemHeight, 1) + 2);
        for (const String& item : c.items)
            SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item)));
        SizeRows();
        // The entry the text names, if any, is the selected one, as after
        // choosing it: the arrow keys step on from there.
        Quietly([&] {
            const auto at = std::find(c.items.begin(), c.items.end(), c.caption);
            if (at != c.items.end())
                SendMessageW(hwnd_, CB_SETCURSEL, WPARAM(at - c.items.begin()), 0);
            SetWindowTextW(hwnd_, Wide(c.caption));
        });
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(hwnd_, &info) && info.hwndItem) {
            // The field speaks for the combo box: its colours, its keys.
            edit_ = info.hwndItem;
            SetWindowLongPtrW(edit_, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(static_cast<WindowPeer*>(this)));
            Subclass(edit_, EditProc);
        }
        if (info.hwndList) {
            // So does the dropped list, a child of the desktop, which the
            // combo box's parent gets WM_CTLCOLORLISTBOX for.
            list_ = info.hwndList;
            KeptOf()[list_].speaksFor = this;
        }
    }
    ~ComboBoxPeer() override
    {
        if (edit_ && IsWindow(edit_))
            SetWindowLongPtrW(edit_, GWLP_USERDATA, 0);
        if (list_) {
            KeptOf()[list_].speaksFor = nullptr;
            Forget(list_);
        }
    }
    void SetText(const String& text) override
    {
        if (hwnd_)
            Quietly([&] { SetWindowTextW(hwnd_, Wide(text)); });
    }
    void Layout() override
    {
        if (hwnd_ == nullptr)
            return;
        SetWindowPos(hwnd_, nullptr, Scale(bounds_.Left), Scale(bounds_.Top), Scale(bounds_.Width),
                     DroppedHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(font_)), TRUE);
        SizeRows();
    }
    void Command(UINT code) override
    {
        if (quiet_)
            return;
        if (code == CBN_SELCHANGE)
            completion_.Chosen(int(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)));
        else if (code == CBN_EDITCHANGE)
            completion_.Edited(deleting_);
    }

private:
    /// The window's height: the closed box and its dropped list.
    int DroppedHeight() const
    {
        return Scale(bounds_.Height + listRows_ * std::max(itemHeight_, 1) + 2);
    }
    // The field's height makes the closed box the described height; the
    // list's rows are the described row height. The window is sized again
    // after: the control takes the dropped list's height from the window's
    // less the closed box's height when sized, which a new field height changes.
    void SizeRows()
    {
        const int border = 2 * GetSystemMetrics(SM_CYEDGE) + 2;
        SendMessageW(hwnd_, CB_SETITEMHEIGHT, WPARAM(-1), Scale(bounds_.Height) - border);
        if (itemHeight_ > 0)
            SendMessageW(hwnd_, CB_SETITEMHEIGHT, 0, Scale(itemHeight_));
        SetWindowPos(hwnd_, nullptr, 0, 0, Scale(bounds_.Width), DroppedHeight(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    template <class Fn> void Quietly(Fn&& fn)
    {
        const bool was = quiet_;
        quiet_ = true;
        fn();
        quiet_ = was;
    }

    String Text() const override { return TextOf(hwnd_); }
    int Count() const override { return int(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
    String Item(int index) const override
    {
        const LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, WPARAM(index), 0);
        if (length == CB_ERR)
            return {};
        String text(std::size_t(length) + 1, u'\0');
        SendMessageW(hwnd_, CB_GETLBTEXT, WPARAM(index),
                     reinterpret_cast<LPARAM>(text.MutableData()));
        return text.Mid(0, std::size_t(length));
    }
    void ShowCompleted(const String& text, std::size_t typed) override
    {
        Quietly([&] {
            SetWindowTextW(hwnd_, Wide(text));
            SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(typed, -1));
        });
    }
    // The field does not show a chosen entry yet when the notification
    // comes.
    void ShowChosen(const String& text) override
    {
        Quietly([&] { SetWindowTextW(hwnd_, Wide(text)); });
    }
    void SelectEntry(int index) override
    {
        DWORD start = 0, end = 0;
        SendMessageW(hwnd_, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        Quietly([&] {
            SendMessageW(hwnd_, CB_SETCURSEL, WPARAM(index), 0);
            SendMessageW(hwnd_, CB_SETEDITSEL, 0, MAKELPARAM(start, end));
        });
    }
    void ReportChange() override { combo_.DoChange(); }
    void ReportClick() override { combo_.DoClick(); }

    // Whether the operator's last change took characters away.
    static LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = dynamic_cast<ComboBoxPeer*>(PeerOfWindow(hwnd));
        if (self == nullptr)
            return CallOriginal(hwnd, message, wParam, lParam);
        if (message == WM_KEYDOWN)
            self->deleting_ = wParam == VK_BACK || wParam == VK_DELETE;
        else if (message == WM_CHAR && wParam != VK_BACK)
            self->deleting_ = false;
        else if (message == WM_PASTE || message == WM_CUT || message == WM_CLEAR)
            self->deleting_ = message != WM_PASTE;
        return CallOriginal(hwnd, message, wParam, lParam);
    }

    TComboBox& combo_;
    generic::Completion completion_;
    HWND edit_ = nullptr;
    HWND list_ = nullptr;
    int listRows_ = 8;
    int itemHeight_ = 0;
    bool quiet_ = false;
    bool deleting_ = false;
};

// A group box: the BUTTON class's group for what it holds and for a screen
// reader, painted here so that its colour fills it all, caption included.
class GroupBoxPeer : public NativePeer<>
{
public:
    GroupBoxPeer(const TControl& group, const ComponentDescription& c, WindowPeer* container)
    {
        Create(group, c, container, L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
               c.caption);
        Subclass(hwnd_, Proc);
    }
    void SetText(const String& text) override
    {
        NativePeer::SetText(text);
        if (hwnd_)
            InvalidateRect(hwnd_, nullptr, FALSE);
    }
    void SetEnabled(bool enabled) override
    {
        NativePeer::SetEnabled(enabled);
        if (hwnd_)
            InvalidateRect(hwnd_, nullptr, FALSE);
    }

private:
    void Paint(HDC dc)
    {
        RECT client;
        GetClientRect(hwnd_, &client);
        FillRect(dc, &client, BrushOf(Background()));
        HGDIOBJ oldFont = SelectObject(dc, FontOf(font_));
        TEXTMETRICW metrics;
        GetTextMetricsW(dc, &metrics);
        RECT frame = client;
        frame.top = metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        const String caption = TextOf(hwnd_);
        if (!caption.IsEmpty()) {
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, Background());
            SetTextColor(dc, IsWindowEnabled(hwnd_) ? ColorRefOf(font_.color)
                                                    : GetSysColor(COLOR_GRAYTEXT));
            const TRect r = generic::CaptionRect(client.right, metrics.tmHeight, Scale(8));
            RECT text{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
            DrawTextW(dc, Wide(caption), int(caption.Length()), &text,
                      DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
        PaintShapes(*this, dc);
    }

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = dynamic_cast<GroupBoxPeer*>(PeerOfWindow(hwnd));
        if (self == nullptr)
            return CallOriginal(hwnd, message, wParam, lParam);
        LRESULT result = 0;
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            Guarded([&] { self->Paint(dc); });
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_NCHITTEST:
            // The class makes a group transparent to the mouse; what it holds
            // must still be reached through it.
            return HTCLIENT;
        case WM_GETOBJECT:
            // The system's object answers; what it finds inside is there.
            MakeAccessibleWindows();
            break;
        default:
            if (ChildMessage(message, wParam, lParam, result))
                return result;
        }
        return CallOriginal(hwnd, message, wParam, lParam);
    }
};

} // namespace

namespace {
RECT RectOf(const TRect& r)
{
    return {r.Left, r.Top, r.Left + r.Width, r.Top + r.Height};
}
} // namespace

// A shape: no window, painted by its container over what is beneath it, in
// creation order, so that each indicator covers its shadow. One that shows a
// state (it has an accessible name) has a window for a screen reader too,
// from the reader's first question on.
class ShapePeer : public ControlPeer
{
public:
    ShapePeer(TShape& shape, const ComponentDescription& c, WindowPeer* container)
        : shape_(shape), container_(container), bounds_(c.bounds), accessibleName_(c.accessibleName)
    {
        // Joins its container last: a window that could not be made leaves
        // it as it was.
        if (!accessibleName_.IsEmpty())
            Unasked().push_back(this);
        container_->shapes.push_back(this);
    }
    ~ShapePeer() override
    {
        auto& list = container_->shapes;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        auto& unasked = Unasked();
        unasked.erase(std::remove(unasked.begin(), unasked.end(), this), unasked.end());
        Invalidate();
        if (accessible_) {
            KeptOf()[accessible_].shape = nullptr;
            Forget(accessible_);
            if (IsWindow(accessible_))
                DestroyWindow(accessible_);
        }
    }
    void SetEnabled(bool) override {}
    void Invalidate() override
    {
        if (HWND hwnd = container_->Window()) {
            const RECT r = Rect();
            InvalidateRect(hwnd, &r, FALSE);
        }
        if (accessible_)
            InvalidateRect(accessible_, nullptr, FALSE);
    }
    void Announce(bool checked, bool description) override
    {
        if (accessible_ && checked) {
            // As a check box is told its state; it answers from the shape.
            SendMessageW(accessible_, BM_SETCHECK, Lit() ? BST_CHECKED : BST_UNCHECKED, 0);
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, accessible_, OBJID_CLIENT, CHILDID_SELF);
        }
        if (accessible_ && description)
            NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, accessible_, OBJID_CLIENT, CHILDID_SELF);
    }

    /// Makes the windows of the shapes that wait for a screen reader's
    /// question, in the order the shapes were made.
    static void MakeAskedFor()
    {
        // Taken one at a time: a window that could not be made leaves the
        // rest waiting for the next question.
        auto& unasked = Unasked();
        while (!unasked.empty()) {
            unasked.front()->MakeAccessible();
            unasked.erase(unasked.begin());
        }
    }

    RECT Rect() const { return RectOf(ScaleBounds(bounds_, Dpi())); }
    HWND Parent() const { return container_->Window(); }
    HWND AccessibleWindow() const { return accessible_; }

    RECT Figure() const { return RectOf(FigureRect(shape_.Shape(), ScaleBounds(bounds_, Dpi()))); }

    // Outlined by the black pen a pixel wide at 96 dpi.
    void Paint(HDC dc) const
    {
        const RECT r = Figure();
        HGDIOBJ oldPen = SelectObject(dc, OutlinePen());
        HGDIOBJ oldBrush = SelectObject(dc, BrushOf(ColorRefOf(shape_.BrushColor())));
        if (shape_.Shape() == TShapeType::stCircle)
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
        else
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
    }

    void Layout()
    {
        if (accessible_ == nullptr)
            return;
        const RECT r = Figure();
        SetWindowPos(accessible_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    // A read-only check box over the figure, named as described, checked
    // while the colour shown means lit, described by the colour's word. It
    // takes no input (disabled, in no tab order). It looks as if it were not
    // there: it paints what its container paints beneath it (the figure,
    // its shadow, the background), and answers for its check from the
    // shape, since the button class would draw a box each time it is set.
    void MakeAccessible()
    {
        const RECT r = Figure();
        accessible_ = CreateWindowExW(
            WS_EX_NOPARENTNOTIFY, L"BUTTON", Wide(accessibleName_),
            WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_CHECKBOX, r.left, r.top, r.right - r.left,
            r.bottom - r.top, container_->Window(), reinterpret_cast<HMENU>(INT_PTR(NextId())),
            GetModuleHandleW(nullptr), nullptr);
        if (accessible_ == nullptr)
            throw std::runtime_error("the window of a control could not be made");
        KeptOf()[accessible_].shape = this;
        Subclass(accessible_, AccessibleProc);
    }

    // What the container paints where the window is.
    void PaintBeneath(HDC dc) const
    {
        HWND parent = container_->Window();
        RECT r;
        GetClientRect(accessible_, &r);
        MapWindowPoints(accessible_, parent, reinterpret_cast<POINT*>(&r), 2);
        POINT origin;
        SetViewportOrgEx(dc, -r.left, -r.top, &origin);
        FillRect(dc, &r, BrushOf(container_->Background()));
        // Only the figures that reach into it (its own and its shadow): each
        // of the 16 windows painting all 32 was most of the start-up's
        // drawing under Wine, for pixels the clip throws away.
        for (const ShapePeer* shape : container_->shapes) {
            RECT overlap;
            const RECT figure = shape->Rect();
            if (IntersectRect(&overlap, &figure, &r))
                shape->Paint(dc);
        }
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    }

    bool Lit() const
    {
        const ColorMeaning* meaning = shape_.Meaning();
        return meaning && meaning->lit;
    }

    static ShapePeer* ShapeOfWindow(HWND hwnd)
    {
        const Kept* kept = Find(hwnd);
        return kept ? kept->shape : nullptr;
    }

    static String DescriptionOf(HWND hwnd)
    {
        const ShapePeer* self = ShapeOfWindow(hwnd);
        const ColorMeaning* meaning = self ? self->shape_.Meaning() : nullptr;
        return meaning ? meaning->word : String();
    }

    static LRESULT CALLBACK AccessibleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        ShapePeer* self = ShapeOfWindow(hwnd);
        if (self == nullptr)
            return CallOriginal(hwnd, message, wParam, lParam);
        LRESULT result = 0;
        switch (message) {
        case WM_GETOBJECT:
            if (AnswerReadOnlyCheckBox(hwnd, wParam, lParam, &DescriptionOf, result))
                return result;
            break;
        case BM_GETCHECK:
            return self->Lit() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            Guarded([&] { self->PaintBeneath(dc); });
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_PRINTCLIENT:
            Guarded([&] { self->PaintBeneath(reinterpret_cast<HDC>(wParam)); });
            return 0;
        case WM_UPDATEUISTATE:
            // Focus cues: it never has the focus, and the class would draw.
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        return CallOriginal(hwnd, message, wParam, lParam);
    }

    // The shapes whose window waits for a screen reader's first question:
    // nobody may ever ask, and sixteen windows are a good part of what the
    // start-up makes and paints.
    static std::vector<ShapePeer*>& Unasked()
    {
        static std::vector<ShapePeer*> unasked;
        return unasked;
    }

    TShape& shape_;
    WindowPeer* container_;
    TRect bounds_;
    String accessibleName_;
    HWND accessible_ = nullptr;
};

HPEN OutlinePen()
{
    return PenOf(RGB(0, 0, 0), OutlineWidth(Dpi()));
}

void MakeAccessibleWindows()
{
    Guarded([] { ShapePeer::MakeAskedFor(); });
}

void PaintShapes(WindowPeer& container, HDC dc)
{
    for (const ShapePeer* shape : container.shapes)
        shape->Paint(dc);
}

void LayoutShapes(WindowPeer& container)
{
    for (ShapePeer* shape : container.shapes)
        shape->Layout();
}

bool ChildMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        if (WindowPeer* peer = PeerOfWindow(reinterpret_cast<HWND>(lParam))) {
            Guarded([&] { peer->Command(HIWORD(wParam)); });
            result = 0;
            return true;
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        // A combo box's field and list speak for the combo box.
        HWND control = reinterpret_cast<HWND>(lParam);
        WindowPeer* peer = PeerOfWindow(control);
        if (peer == nullptr)
            if (const Kept* kept = Find(control))
                peer = kept->speaksFor;
        if (peer == nullptr)
            peer = PeerOfWindow(GetParent(control));
        if (peer == nullptr)
            return false;
        HBRUSH brush = nullptr;
        Guarded([&] { brush = peer->ColorFor(reinterpret_cast<HDC>(wParam)); });
        result = reinterpret_cast<LRESULT>(brush);
        return brush != nullptr;
    }
    default:
        return false;
    }
}

bool ButtonKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)
        return false;
    if ((msg.wParam != VK_RETURN && msg.wParam != VK_SPACE) || GetKeyState(VK_SHIFT) < 0 ||
        GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    auto* peer = dynamic_cast<ButtonPeer*>(PeerOfWindow(msg.hwnd));
    // An up counts on a button disabled meanwhile: the key is up again.
    if (peer == nullptr || (msg.message == WM_KEYDOWN && !IsWindowEnabled(msg.hwnd)))
        return false;
    const TButtonKey key = msg.wParam == VK_RETURN ? TButtonKey::Return : TButtonKey::Space;
    Guarded([&] {
        if (msg.message == WM_KEYDOWN)
            peer->Button().DoKeyDown(key);
        else
            peer->Button().DoKeyUp(key);
    });
    return true;
}

HWND WindowOf(const TControl* control)
{
    const auto* peer = control ? dynamic_cast<const WindowPeer*>(control->Peer()) : nullptr;
    return peer ? peer->Window() : nullptr;
}

RECT ShapeRect(const TShape* shape)
{
    const auto* peer = shape ? dynamic_cast<const ShapePeer*>(shape->Peer()) : nullptr;
    return peer ? peer->Rect() : RECT{};
}

HWND ShapeParent(const TShape* shape)
{
    const auto* peer = shape ? dynamic_cast<const ShapePeer*>(shape->Peer()) : nullptr;
    return peer ? peer->Parent() : nullptr;
}

HWND AccessibleWindowOf(const TShape* shape)
{
    const auto* peer = shape ? dynamic_cast<const ShapePeer*>(shape->Peer()) : nullptr;
    return peer ? peer->AccessibleWindow() : nullptr;
}

} // namespace vcl::win32

namespace vcl::port {

std::unique_ptr<ControlPeer> CreateControl(TControl& control, const ComponentDescription& c,
                                           TControl& parent)
{
    auto* container = dynamic_cast<win32::WindowPeer*>(parent.Peer());
    if (container == nullptr || container->Window() == nullptr)
        throw std::logic_error("a control on a parent with no window");
    using namespace win32;
    switch (c.cls) {
    case ComponentClass::Button:
        return std::make_unique<ButtonPeer>(*As<TButton>(&control), c, container);
    case ComponentClass::GroupBox:
        return std::make_unique<GroupBoxPeer>(control, c, container);
    case ComponentClass::Label:
        return std::make_unique<LabelPeer>(control, c, container);
    case ComponentClass::CheckBox:
        return std::make_unique<CheckBoxPeer>(*As<TCheckBox>(&control), c, container);
    case ComponentClass::Edit:
        return std::make_unique<EditPeer>(control, c, container);
    case ComponentClass::ComboBox:
        return std::make_unique<ComboBoxPeer>(*As<TComboBox>(&control), c, container);
    case ComponentClass::Shape:
        return std::make_unique<ShapePeer>(*As<TShape>(&control), c, container);
    case ComponentClass::Timer:
        break;
    }
    throw std::logic_error("no window for this component class");
}

} // namespace vcl::port
