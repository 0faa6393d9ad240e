// A long run of random clicks on the 16 output boxes while the panel polls:
// however the changes come, each send carries the whole image and the last
// one is what the boxes show.
#include "support/PanelTest.h"
#include "vcl/Graphics.h"

#include <QCoreApplication>
#include <array>
#include <random>

using fake::Entry;

namespace {

constexpr int kClicks = 10000;
constexpr int kClicksPerCheckedTick = 1000;

class RandomClicksTest : public PanelTest
{
protected:
    /// The word the indicators show, 1 for each red one.
    std::uint16_t Lit() const
    {
        std::uint16_t word = 0;
        for (int n = 0; n < 16; ++n) {
            if (Indicator(n)->BrushColor() == vcl::clRed)
                word |= std::uint16_t(1u << n);
        }
        return word;
    }
};

TEST_F(RandomClicksTest, EverySendCarriesTheWholeImageAndTheLastIsWhatTheBoxesShow)
{
    Launch();
    // Wired as a loopback plug would be: the inputs read what was last sent.
    fake::SetOnCall([](const fake::Call& call) {
        if (call.entry == Entry::SendSABoard)
            fake::Driver().inputWord = call.data;
    });
    Click(u"Button1"_qs);
    ASSERT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);

    std::mt19937 random(20240611u);
    std::uint16_t image = 0;
    std::vector<fake::Call> expected{fake::Send(0, 0, 0, 0), fake::Send(0, 0, 0, 0)};
    for (int i = 1; i <= kClicks; ++i) {
        const int bit = int(random() % 16);
        Click(Box(bit + 1));
        image ^= std::uint16_t(1u << bit);
        expected.push_back(fake::Send(0, 0, 0, image));
        if (i % kClicksPerCheckedTick == 0) {
            ASSERT_TRUE(NextTick()) << "after click " << i;
            ASSERT_EQ(Lit(), image) << "after click " << i;
        } else {
            // Whatever is due meanwhile - ticks, repaints - runs between clicks.
            QCoreApplication::processEvents();
        }
    }

    const std::vector<fake::Call> sends = fake::CallsTo(Entry::SendSABoard);
    ASSERT_EQ(sends.size(), expected.size());
    for (std::size_t i = 0; i < sends.size(); ++i)
        ASSERT_EQ(sends[i], expected[i]) << "send " << i;
    EXPECT_EQ(sends.back().data, Ticked());
    EXPECT_EQ(Ticked(), image);

    // Everything else in the log is a tick's receive, at least one per check.
    const std::vector<fake::Call> receives = fake::CallsTo(Entry::ReceiveRABoard);
    EXPECT_GE(receives.size(), std::size_t(kClicks / kClicksPerCheckedTick));
    EXPECT_EQ(fake::Calls().size(), 1 + sends.size() + receives.size());
    for (const fake::Call& call : receives)
        ASSERT_EQ(call, fake::Receive(0, 0, 8));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
