// The Win32 port's form window (vcl/Port.h): a top-level window in the
// form's colour that holds the controls, closes through TForm::DoClose, and
// follows the monitor's pixels per inch.
#include "vcl/win32/Form.h"

#include "vcl/Forms.h"
#include "vcl/win32/Native.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace vcl::win32 {

namespace {
// Creating a form registers the window class and makes a hidden window, which WM_NCCREATE ties to
// its FormWindow, so that Proc can find the object for later messages. Load copies the description
// in, and Layout turns its sizes into device pixels for the form and then its children. Proc
// offers each message to ChildMessage first, which passes notifications and colour requests to the
// controls' peers, and handles erasing, painting, closing and resolution changes itself. Closing
// only hides the window; the destructor destroys it.
const wchar_t kClassName[] = L"diodemo.Form";

void RegisterClassOnce()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = FormWindow::Proc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon (app/diodemo.rc), with its own small size for the
    // title bar rather than the large one shrunk.
    cls.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    cls.hIconSm = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                                IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                GetSystemMetrics(SM_CYSMICON), 0));
    if (cls.hIcon == nullptr)
        cls.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    cls.lpszClassName = kClassName;
    if (RegisterClassExW(&cls) == 0)
        throw std::runtime_error("the form's window class could not be registered");
    registered = true;
}

// Layout passes the same two constants to AdjustWindowRectEx, so the computed border matches the
// real window. WS_CLIPCHILDREN keeps the form's own painting off its controls.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
} // namespace

FormWindow::FormWindow(TForm& form) : form_(form)
{
    RegisterClassOnce();
    // Proc stores the handle through Attach during this call, so the local one serves only to
    // detect failure.
    HWND hwnd = CreateWindowExW(kExStyle, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                GetModuleHandleW(nullptr), this);
    if (hwnd == nullptr)
        throw std::runtime_error("the form's window could not be made");
}

