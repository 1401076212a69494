// The bot's side and the player's keeper on the real desk scene: wiring, physics and turn order.
#include <gtest/gtest.h>

#include "DeskScene.h"
#include "app/kit/DeskLayout.h"
#include "core/KeeperAim.h"

namespace {

using namespace tiltaro;
using tiltaro::testing::DeskScene;

// Checks on the full desk scene that the turn goes to the bot and comes back, and that both
// keepers move as they should. The tests hand over the turn or flick the coin, then step the scene
// and read velocities, rotations and flags. The two keepers alternate: during the bot's turn the
// player's is shown and the bot's is hidden.
TEST(BotTurnOnTheDesk, FlicksTowardThePlayersGoalAndHandsTheTurnBack) {
    DeskScene s;
    s.step();
    s.placeCoin({0.5f, 1.0f});  // where the player's shot came to rest
    s.shot().EndTurn();
    const double turnStart = s.app.time().time;
    ASSERT_TRUE(s.runUntil([&] { return s.body().velocity().length() > 1.0f; }, 3.5f));
    const double delay = s.app.time().time - turnStart;
    EXPECT_GE(delay, 1.5 - 1e-3);
    // The bot waits 1.5 to 2.8 seconds; three frames are added because the flick is only noticed
    // after a tick.
    EXPECT_LE(delay, 2.8 + 3 * DeskScene::kFrame);
    EXPECT_LT(s.body().velocity().y, 0.0f) << "toward the player's goal";
    EXPECT_TRUE(botmatch::keeperFaceMouseLocal::Instance(s.app)->gameObject().activeInHierarchy());
    EXPECT_FALSE(botmatch::VexoKeeper::Instance(s.app)->gameObject().activeInHierarchy());

    EXPECT_TRUE(s.runUntil([&] { return !s.shot().inactive; }, 12.0f));
    EXPECT_FALSE(s.bot().shotMade);
    // Left set, this flag would hold back the bot's next flick; the coin tests set it for that
    // very purpose.
    EXPECT_FALSE(s.bot().shotPrepared);
}

TEST(PlayerKeeperOnTheDesk, FollowsTheFingerWithinThirtyDegreesOfUp) {
    DeskScene s;
    s.step();
    s.shot().EndTurn();
    s.step();  // the keeper, hidden so far, wakes when the manager shows it
    auto* shown = botmatch::keeperFaceMouseLocal::Instance(s.app);
    ASSERT_NE(shown, nullptr);
    auto& keeper = *shown;
    s.app.input().pointerMove(s.screen({-2.0f, -3.0f}));
    s.stepSeconds(0.5f);
    // The finger is so far to the left that the aim stops at the limit of the sector.
    EXPECT_NEAR(keeper.transform().rotation(), 30.0f, 1e-3f);
    s.app.input().pointerMove(s.screen({1.5f, 2.0f}));
    s.stepSeconds(0.5f);
    const float aimed =
        tiltaro::core::keeperAim(tiltaro::app::desk::kPlayerKeeperPivot.xy(), {1.5f, 2.0f});
    EXPECT_NEAR(aimed, -12.3f, 0.1f) << "a finger ahead on the right, inside the sector";
    EXPECT_NEAR(keeper.transform().rotation(), aimed, 0.05f);
}

TEST(BotKeeperOnTheDesk, DivesOnThePlayersFlick) {
    DeskScene s;
    s.step();
    auto& keeper = *botmatch::VexoKeeper::Instance(s.app);
    // Takes chance out of the dive.
    keeper.PlungeProbability = 100.0f;
    s.flick({0.0f, -3.0f}, {0.4f, -1.0f});
    EXPECT_FALSE(keeper.plungeFinished);
    s.stepSeconds(0.6f);
    EXPECT_TRUE(keeper.plungeFinished);
    // Straight down is 180, so a rotation of 190 gives 10, the least turn accepted.
    const float offDown = wrapAngle(keeper.transform().rotation() - 180.0f);
    EXPECT_GE(std::abs(offDown), 10.0f) << "the dive turned the finger off straight down";
}

}  // namespace
