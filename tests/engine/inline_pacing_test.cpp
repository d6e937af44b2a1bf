#include "platform/engine/media/inline_pacing.h"

#include <gtest/gtest.h>

namespace {

using eng::InlinePacing;
using Turn = InlinePacing::Turn;

TEST(InlinePacing, APictureGoesWhenItFitsWhatIsLeftOrAloneWhenLarge) {
    constexpr double kBudget = InlinePacing::kBudgetMs, kAlone = InlinePacing::kAloneMostMs;
    struct Case {
        double cost, spent;
        bool tookAny;
        Turn turn;
    } cases[] = {
        {1, 0, false, Turn::Now},
        {1, kBudget - 1, true, Turn::Now},
        {1, kBudget - 0.5, true, Turn::NextFrame},
        {kBudget + 1, 0, false, Turn::Now},  // alone
        {kBudget + 1, 0.5, true, Turn::NextFrame},
        {kAlone, 0, false, Turn::Now},
        {kAlone + 0.1, 0, false, Turn::Never},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InlinePacing::turnOf(c.cost, c.spent, c.tookAny), c.turn) << c.cost << " " << c.spent;
}

// A page's clock without cross-origin isolation steps by 0.1 ms: a small
// picture that happens to read one step costs 9 ns a pixel, ten times the
// truth. The rate of all pictures together keeps a large one within reach.
TEST(InlinePacing, ACoarseClockOnSmallPicturesDoesNotPriceLargeOnesOut) {
    InlinePacing pacing;
    for (int i = 0; i < 40; ++i) pacing.learn(i % 4 == 0 ? 0.1 : 0.0, 11040);
    for (int i = 0; i < 10; ++i) pacing.learn(0.3, 178464);
    const double large = pacing.expectedMs(0.8, 785432);
    EXPECT_LT(large, InlinePacing::kBudgetMs);
    // A device that is slow on every picture is priced slow.
    InlinePacing slow;
    for (int i = 0; i < 20; ++i) slow.learn(2.0, 178464);
    EXPECT_GT(slow.expectedMs(0.8, 785432), InlinePacing::kBudgetMs);
}

}  // namespace
