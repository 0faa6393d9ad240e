// The main of every test executable: one application object for the whole
// run, on Qt's offscreen platform unless another one is asked for.
#include "vcl/Forms.h"

#include <gtest/gtest.h>

namespace {
// Fails the test in which an exception got past a handler's guard into Qt's
// event dispatch.
class EscapedExceptionCheck : public ::testing::EmptyTestEventListener
{
    int before_ = 0;
    void OnTestStart(const ::testing::TestInfo&) override
    {
        before_ = vcl::Application->EscapedExceptions();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        EXPECT_EQ(vcl::Application->EscapedExceptions(), before_)
            << "an exception reached Qt's event loop";
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EscapedExceptionCheck);
    return RUN_ALL_TESTS();
}
