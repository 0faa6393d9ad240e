// A fresh panel per test against the recording fake driver, reset before and
// after each test.
#pragma once

#include "fake/FakeQEL.h"
#include "support/FormFixture.h"

class PanelTest : public FormFixture
{
protected:
    void SetUp() override
    {
        fake::Reset();
        FormFixture::SetUp();
    }

    void TearDown() override
    {
        FormFixture::TearDown();
        fake::Reset();
    }

    static std::size_t Receives() { return fake::CallsTo(fake::Entry::ReceiveRABoard).size(); }
    static std::vector<fake::Call> Sends() { return fake::CallsTo(fake::Entry::SendSABoard); }

    /// Waits for a tick that starts after this call and checks that it read
    /// the inputs: whatever the test scripted before it is what that tick
    /// reads.
    bool NextTick()
    {
        const std::size_t before = Receives();
        return FormFixture::NextTick() && Receives() > before;
    }
};
