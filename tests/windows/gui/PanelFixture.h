// A fresh panel per test on the Win32 port, against the recording fake
// driver: shown on the test run's X server through Wine, operated with real
// input (SendInput: the pointer, the buttons, the keys), whose messages go
// through the same dispatch as the program's message loop.
#pragma once

#include "fake/FakeQEL.h"
#include "panel/Unit1.h"
#include "vcl/Dialogs.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"
#include "vcl/win32/Native.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

class PanelFixture : public ::testing::Test
{
public: // the tests' tables of operations reach in too
    void SetUp() override
    {
        fake::Reset();
        ResetPanelState();
        boxes.clear();
        vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) { boxes.push_back(box); });
    }
    void TearDown() override
    {
        delete form;
        form = nullptr;
        Form1 = nullptr;
        vcl::win32::SetMainWindow(nullptr);
        vcl::SetMessageBoxHook({});
        fake::Reset();
    }

    /// Creates the form as the program does (FormCreate runs) and shows it,
    /// active and with the focus on its first control, as the loop does.
    TForm1* Launch()
    {
        vcl::Application->CreateForm(Form1);
        form = Form1;
        HWND window = vcl::win32::WindowOf(form);
        vcl::win32::SetMainWindow(window);
        form->Show();
        SetForegroundWindow(window);
        SetActiveWindow(window);
        Settle();
        return form;
    }

    HWND Window() const { return vcl::win32::WindowOf(form); }
    static HWND W(const vcl::TControl* control) { return vcl::win32::WindowOf(control); }

    template <class T> T* Find(const char16_t* name) const
    {
        auto* found = vcl::As<T>(form->FindComponent(vcl::String(name)));
        EXPECT_NE(found, nullptr);
        return found;
    }
    vcl::TCheckBox* Box(int k) const
    {
        return vcl::As<vcl::TCheckBox>(form->FindComponent(u"CheckBox" + vcl::IntToStr(k)));
    }
    vcl::TShape* Indicator(int n) const
    {
        return vcl::As<vcl::TShape>(
            form->FindComponent(u"spIn" + vcl::IntToHex(std::uint32_t(n), 2)));
    }

    // --- Real input ---------------------------------------------------

    static void SendKey(WORD vk, bool up)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &input, sizeof input);
    }
    /// Presses and releases a key, with Shift held when asked.
    static void Press(WORD vk, bool shift = false)
    {
        if (shift)
            SendKey(VK_SHIFT, false);
        SendKey(vk, false);
        SendKey(vk, true);
        if (shift)
            SendKey(VK_SHIFT, true);
        Settle();
    }
    /// Types text key by key, as the operator does.
    static void Type(const std::string& text)
    {
        for (char c : text) {
            const SHORT key = VkKeyScanW(wchar_t(c));
            Press(WORD(key & 0xFF), (key & 0x100) != 0);
        }
    }
    /// A left click at a point of a window's client area.
    static void ClickAt(HWND hwnd, POINT at)
    {
        ClientToScreen(hwnd, &at);
        SetCursorPos(at.x, at.y);
        Settle();
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof input[0]);
        Settle();
    }
    /// A left click in the middle of a control's window.
    static void Click(const vcl::TControl* control)
    {
        RECT r;
        GetClientRect(W(control), &r);
        ClickAt(W(control), {r.right / 2, r.bottom / 2});
    }
    /// Clicks into the text of an edit or combo box, selects all of it
    /// (Home, Shift+End: the edit control has no Ctrl+A) and types `text`
    /// over it.
    static void TypeOver(const vcl::TControl* control, const std::string& text)
    {
        HWND field = W(control);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(field, &info) && info.hwndItem)
            field = info.hwndItem;
        RECT r;
        GetClientRect(field, &r);
        ClickAt(field, {r.right / 2, r.bottom / 2});
        Press(VK_HOME);
        Press(VK_END, true);
        if (text.empty())
            Press(VK_BACK);
        else
            Type(text);
    }

    /// Handles messages until nothing the test sent is left in the queue.
    static void Settle()
    {
        vcl::win32::ProcessMessagesUntil(
            [] { return GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE) == 0; }, 2000);
        vcl::win32::ProcessMessagesUntil({}, 20);
    }
    /// Handles messages until `done` holds, at most 5 s.
    template <class Pred> static bool WaitFor(Pred done)
    {
        return vcl::win32::ProcessMessagesUntil(done, 5000);
    }
    /// Waits for the next receive of the poll timer.
    static bool NextTick()
    {
        const std::size_t before = fake::CallsTo(fake::Entry::ReceiveRABoard).size();
        return WaitFor([&] { return fake::CallsTo(fake::Entry::ReceiveRABoard).size() > before; });
    }

    /// The window that has the focus, by its component's name.
    std::u16string Focused() const
    {
        HWND focus = GetFocus();
        for (vcl::TComponent* c : form->Components()) {
            auto* control = dynamic_cast<vcl::TControl*>(c);
            if (control == nullptr || W(control) == nullptr)
                continue;
            if (W(control) == focus || IsChild(W(control), focus))
                if (!dynamic_cast<vcl::TGroupBox*>(control))
                    return control->Name().Std();
        }
        return u"(none)";
    }

    static std::string Text(const vcl::TControl* control)
    {
        wchar_t text[256] = {};
        GetWindowTextW(W(control), text, 256);
        return vcl::String(reinterpret_cast<const char16_t*>(text)).ToUtf8();
    }

    TForm1* form = nullptr;
    std::vector<vcl::MessageBoxRequest> boxes;
};
