// What every test executable's main does once the platform is chosen: one
// application object for the whole run, and a check that no exception got
// past a handler's guard.
#pragma once

#include "vcl/Forms.h"

#include <gtest/gtest.h>

namespace support {

// Fails the test in which an exception got past a handler's guard into Qt's
// event dispatch (the toolkit's, in the Windows build).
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

inline int RunAllTests(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vcl::TApplication application(argc, argv);
    vcl::Application->Initialize();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EscapedExceptionCheck);
    return RUN_ALL_TESTS();
}

} // namespace support
