// Power-up meters and each power-up for both sides, on the real scene.
#include <gtest/gtest.h>

#include "DeskScene.h"
#include "match/view/ReelStrip.h"
#include "platform/ui/Widgets.h"

namespace {

using tiltaro::Vec2;
using tiltaro::match::PowerUp;
using tiltaro::match::Side;
using tiltaro::testing::DeskScene;

// Finds a source by its clip among the several on MatchSounds, or gives null if none carries it.
// The caller uses the result at once, so it must ask for a clip that the scene has.
tiltaro::AudioSource* soundOf(DeskScene& s, const char* clip) {
    for (auto* a : s.object("MatchSounds")->getComponents<tiltaro::AudioSource>())
        if (a->clip == clip) return a;
    return nullptr;
}

// The bars show the meters; a full one glows and has its power-up rolled.
TEST(PowerUpMeter, TheBarsShowTheMetersAndAFullOneGlows) {
    DeskScene s;
    s.step();
    auto* bar = s.object("OwnPowerUpSlider")->getComponent<tiltaro::Slider>();
    // 99 and 100 sit on either side of the threshold. 125 shows that an overfull meter counts as
    // full while the bar stays at 1 instead of going to 1.25.
    for (float value : {30.0f, 99.0f, 100.0f, 125.0f}) {
        s.match().setMeter(Side::Own, value);
        s.step();
        const bool full = value >= 100.0f;
        EXPECT_EQ(s.match().powerUpWaiting(Side::Own), full) << value;
        EXPECT_EQ(bar->normalized(), full ? 1.0f : value / 100.0f);
        EXPECT_EQ(s.shown("OwnPowerUpSliderGlow"), full) << "a full meter glows";
    }
}

TEST(PowerUpMeter, AFullMeterRollsOnePowerUpAndKeepsIt) {
    DeskScene s;
    s.step();
    s.match().setMeter(Side::Opponent, 100.0f);
    s.step();
    ASSERT_TRUE(s.match().powerUpWaiting(Side::Opponent));
    const auto rolled = s.match().powerUp(Side::Opponent);
    ASSERT_TRUE(rolled.has_value());
    // The meter stays full for these frames, so a model that rolled on every full frame would be
    // likely to change the power-up here.
    s.step(30);
    EXPECT_EQ(s.match().powerUp(Side::Opponent), rolled);
    // rfind with position 0 can match only at the start of the name, so a result of 0 means that
    // the name begins with "Bot".
    EXPECT_EQ(s.manager().powerUpName(tiltaro::core::Side::Opponent).rfind("Bot", 0), 0u)
        << "the bot's power-ups go by their Bot names";
}

// One row of the table: the side that owns the meter, the power-up forced on it, and the checks
// that apply only to that effect. What the effects have in common is checked in the test body.
struct PowerUpCase {
    const char* name;
    bool bot;
    PowerUp powerUp;
    std::function<void(DeskScene&)> check;
};

class PowerUpEffect : public ::testing::TestWithParam<PowerUpCase> {};

// A full meter rolls its power-up and waits for its side's next turn: the power-up takes effect
// 0.3 s into that turn and lasts until the turn's end.
TEST_P(PowerUpEffect, TakesEffectEarlyInTheNextTurnAndEndsWithIt) {
    const PowerUpCase& c = GetParam();
    const Side side = c.bot ? Side::Opponent : Side::Own;
    DeskScene s;
    s.step();
    // The match opens on the player's turn. For a player's power-up the turn is first passed to
    // the bot, so that the endTurn below hands it back to the player; for the bot's, that same
    // endTurn starts the bot's turn directly.
    if (!c.bot) s.botsTurnOnHold();
    s.match().setMeter(side, 100.0f);
    // This frame makes the random roll. The announcement has to come after it, or the roll would
    // replace the chosen power-up.
    s.step();
    s.match().powerUpAnnounced(side, c.powerUp);  // whatever the roll was, this one
    s.match().endTurn();                          // the side's turn begins
    if (c.bot) s.bot().holdThisTurn();
    s.step();
    EXPECT_TRUE(s.match().powerUpThisTurn(side));
    EXPECT_EQ(soundOf(s, "sounds/powerup")->playCount(), 1);
    // One frame plus 0.25 s is still short of the 0.3 s delay; the further 0.1 s takes the turn
    // past it.
    s.stepSeconds(0.25f);
    EXPECT_FALSE(s.shown("DoubleShotText")) << "not before 0.3 s";
    s.stepSeconds(0.1f);
    ASSERT_TRUE(s.shown("DoubleShotText"));
    // The meter empties as the effect starts, but the roll is cleared by the model's next step,
    // hence the extra frame before powerUpWaiting is checked.
    EXPECT_EQ(s.meter(side), 0.0f);
    c.check(s);
    s.step();
    EXPECT_FALSE(s.match().powerUpWaiting(side)) << "the emptied meter clears the roll";

    // No frame runs between this call and the checks below, so endTurn itself has to undo the
    // text, the ice, the extra shot and the freeze. An effect that was cleared only on the next
    // update would fail here.
    s.match().endTurn();
    EXPECT_FALSE(s.shown("DoubleShotText"));
    EXPECT_FALSE(s.shown("ShotsLeft"));
    EXPECT_FALSE(s.shown("MyIce"));
    EXPECT_FALSE(s.shown("VexoIce"));
    EXPECT_EQ(s.match().shotsLeft(), 1);
    EXPECT_FALSE(tiltaro::botmatch::BotKeeper::Instance(s.app)->frozen());
    if (auto* k = tiltaro::botmatch::PlayerKeeper::Instance(s.app)) {
        EXPECT_FALSE(k->frozen());
    }
    EXPECT_FALSE(s.match().powerUpThisTurn(Side::Own));
    EXPECT_FALSE(s.match().powerUpThisTurn(Side::Opponent));
}

// The last argument turns each row's name into the test's suffix, so the names must be unique and
// made of characters that gtest accepts. The Bot prefix keeps the two sides' rows apart.
INSTANTIATE_TEST_SUITE_P(
    BothSides, PowerUpEffect,
    ::testing::Values(
        PowerUpCase{"DoubleShot", false, PowerUp::DoubleShot,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Double Shot!!");
                        EXPECT_EQ(s.match().shotsLeft(), 2);
                        EXPECT_EQ(s.text("ShotsLeft"), "x2");
                    }},
        PowerUpCase{
            "FreezeKeeper", false, PowerUp::FreezeKeeper,
            [](DeskScene& s) {
                EXPECT_EQ(s.text("DoubleShotText"), "Keeper Frozen!!");
                EXPECT_TRUE(tiltaro::botmatch::BotKeeper::Instance(s.app)->frozen());
                EXPECT_TRUE(s.shown("VexoIce"));
                EXPECT_EQ(
                    s.app.find("VexoIce")->getComponents<tiltaro::AudioSource>()[0]->playCount(),
                    1);
            }},
        PowerUpCase{"Penalty", false, PowerUp::Penalty,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Counter Attack!!");
                        // The coin goes to a spot in front of the goal under attack: y = 1.8 for
                        // the player, who shoots up the desk, and y = -2.1 for the bot. The two
                        // spots are not mirror images.
                        EXPECT_NEAR(s.coinAt().x, 0.0f, 1e-3f);
                        EXPECT_NEAR(s.coinAt().y, 1.8f, 1e-3f);
                    }},
        PowerUpCase{"BotDoubleShot", true, PowerUp::DoubleShot,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Double Shot!!");
                        EXPECT_EQ(s.match().shotsLeft(), 2);
                        EXPECT_EQ(s.text("ShotsLeft"), "x2");
                    }},
        PowerUpCase{"BotFreezeKeeper", true, PowerUp::FreezeKeeper,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Keeper Frozen!!");
                        EXPECT_TRUE(tiltaro::botmatch::PlayerKeeper::Instance(s.app)->frozen());
                        EXPECT_TRUE(s.shown("MyIce"));
                    }},
        PowerUpCase{"BotPenalty", true, PowerUp::Penalty,
                    [](DeskScene& s) {
                        EXPECT_EQ(s.text("DoubleShotText"), "Counter Attack!!");
                        EXPECT_NEAR(s.coinAt().y, -2.1f, 1e-3f);
                    }}),
    [](const auto& info) { return info.param.name; });

