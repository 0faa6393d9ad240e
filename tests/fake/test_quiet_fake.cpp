// The fake driver's quiet mode, which the benchmarks poll for minutes: it
// answers as scripted and shows every call to the observer, but keeps no log;
// and Reset() makes the next test's fake record again.
#include "driver/QEL.h"
#include "fake/FakeQEL.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(QuietFake, AnswersAndShowsEveryCallWithoutALog)
{
    fake::Reset();
    fake::Driver().quiet = true;
    fake::Driver().inputWord = 0x1234;
    std::vector<fake::Call> seen;
    fake::SetOnCall([&](const fake::Call& call) { seen.push_back(call); });

    std::uint16_t boards = 0, word = 0;
    EXPECT_EQ(QEL_DriverInit(&boards), 0);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(QEL_SendSABoard(0, 1, 2, 0x00FF), 0);
    EXPECT_EQ(QEL_ReceiveRABoard(0, 1, 9, &word), 0);
    EXPECT_EQ(word, 0x1234);
    EXPECT_EQ(QEL_DriverClose(), 0);

    EXPECT_EQ(seen, (std::vector<fake::Call>{fake::Init(), fake::Send(0, 1, 2, 0x00FF),
                                             fake::Receive(0, 1, 9), fake::Close()}));
    EXPECT_TRUE(fake::Calls().empty());

    fake::Reset();
    QEL_ReceiveRABoard(0, 0, 8, &word);
    EXPECT_EQ(fake::Calls(), std::vector{fake::Receive(0, 0, 8)});
    fake::Reset();
}

} // namespace
