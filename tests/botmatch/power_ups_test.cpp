// Power-up meters and each power-up for both sides, on the real scene.
#include <gtest/gtest.h>

#include "DeskScene.h"
#include "botmatch/PowerUpRollers.h"

namespace {

using tiltaro::Vec2;
using tiltaro::testing::DeskScene;

// The raw value may pass 100, while the slider and the full state treat anything from 100 up as
// full. Each case sets a start value, adds either 30 or a collectible, and looks at the meter
// after one step.
TEST(PowerUpMeter, AddsOnlyBelowFullAndShowsFullPastTheTop) {
    DeskScene s;
    s.step();
    auto& m = s.meters();
    struct Case {
        float start;
        bool collectible;
        float expected;
    };
    // 95 is still below full, so the whole 30 is added and gives 125. 100 and 110 are full already
    // and stay as they are. A collectible lifts 40 straight to 100, and 0 + 30 gives an ordinary
    // partly filled meter.
    for (Case c : {Case{95, false, 125}, Case{100, false, 100}, Case{40, true, 100},
                   Case{110, true, 110}, Case{0, false, 30}}) {
        m.ownPowerUpSliderValue = c.start;
        if (c.collectible)
            m.fillMyPowerupSlider();
        else
            m.increaseMyPowerUpSlider(30.0f);
        EXPECT_EQ(m.ownPowerUpSliderValue, c.expected) << c.start;
        s.step();
        const bool full = c.expected >= 100.0f;
        EXPECT_EQ(s.shot().powerUpActive, full) << c.start;
        // The slider is capped where the value is not: 125 reads as 1.0, 30 as 0.3.
        EXPECT_EQ(m.ownPowerUpSlider->normalized(), full ? 1.0f : c.expected / 100.0f);
        EXPECT_EQ(m.myGlow->activeSelf(), full) << "a full meter glows";
        // Empties the meter and steps once, so that the roll of a full case is cleared before the
        // next case starts.
        m.resetMyPowerUpSlider();
        s.step();
    }
}

TEST(PowerUpMeter, AFullMeterRollsOnePowerUpAndKeepsIt) {
    DeskScene s;
    s.step();
    s.meters().opponentPowerUpSliderValue = 100.0f;
    s.step();
    ASSERT_TRUE(s.shot().botPowerupActive);
    const std::string rolled = s.shot().botPowerupName;
    // The roll is left to chance, so any of the bot's three names is accepted.
    EXPECT_TRUE(rolled == "BotDoubleShot" || rolled == "BotPenalty" || rolled == "BotFreezeKeeper")
        << rolled;
    // The meter stays full meanwhile. A second roll could hit the same name by luck, so many steps
    // are run to bring a repeated roll to light.
    s.step(30);
    EXPECT_EQ(s.shot().botPowerupName, rolled);
}

// One power-up of one side. The name is both the forced roll and the test's suffix; check runs
// while the effect is active.
struct PowerUpCase {
    const char* name;
    bool bot;
    std::function<void(DeskScene&)> check;
};

class PowerUp : public ::testing::TestWithParam<PowerUpCase> {};

// The meter fills in the side's own turn or the other side's; the power-up takes effect 0.3 s into
// the side's next turn and lasts until that turn's end.
TEST_P(PowerUp, TakesEffectEarlyInTheNextTurnAndEndsWithIt) {
    const PowerUpCase& c = GetParam();
    DeskScene s;
    s.step();
    if (c.bot) {
        // The bot's meter fills during the player's turn, and the player's, in the other branch,
        // during the bot's. Either way the owner's turn starts afterwards, which is when the
        // power-up is due.
        s.meters().opponentPowerUpSliderValue = 100.0f;
        s.step();
        // Replaces the rolled name with the one under test. It has to come after the step that
        // rolls, because the roll would otherwise overwrite it; a full meter keeps its name from
        // then on.
        s.shot().botPowerupName = c.name;
        s.shot().EndTurn();  // the bot's turn begins
    } else {
        s.shot().EndTurn();
        s.bot().shotPrepared = true;
        s.step();
        s.meters().ownPowerUpSliderValue = 100.0f;
        s.step();
        s.shot().powerUpName = c.name;
        s.bot().EndTurn();  // the player's turn begins
    }
    s.step();
    EXPECT_EQ(c.bot ? s.shot().botPowerupThisTurn : s.shot().powerUpThisTurn, true);
    // The sound marks the start of the turn and comes before the effect itself.
    EXPECT_EQ(s.shot().PowerupSound->playCount(), 1);
    // The step above and these 0.25 s stay just short of 0.3 s; the next 0.1 s goes past it.
    s.stepSeconds(0.25f);
    EXPECT_FALSE(s.shown("DoubleShotText")) << "not before 0.3 s";
    s.stepSeconds(0.1f);
    ASSERT_TRUE(s.shown("DoubleShotText"));
    // The meter is spent at the moment the effect starts, not when the turn ends.
    EXPECT_EQ(c.bot ? s.meters().opponentPowerUpSliderValue : s.meters().ownPowerUpSliderValue,
              0.0f);
    c.check(s);
    // The active flag follows the meter only on the next step, so it is read after one.
    s.step();
    EXPECT_FALSE(c.bot ? s.shot().botPowerupActive : s.shot().powerUpActive)
        << "the emptied meter clears the roll";

    // Cancelling works at once, with no step in between. All effects are checked whichever one was
    // active, so a leftover from either side shows up.
    s.shot().CancelPowerUps();
    EXPECT_FALSE(s.shown("DoubleShotText"));
    EXPECT_FALSE(s.shown("ShotsLeft"));
    EXPECT_FALSE(s.shown("MyIce"));
    EXPECT_FALSE(s.shown("VexoIce"));
    // One is the normal number of shots.
    EXPECT_EQ(s.shot().doubleShot, 1);
    EXPECT_FALSE(tiltaro::botmatch::VexoKeeper::Instance(s.app)->frozen);
    // The player's keeper may not exist at this point, in which case there is nothing to thaw.
    if (auto* k = tiltaro::botmatch::keeperFaceMouseLocal::Instance(s.app)) {
        EXPECT_FALSE(k->frozen);
    }
    EXPECT_FALSE(s.shot().powerUpThisTurn);
    EXPECT_FALSE(s.shot().botPowerupThisTurn);
}

INSTANTIATE_TEST_SUITE_P(
    BothSides, PowerUp,
    ::testing::Values(
        PowerUpCase{"DoubleShot", false,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Double Shot!!");
                        EXPECT_EQ(s.shot().doubleShot, 2);
                        EXPECT_EQ(s.text("ShotsLeft"), "x2");
                    }},
        PowerUpCase{
            "FreezeKeeper", false,
            [](DeskScene& s) {
                EXPECT_EQ(s.text("DoubleShotText"), "Keeper Frozen!!");
                EXPECT_TRUE(tiltaro::botmatch::VexoKeeper::Instance(s.app)->frozen);
                EXPECT_TRUE(s.shown("VexoIce"));
                // The ice has its own sounds; the first must have played just once, not again on
                // each frame.
                EXPECT_EQ(
                    s.app.find("VexoIce")->getComponents<tiltaro::AudioSource>()[0]->playCount(),
                    1);
            }},
        PowerUpCase{"Penalty", false,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Counter Attack!!");
                        EXPECT_NEAR(s.coinAt().x, 0.0f, 1e-3f);
                        // The coin is put on the bot's half, where y is positive, and ballY has to
                        // agree with its new place.
                        EXPECT_NEAR(s.coinAt().y, 1.8f, 1e-3f);
                        EXPECT_EQ(s.shot().ballY, 1.8f);
                    }},
        PowerUpCase{"BotDoubleShot", true,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Double Shot!!");
                        // The bot counts its shots in its own field, although the banner and the
                        // badge are shared with the player.
                        EXPECT_EQ(s.bot().doubleShot, 2);
                        EXPECT_EQ(s.text("ShotsLeft"), "x2");
                    }},
        PowerUpCase{"BotFreezeKeeper", true,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Keeper Frozen!!");
                        EXPECT_TRUE(
                            tiltaro::botmatch::keeperFaceMouseLocal::Instance(s.app)->frozen);
                        EXPECT_TRUE(s.shown("MyIce"));
                    }},
        PowerUpCase{"BotPenalty", true,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Counter Attack!!");
                        EXPECT_NEAR(s.coinAt().y, -2.1f, 1e-3f);
                        // ballY is kept on the player's shot object even when the bot takes the
                        // penalty; -2.1 is on the player's half.
                        EXPECT_EQ(s.shot().ballY, -2.1f);
                    }}),
    [](const auto& info) { return info.param.name; });

