// The reel window over a full meter: spins, stops on the rolled power-up, goes when it is applied.
#include <gtest/gtest.h>

#include "DeskScene.h"
#include "match/view/PowerUpReel.h"

namespace {

using tiltaro::Image;
using PowerUpReelWindow = tiltaro::match::PowerUpReel;
using tiltaro::testing::DeskScene;

TEST(PowerUpReel, StripPositionsAndIconsFollowTheRollerAndTheName) {
    // Both ends and one inner point of the roller's travel: y falls from 168 to -297, 465 units,
    // while the window's top falls from 0.75 to 0. A third of the way down, y = 168 - 155 = 13,
    // gives 0.75 * 310 / 465 = 0.5. The window keeps a height of 0.25 throughout.
    struct Case {
        float y;
        float top;
    } cases[] = {{168.0f, 0.75f}, {-297.0f + 1e-3f, 0.0f}, {168.0f - 465.0f / 3.0f, 0.5f}};
    for (const Case& c : cases) {
        Image strip;
        PowerUpReelWindow::showStripAt(strip, c.y);
        EXPECT_NEAR(strip.uvMin.y, c.top, 1e-3f) << c.y;
        EXPECT_NEAR(strip.uvMax.y - strip.uvMin.y, 0.25f, 1e-6f) << c.y;
    }
    EXPECT_EQ(PowerUpReelWindow::iconFor("DoubleShot"), "powerups/doubleshot");
    EXPECT_EQ(PowerUpReelWindow::iconFor("BotPenalty"), "powerups/penalty");
    EXPECT_EQ(PowerUpReelWindow::iconFor("BotFreezeKeeper"), "powerups/freeze");
}

TEST(PowerUpReel, SpinsThenShowsTheRolledPowerUpUntilItIsApplied) {
    DeskScene s;
    s.step();
    EXPECT_FALSE(s.shown("OwnPowerUpReelBox"));
    s.match().setMeter(tiltaro::match::Side::Own, 100.0f);
    s.step(2);
    ASSERT_TRUE(s.match().powerUpWaiting(tiltaro::match::Side::Own));
    EXPECT_TRUE(s.shown("OwnPowerUpReelBox"));
    EXPECT_TRUE(s.shown("OwnPowerUpReelFast"));
    EXPECT_FALSE(s.shown("OwnPowerUpReelResult"));
    EXPECT_FALSE(s.shown("OppoPowerUpReelBox")) << "the bot's meter is empty";

    s.stepSeconds(1.5f);
    ASSERT_TRUE(s.shown("OwnPowerUpReelResult"));
    EXPECT_FALSE(s.shown("OwnPowerUpReelFast"));
    EXPECT_FALSE(s.shown("OwnPowerUpReelSlow"));
    // The roll is random, so the expected icon is worked out from the name the manager reports and
    // the check holds for whichever power-up came up.
    EXPECT_EQ(s.app.find("OwnPowerUpReelResult")->getComponent<Image>()->sprite,
              PowerUpReelWindow::iconFor(s.manager().powerUpName(tiltaro::core::Side::Own)));

    // Emptying the meter stands in for the power-up being applied, which also empties it.
    s.match().setMeter(tiltaro::match::Side::Own, 0.0f);
    s.step(2);
    EXPECT_FALSE(s.shown("OwnPowerUpReelBox"));
}

}  // namespace
