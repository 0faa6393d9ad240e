// The real panel starting on the real stand-in libqel.so, as `diodemo` does on
// a machine without a board, for each way the stand-in can be set to open.
#include "driver/QEL.h"
#include "panel/Unit1.h"
#include "support/Messages.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"
#include "vcl/Dialogs.h"
#include "vcl/Timer.h"

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

struct StartCase
{
    const char* name;
    const char* boards;     // QEL_SIM_BOARDS, nullptr: unset
    const char* initStatus; // QEL_SIM_INIT_STATUS, nullptr: unset
    const char* total;      // what eTotal shows
    const char* message;    // the one box shown, or nullptr
    bool printsSetting;     // the stand-in complains on stderr
};

const StartCase kStarts[] = {
    {"Defaults", nullptr, nullptr, "1", nullptr, false},
    {"TwoBoards", "2", nullptr, "2", nullptr, false},
    {"InvalidBoardCount", "abc", nullptr, "0", "Device driver Open Error!!", true},
    {"FailingOpen", nullptr, "1", "0", "Device driver Open Error!!", false},
    {"NoBoard", "0", nullptr, "0", "Card Not Found!!", false},
};

class SimulatedStartupTest : public ::testing::TestWithParam<StartCase>
{
protected:
    void SetUp() override
    {
        QEL_DriverClose();
        ResetPanelState();
        vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) { boxes.push_back(box); });
        StderrCapture capture;
        vcl::Application->CreateForm(Form1);
        printed = capture.Text();
        form = Form1;
        ASSERT_NE(form, nullptr);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(vcl::qt::WidgetOf(form)));
    }

    void TearDown() override
    {
        delete form;
        Form1 = nullptr;
        vcl::SetMessageBoxHook({});
        QEL_DriverClose();
    }

    SavedVariable boardsSetting{"QEL_SIM_BOARDS", GetParam().boards};
    SavedVariable statusSetting{"QEL_SIM_INIT_STATUS", GetParam().initStatus};
    TForm1* form = nullptr;
    std::vector<vcl::MessageBoxRequest> boxes;
    std::string printed;
};

TEST_P(SimulatedStartupTest, ShowsWhatTheStandInReportsAndStillCloses)
{
    const StartCase& c = GetParam();
    std::vector<vcl::MessageBoxRequest> expected;
    if (c.message)
        expected.push_back(Notice(QString::fromLatin1(c.message)));
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(support::Q(form->eTotal->Text()), QString::fromLatin1(c.total));
    EXPECT_EQ(support::Q(form->Button1->Caption()), u"Active"_qs);
    const bool ready = c.message == nullptr;
    EXPECT_EQ(form->Button1->Enabled(), ready);
    if (c.printsSetting) {
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find("QEL_SIM_BOARDS"), std::string::npos) << printed;
    } else {
        EXPECT_EQ(printed, "");
    }

    // The panel keeps running: a ready one has the stand-in open behind it.
    std::uint16_t word = 0xA5A5;
    EXPECT_EQ(QEL_ReceiveRABoard(0, 0, 8, &word) == 0, ready);

    // Exit, with the mouse, closes the window and the stand-in with it.
    QWidget* exit = vcl::qt::WidgetOf(form->Button2);
    ASSERT_TRUE(exit->isEnabled());
    QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->Visible());
    EXPECT_NE(QEL_ReceiveRABoard(0, 0, 8, &word), 0) << "the stand-in is still open";
}

INSTANTIATE_TEST_SUITE_P(StandIn, SimulatedStartupTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