// Here the effect ends through the game's own turn change instead of a direct call to cancel it.
TEST(PowerUp, APlayerTurnEndCancelsTheEffects) {
    DeskScene s;
    s.step();
    s.shot().EndTurn();
    s.bot().shotPrepared = true;
    s.step();
    s.meters().ownPowerUpSliderValue = 100.0f;
    s.step();
    s.shot().powerUpName = "FreezeKeeper";
    s.bot().EndTurn();
    // 0.4 s is past the 0.3 s delay, so the freeze is in force before the clock is left to run.
    s.stepSeconds(0.4f);
    ASSERT_TRUE(tiltaro::botmatch::VexoKeeper::Instance(s.app)->frozen);
    // The shot clock runs out: the player's turn ends and the keeper thaws.
    ASSERT_TRUE(s.runUntil([&] { return s.shot().inactive; }, 8.5f));
    EXPECT_FALSE(tiltaro::botmatch::VexoKeeper::Instance(s.app)->frozen);
    EXPECT_FALSE(s.shown("VexoIce"));
    EXPECT_FALSE(s.shown("DoubleShotText"));
}

// Effects are cancelled by the player's turn ending, not by every change of turn. When the clock
// ends the bot's turn, its freeze carries over into the player's turn and lasts until that one
// ends.
TEST(PowerUp, ABotTurnEndedByTheShotClockLeavesTheEffectsInPlace) {
    DeskScene s;
    s.step();
    s.meters().opponentPowerUpSliderValue = 100.0f;
    s.step();
    s.shot().botPowerupName = "BotFreezeKeeper";
    s.shot().EndTurn();
    s.stepSeconds(0.4f);
    auto* keeper = tiltaro::botmatch::keeperFaceMouseLocal::Instance(s.app);
    ASSERT_NE(keeper, nullptr);
    ASSERT_TRUE(keeper->frozen);
    // The bot never got its flick off before the clock ran out.
    s.bot().shotPrepared = true;
    // Leaves so little on the clock that it runs out within the next two steps.
    s.manager().ShotClockTimer = 0.01f;
    s.step(2);
    ASSERT_FALSE(s.shot().inactive) << "the player's turn began";
    EXPECT_TRUE(keeper->frozen);
    EXPECT_TRUE(s.shot().MyIce->activeSelf());
    EXPECT_TRUE(s.shown("DoubleShotText"));
    // The player's own turn end cancels it.
    s.shot().EndTurn();
    EXPECT_FALSE(keeper->frozen);
    EXPECT_FALSE(s.shot().MyIce->activeSelf());
}

