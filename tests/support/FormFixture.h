// A fresh panel per test, whichever driver library the test links: the panel
// state back to a new process's zeros, message boxes recorded instead of shown.
#pragma once

#include "panel/Unit1.h"
#include "support/Colours.h"
#include "support/Messages.h"
#include "support/Operate.h"
#include "support/QtText.h"
#include "vcl/Dialogs.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"
#include "vcl/Timer.h"
#include "vcl/qt/Native.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <type_traits>
#include <vector>

class FormFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPanelState();
        vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) { boxes.push_back(box); });
    }

    void TearDown() override
    {
        ticks_.reset();
        delete form;
        Form1 = nullptr;
        vcl::SetMessageBoxHook({});
    }

    /// Creates the form as the program does (running FormCreate) and shows
    /// it. The window is active, so typed text completes as it does for the
    /// operator.
    TForm1* Launch()
    {
        vcl::Application->CreateForm(Form1);
        form = Form1;
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window()));
        // Without a window manager nothing else gives the window the focus.
        Window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(Window()));
        // Connected after the form's own handler: a tick counted here has
        // been handled.
        ticks_ = std::make_unique<QSignalSpy>(vcl::qt::TimerOf(form->Timer1), &QTimer::timeout);
        return form;
    }

    /// The form's window.
    QWidget* Window() const { return vcl::qt::WidgetOf(form); }
    /// A control's widget.
    static QWidget* W(const vcl::TControl* control) { return vcl::qt::WidgetOf(control); }

    /// The widget of that object name (of class T, a Qt class), or the
    /// control whose widget it is (T a class of the platform layer).
    template <class T = QWidget> T* Find(const QString& name) const
    {
        T* found = nullptr;
        if constexpr (std::is_base_of_v<QObject, T>) {
            found = Window()->findChild<T*>(name);
        } else {
            found = vcl::qt::ComponentAs<T>(Window()->findChild<QObject*>(name));
        }
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    /// Output box k (1 to 16), which drives bit k - 1.
    vcl::TCheckBox* Box(int k) const
    {
        return Find<vcl::TCheckBox>(u"CheckBox"_qs + vcl::IntToStr(k));
    }

    /// The word the output boxes show: bit k - 1 for each ticked box k.
    std::uint16_t Ticked() const
    {
        std::uint16_t word = 0;
        for (int k = 1; k <= 16; ++k) {
            if (Box(k)->Checked())
                word |= std::uint16_t(1u << (k - 1));
        }
        return word;
    }

    vcl::TShape* Indicator(int n) const
    {
        return Find<vcl::TShape>(u"spIn"_qs + vcl::IntToHex(std::uint32_t(n), 2));
    }

    /// The colours the 16 indicators show now.
    Colours Shown() const
    {
        Colours colours{};
        for (int n = 0; n < 16; ++n)
            colours[n] = Indicator(n)->BrushColor();
        return colours;
    }

    static void Click(QWidget* widget) { operate::Click(widget); }
    static void Click(const vcl::TControl* control) { operate::Click(W(control)); }
    void Click(const QString& name) { Click(Find(name)); }

    /// Types `text` over the whole text of the named edit or combo box, as
    /// the operator does, and checks that it is what the control shows.
    void Enter(const QString& name, const QString& text)
    {
        QWidget* widget = Find(name);
        operate::TypeOver(widget, text);
        EXPECT_EQ(operate::TextOf(widget), text) << name.toStdString();
    }

    /// Waits, processing events, until `done` holds (at most 5 s).
    template <class Pred> static bool WaitFor(Pred done) { return QTest::qWaitFor(done, 5000); }

    /// Waits for a tick of Timer1 that starts after this call; its handler
    /// has run when this returns true.
    bool NextTick()
    {
        const auto before = ticks_->count();
        return WaitFor([&] { return ticks_->count() > before; });
    }

    TForm1* form = nullptr;
    std::vector<vcl::MessageBoxRequest> boxes;

private:
    std::unique_ptr<QSignalSpy> ticks_;
};