// Whichever way a turn ends, its power-up's effects end with it: the shot clock running out in
// the player's turn or in the bot's.
TEST(PowerUpEffects, EndWithTheTurnWhenTheShotClockRunsOut) {
    // Nobody flicks in either round, so the turn can end only through the shot clock, not through
    // the direct endTurn call that the test above relies on.
    for (bool botsTurn : {false, true}) {
        DeskScene s;
        s.step();
        const Side side = botsTurn ? Side::Opponent : Side::Own;
        if (!botsTurn) s.botsTurnOnHold();
        s.match().setMeter(side, 100.0f);
        s.step();
        s.match().powerUpAnnounced(side, PowerUp::FreezeKeeper);
        s.match().endTurn();
        if (botsTurn) s.bot().holdThisTurn();
        // Past the 0.3 s at which a waiting power-up takes effect.
        s.stepSeconds(0.4f);
        // The freeze acts on the keeper of the side that is not shooting, so the state to watch
        // belongs to other(side).
        ASSERT_TRUE(s.match().keeperFrozen(other(side)));
        ASSERT_TRUE(s.runUntil([&] { return s.match().shooter() != side; }, 8.5f));
        EXPECT_FALSE(s.match().keeperFrozen(other(side)));
        EXPECT_FALSE(s.shown("VexoIce"));
        EXPECT_FALSE(s.shown("MyIce"));
        EXPECT_FALSE(s.shown("DoubleShotText"));
    }
}

