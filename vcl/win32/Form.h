// The Win32 port's form window: see Form.cpp.
#pragma once

#include "vcl/win32/Peers.h"

#include <functional>
#include <map>
#include <vector>

namespace vcl::win32 {

class FormWindow : public FormPeer, public WindowPeer
{
public:
    explicit FormWindow(TForm& form);
    ~FormWindow() override;

    void SetEnabled(bool enabled) override;
    String Text() const override;
    void SetText(const String& text) override;
    void Load(const FormDescription& description) override;
    void SetTabOrder(const std::vector<TControl*>& chain) override;
    void SetFocusControl(TControl& label, TControl& control) override;
    void Show() override;
    bool Visible() const override;
    void Close() override;
    void Layout() override;

    bool Closed() const noexcept { return closed_; }
    /// Runs once the window has closed: the application ends its loop.
    std::function<void()> onClosed;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Closing();
    void Paint();
    void DpiChanged(int dpi, const RECT& suggested);
    static void RelayoutChildren(WindowPeer& container);
    /// A container's windows, top first, as the form has stacked them.
    std::vector<HWND>& Stack(HWND parent);
    /// Stacks `hwnd` just below `after` (null: at the top).
    void PlaceAfter(HWND hwnd, HWND after);

    TForm& form_;
    TRect frame_{};
    TSize clientSize_{};
    bool closed_ = false;
    std::map<HWND, std::vector<HWND>> stacks_;
};

} // namespace vcl::win32