FormWindow::~FormWindow()
{
    if (hwnd_ && IsWindow(hwnd_)) {
        // DestroyWindow still sends messages to Proc; with the pointer cleared they go to
        // DefWindowProcW instead of an object being destroyed.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

String FormWindow::Text() const
{
    return TextOf(hwnd_);
}

void FormWindow::SetText(const String& text)
{
    if (hwnd_)
        SetWindowTextW(hwnd_, Wide(text));
}

void FormWindow::Load(const FormDescription& d)
{
    font_ = d.font;
    color_ = ColorRefOf(d.color);
    // Background() stops here for controls that have no colour of their own.
    hasColor_ = true;
    frame_ = d.frame;
    clientSize_ = d.clientSize;
    SetWindowTextW(hwnd_, Wide(d.caption));
    Layout();
}

void FormWindow::Layout()
{
    RECT r{0, 0, Scale(clientSize_.Width), Scale(clientSize_.Height)};
    // Grows the client rectangle outwards, so left and top turn negative: with 8 pixel side
    // borders, a 400 pixel client runs from -8 to 408, and the window is 416 wide.
    AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    SetWindowPos(hwnd_, nullptr, frame_.Left, frame_.Top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RelayoutChildren(*this);
}

void FormWindow::RelayoutChildren(WindowPeer& container)
{
    for (WindowPeer* child : container.children) {
        child->Layout();
        RelayoutChildren(*child);
    }
}

std::vector<HWND>& FormWindow::Stack(HWND parent)
{
    // Each container's windows are stacked in the order they were made, each
    // at the bottom, as its peer lists them, and moved only here: kept so
    // that no reordering asks the window system where a window is (under
    // Wine each question is a call into its server).
    auto [at, added] = stacks_.try_emplace(parent);
    if (added) {
        if (WindowPeer* peer = PeerOfWindow(parent)) {
            for (WindowPeer* child : peer->children) {
                if (child->Window())
                    at->second.push_back(child->Window());
            }
        }
    }
    return at->second;
}

void FormWindow::PlaceAfter(HWND hwnd, HWND after)
{
    SetWindowPos(hwnd, after ? after : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    auto& stack = Stack(GetParent(hwnd));
    stack.erase(std::remove(stack.begin(), stack.end(), hwnd), stack.end());
    const auto above = std::find(stack.begin(), stack.end(), after);
    stack.insert(above == stack.end() ? stack.begin() : above + 1, hwnd);
}

void FormWindow::SetTabOrder(const std::vector<TControl*>& chain)
{
    // The dialog manager moves the focus through each parent's windows in
    // their z order, entering groups (WS_EX_CONTROLPARENT): so each
    // parent's windows of the chain are stacked in the chain's order, groups
    // included. Those already in place (created in that order, as is usual)
    // stay where they are.
    std::set<HWND> inChain;
    for (TControl* control : chain) {
        if (HWND hwnd = WindowOf(control))
            inChain.insert(hwnd);
    }
    std::map<HWND, HWND> last; // parent -> its window of the chain placed last
    for (TControl* control : chain) {
        HWND hwnd = WindowOf(control);
        if (hwnd == nullptr)
            continue;
        const HWND parent = GetParent(hwnd);
        HWND& previous = last[parent];
        // The window of the chain stacked just above it.
        const auto& stack = Stack(parent);
        HWND before = nullptr;
        for (auto at = std::find(stack.begin(), stack.end(), hwnd); at != stack.begin();) {
            if (inChain.count(*--at) != 0) {
                before = *at;
                break;
            }
        }
        if (before != previous)
            PlaceAfter(hwnd, previous);
        previous = hwnd;
    }
}

void FormWindow::SetFocusControl(TControl& label, TControl& control)
{
    // A screen reader names a control by the static text just before it.
    HWND text = WindowOf(&label);
    HWND target = WindowOf(&control);
    if (text == nullptr || target == nullptr)
        throw std::logic_error("a focus control for no label");
    const auto& stack = Stack(GetParent(target));
    const auto at = std::find(stack.begin(), stack.end(), target);
    HWND before = at == stack.end() || at == stack.begin() ? nullptr : *(at - 1);
    if (before == text)
        return;
    PlaceAfter(text, before);
}

void FormWindow::Show()
{
    if (hwnd_ == nullptr)
        return;
    ShowWindow(hwnd_, SW_SHOW);
    UpdateWindow(hwnd_);
    // The first control in the tab order has the focus, as in a dialog.
    if (GetFocus() == nullptr || !IsChild(hwnd_, GetFocus())) {
        // Focus already inside the form is left alone.
        if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE))
            SetFocus(first);
    }
}

bool FormWindow::Visible() const
{
    return hwnd_ && IsWindowVisible(hwnd_);
}

void FormWindow::Close()
{
    // Sent, not posted, so Closing has run by the time this returns, and the form may have
    // refused.
    if (hwnd_)
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void FormWindow::SetEnabled(bool enabled)
{
    if (hwnd_)
        EnableWindow(hwnd_, enabled);
}

void FormWindow::Closing()
{
    // Stays false unless DoClose returns true, so an exception there does not count as consent.
    bool may = false;
    Guarded([&] { may = form_.DoClose(); });
    if (!may)
        return;
    ShowWindow(hwnd_, SW_HIDE);
    // Set before the callback, so that onClosed already sees Closed() as true.
    closed_ = true;
    if (onClosed)
        onClosed();
}

void FormWindow::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    PaintShapes(*this, dc);
    EndPaint(hwnd_, &paint);
}

void FormWindow::DpiChanged(int dpi, const RECT& suggested)
{
    // Comes first because the children's layout below scales to the new resolution.
    SetDpi(dpi);
    // Kept so that a later Layout does not move the window back.
    frame_.Left = suggested.left;
    frame_.Top = suggested.top;
    RelayoutChildren(*this);
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Every window has its font for the new resolution: the old ones go.
    DropOtherResolutions();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT CALLBACK FormWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->Attach(hwnd);
    }
    auto* self = static_cast<FormWindow*>(PeerOfWindow(hwnd));
    if (self == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (ChildMessage(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, BrushOf(self->Background()));
        return 1;
    }
    case WM_PAINT:
        Guarded([&] { self->Paint(); });
        return 0;
    case WM_CLOSE:
        Guarded([&] { self->Closing(); });
        return 0;
    case WM_GETOBJECT:
        MakeAccessibleWindows();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DPICHANGED:
        Guarded([&] { self->DpiChanged(HIWORD(wParam), *reinterpret_cast<RECT*>(lParam)); });
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace vcl::win32

namespace vcl::port {

std::unique_ptr<FormPeer> CreateForm(TForm& form)
{
    return std::make_unique<win32::FormWindow>(form);
}

} // namespace vcl::port