TEST(PowerUpReels, TheEndlessReelWrapsAndTheStoppingReelRests) {
    tiltaro::AppContext app;
    using tiltaro::match::ReelStrip;
    auto& endless = app.createObject("Reel").addComponent<ReelStrip>();
    // A slower strip for comparison: in the same 0.2975 s it gets to -300 * 0.2975 = -89.25, far
    // from the wrap point, so its position shows plain travel.
    auto& slow = app.createObject("SlowReel").addComponent<ReelStrip>(ReelStrip::Def{.speed = 300});
    auto& stop = app.createObject("StopReel").addComponent<tiltaro::match::StoppingReelStrip>();
    stop.transform().localPosition = {5, 100, 0};
    app.tick(0.0f);
    for (int i = 0; i < 17; ++i) app.tick(0.0175f);  // 0.2975 s: past -297
    // The wrap sets y to exactly 168 and drops any overshoot beyond -297.
    EXPECT_FLOAT_EQ(endless.transform().localPosition.y, 168.0f);
    EXPECT_NEAR(slow.transform().localPosition.y, -300.0f * 0.2975f, 0.01f);
    EXPECT_EQ(stop.transform().localPosition.y, 100.0f) << "still until started";
    stop.slideDown();
    // Two seconds are ample: from 100 down to -77 is 177 units, about 0.71 s at 250 units a
    // second. The rest of the time shows that the strip stays where it stopped.
    for (int i = 0; i < 120; ++i) app.tick(1.0f / 60.0f);
    EXPECT_LE(stop.transform().localPosition.y, -77.0f);
    // The strip stops on the first frame at or below -77, so it may overshoot by one frame's
    // travel, 250 / 60 = 4.17 units. It therefore rests between -77 and about -81.18.
    EXPECT_GT(stop.transform().localPosition.y, -77.0f - 250.0f / 60.0f - 0.01f);
    EXPECT_EQ(stop.transform().localPosition.x, 5.0f);
}

}  // namespace