// Runs the rollers on a bare app without the desk, so nothing but the ticks below moves them.
TEST(PowerUpReels, TheEndlessReelWrapsAndTheStoppingReelRests) {
    tiltaro::AppContext app;
    auto& endless =
        app.createObject("Reel").addComponent<tiltaro::botmatch::PowerUpRollerSlideDown>();
    auto& slow =
        app.createObject("SlowReel").addComponent<tiltaro::botmatch::PowerUpRollerSlideDownSlow>();
    auto& stop =
        app.createObject("StopReel").addComponent<tiltaro::botmatch::PowerUpRollerSlideDownStop>();
    // The x of 5 is there to show that the slide changes y alone.
    stop.transform().localPosition = {5, 100, 0};
    // A tick of zero length gets the components started without moving them.
    app.tick(0.0f);
    for (int i = 0; i < 17; ++i) app.tick(0.0175f);  // 0.2975 s: past -297
    // The fall passes -297 on the last tick and y goes back to exactly 168; the overshoot is
    // dropped, not carried over.
    EXPECT_FLOAT_EQ(endless.transform().localPosition.y, 168.0f);
    // 300 units a second for 0.2975 s is 89.25 units down, well short of wrapping.
    EXPECT_NEAR(slow.transform().localPosition.y, -300.0f * 0.2975f, 0.01f);
    EXPECT_EQ(stop.transform().localPosition.y, 100.0f) << "still until started";
    EXPECT_EQ(tiltaro::botmatch::PowerUpRollerSlideDownStop::Instance(app), &stop);
    stop.startTask(stop.SlideDown());
    // Two seconds are plenty: from 100 to -77 is 177 units, about 0.71 s at 250 a second.
    for (int i = 0; i < 120; ++i) app.tick(1.0f / 60.0f);
    EXPECT_LE(stop.transform().localPosition.y, -77.0f);
    // The reel rests on the first tick at or below -77, so it may overshoot by one tick's travel,
    // 250 / 60 or about 4.17 units, and no more.
    EXPECT_GT(stop.transform().localPosition.y, -77.0f - 250.0f / 60.0f - 0.01f);
    EXPECT_EQ(stop.transform().localPosition.x, 5.0f);
}

}  // namespace
