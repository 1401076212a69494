// The bot's side and the player's keeper on the real desk scene: wiring, physics and turn order.
#include <gtest/gtest.h>

#include "DeskScene.h"
#include "app/kit/DeskLayout.h"
#include "core/KeeperAim.h"

namespace {

using namespace tiltaro;
using tiltaro::testing::DeskScene;

TEST(BotTurnOnTheDesk, FlicksTowardThePlayersGoalAndHandsTheTurnBack) {
    DeskScene s;
    s.step();
    s.placeCoin({0.5f, 1.0f});  // where the player's shot came to rest
    s.match().endTurn();
    const double turnStart = s.app.time().time;
    ASSERT_TRUE(s.runUntil([&] { return s.body().velocity().length() > 1.0f; }, 3.5f));
    const double delay = s.app.time().time - turnStart;
    EXPECT_GE(delay, 1.5 - 1e-3);
    EXPECT_LE(delay, 2.8 + 3 * DeskScene::kFrame);
    EXPECT_LT(s.body().velocity().y, 0.0f) << "toward the player's goal";
    EXPECT_TRUE(botmatch::PlayerKeeper::Instance(s.app)->gameObject().activeInHierarchy());
    EXPECT_FALSE(botmatch::BotKeeper::Instance(s.app)->gameObject().activeInHierarchy());

    EXPECT_TRUE(s.runUntil([&] { return !s.botShoots(); }, 12.0f));
    EXPECT_FALSE(s.match().lastFlickMade());
    EXPECT_FALSE(s.bot().shotPrepared());
}

TEST(PlayerKeeperOnTheDesk, FollowsTheFingerWithinThirtyDegreesOfUp) {
    DeskScene s;
    s.step();
    s.match().endTurn();
    s.step();  // the keeper, hidden so far, wakes when the manager shows it
    auto* shown = botmatch::PlayerKeeper::Instance(s.app);
    ASSERT_NE(shown, nullptr);
    auto& keeper = *shown;
    s.app.input().pointerMove(s.screen({-2.0f, -3.0f}));
    s.stepSeconds(0.5f);
    EXPECT_NEAR(keeper.transform().rotation(), 30.0f, 1e-3f);
    s.app.input().pointerMove(s.screen({1.5f, 2.0f}));
    s.stepSeconds(0.5f);
    const float aimed =
        tiltaro::core::keeperAim(tiltaro::app::desk::kPlayerKeeperPivot.xy(), {1.5f, 2.0f});
    EXPECT_NEAR(aimed, -12.3f, 0.1f) << "a finger ahead on the right, inside the sector";
    EXPECT_NEAR(keeper.transform().rotation(), aimed, 0.05f);
}

// A league-0 keeper dives on about two flicks in three; every dive starts at the flick.
TEST(BotKeeperOnTheDesk, DivesOnThePlayersFlick) {
    int dives = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        DeskScene::Options o;
        o.seed = seed;
        DeskScene s(o);
        s.step();
        auto& keeper = *botmatch::BotKeeper::Instance(s.app);
        EXPECT_TRUE(keeper.plungeFinished());
        s.flick({0.0f, -3.0f}, {0.4f, -1.0f});
        if (keeper.plungeFinished()) continue;
        ++dives;
        s.stepSeconds(0.6f);
        EXPECT_TRUE(keeper.plungeFinished());
        const float offDown = wrapAngle(keeper.transform().rotation() - 180.0f);
        EXPECT_GE(std::abs(offDown), 10.0f) << "the dive turned the finger off straight down";
    }
    EXPECT_GE(dives, 4);
    EXPECT_LE(dives, 11);
}

}  // namespace
