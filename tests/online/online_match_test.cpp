#include <gtest/gtest.h>

#include "OnlinePhones.h"

namespace tiltaro::testing {
namespace {

TEST(OnlineMatch, TwoGuestsMeetAndPlay) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")}, {.seed = 2, .prefs = guestIn("random")}, 1.0f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 5.0f));
    EXPECT_FALSE(coinOf(p.a)->inactive);
    EXPECT_TRUE(coinOf(p.second())->inactive);
    p.autoPlay();
    ASSERT_TRUE(p.runUntil([&] { return managerOf(p.a)->finished() && managerOf(p.second())->finished(); }, 200.0f))
        << p.logs();
    EXPECT_EQ(managerOf(p.a)->myScore, managerOf(p.second())->oppoScore);
    EXPECT_EQ(managerOf(p.a)->oppoScore, managerOf(p.second())->myScore);
}

}  // namespace
}  // namespace tiltaro::testing
