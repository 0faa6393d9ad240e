// A fresh panel per test, whichever driver library the test links: the panel
// state back to a new process's zeros, message boxes recorded instead of shown.
#pragma once

#include "panel/Unit1.h"
#include "support/Colours.h"
#include "vcl/Dialogs.h"
#include "vcl/Shape.h"
#include "vcl/SysUtils.h"

#include <QTest>
#include <gtest/gtest.h>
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
        delete form;
        Form1 = nullptr;
        vcl::SetMessageBoxHook({});
    }

    /// Creates the form as the program does (running FormCreate) and shows it.
    TForm1* Launch()
    {
        vcl::Application->CreateForm(Form1);
        form = Form1;
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        return form;
    }

    template <class T = QWidget> T* Find(const QString& name) const
    {
        auto* widget = form->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << "no " << name.toStdString();
        return widget;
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

    /// A left click in the middle of the widget, as the operator makes it.
    static void Click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    void Click(const QString& name) { Click(Find(name)); }

    /// Waits, processing events, until `done` holds (at most 5 s).
    template <class Pred> static bool WaitFor(Pred done) { return QTest::qWaitFor(done, 5000); }

    TForm1* form = nullptr;
    std::vector<vcl::MessageBoxRequest> boxes;
};
