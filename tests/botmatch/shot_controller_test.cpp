// The shot controller on the real desk: speed cap, desk bounds, flicks, goals and hit credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "DeskScene.h"
#include "app/kit/DeskLayout.h"
#include "core/GoalSign.h"
#include "core/ShotMechanics.h"
#include "platform/render/LineRenderer.h"

namespace {

using tiltaro::Vec2;
using tiltaro::testing::DeskScene;
namespace match = tiltaro::match;

// gtest builds a new fixture for each test, so every test starts on its own fresh desk, one frame
// into the player's opening turn.
class ShotControllerTest : public ::testing::Test {
protected:
    void SetUp() override { s.step(); }
    DeskScene s;
};

TEST_F(ShotControllerTest, CapsTheSpeedKeepingTheDirection) {
    // A 3-4-5 triangle: the speed is 50 and the direction (0.6, 0.8). Capped at 21 the velocity
    // should be (12.6, 16.8); clamping each axis separately would bend the direction.
    s.body().setVelocity({30.0f, 40.0f});
    s.step();
    const Vec2 v = s.body().velocity();
    EXPECT_NEAR(v.length(), 21.0f, 1e-3f);
    EXPECT_NEAR(v.x / v.length(), 0.6f, 1e-4f);
    EXPECT_NEAR(v.y / v.length(), 0.8f, 1e-4f);
}

TEST_F(ShotControllerTest, PutsACoinPushedOffTheDeskBackOnTheBound) {
    struct Case {
        Vec2 at;
        Vec2 expected;
    };
    // One case for each edge. The bounds are 2.6 to either side, but 4.55 at the top and -4.9 at
    // the bottom. Only the coordinate that is out of range may change, and the coin keeps its
    // depth of -4.
    for (Case c : {Case{{3.2f, 0.5f}, {2.6f, 0.5f}}, Case{{-3.4f, -1.0f}, {-2.6f, -1.0f}},
                   Case{{0.0f, 5.2f}, {0.0f, 4.55f}}, Case{{0.2f, -5.6f}, {0.2f, -4.9f}}}) {
        s.placeCoin(c.at);
        s.step();
        const auto p = s.coin().transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << "from " << c.at.x << "," << c.at.y;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << "from " << c.at.x << "," << c.at.y;
        EXPECT_EQ(p.z, -4.0f);
    }
}

TEST_F(ShotControllerTest, AFlickPushesTheCoinTowardTheDragWithForceFromItsLength) {
    const Vec2 coin = s.coinAt();
    // A quarter-screen drag (half the camera's half-height) gives about 10.5 units a second, less
    // a few frames of the slide.
    s.flick(coin, coin + Vec2{0.0f, tiltaro::app::desk::kCameraSize / 2.0f});
    s.step();
    const Vec2 v = s.body().velocity();
    EXPECT_GT(v.y, 9.0f);
    EXPECT_LT(v.y, 11.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    // The turn's only shot is now spent, so the flick counts as made, the shot clock stops and the
    // aiming arrow goes away.
    EXPECT_TRUE(s.match().lastFlickMade());
    EXPECT_TRUE(s.match().shotClockStopped());
    EXPECT_FALSE(s.shown("CoinShootNotCurve"));
    EXPECT_EQ(s.coin().getComponents<tiltaro::AudioSource>()[1]->playCount(), 1);
}

// The pencil arrow points the way the coin will fly; its length and weight grow with the drag up
// to full power, where the faint track ends and the pencil turns red.
TEST_F(ShotControllerTest, DrawsThePowerArrowWhileDragging) {
    using tiltaro::LineRenderer;
    using tiltaro::core::ShotMechanics;
    const Vec2 coin = s.coinAt();
    // The press and each drag are separate frames: beginFrame, the pointer event, then the tick
    // that lets the controller see it. The finger is not lifted in this test, so no shot is made
    // and the arrow stays up to be measured.
    s.app.input().beginFrame();
    s.app.input().pointerDown(s.screen(coin));
    s.app.tick(DeskScene::kFrame);
    auto dragTo = [&](Vec2 finger) {
        s.app.input().beginFrame();
        s.app.input().pointerMove(s.screen(finger));
        s.app.tick(DeskScene::kFrame);
    };
    auto* aim = s.object("CoinShootNotCurve");
    auto* shaft = aim->getComponent<LineRenderer>();
    // The arrow is measured from the coin to its head, looked up again on each call because the
    // head moves with every drag.
    auto tip = [&] { return s.object("AimHead")->transform().position().xy(); };

    dragTo(coin + Vec2{1.0f, 1.0f});
    ASSERT_TRUE(s.shown("CoinShootNotCurve"));
    const float weak = (tip() - coin).length();
    const Vec2 way = (tip() - coin).normalized();
    EXPECT_NEAR(way.x, way.y, 1e-3f) << "toward the drag";
    EXPECT_GT(way.x, 0.0f);
    EXPECT_LT(weak, ShotMechanics::kAimFullLength * 0.5f);
    const float weakWidth = shaft->startWidth;

    // Both this drag and the one before stay below full power, where the length is proportional to
    // the drag: 1.41 units of drag, then 2.83.
    dragTo(coin + Vec2{2.0f, 2.0f});
    EXPECT_NEAR((tip() - coin).length(), 2.0f * weak, 1e-3f) << "twice the drag, twice the arrow";
    EXPECT_GT(shaft->startWidth, weakWidth);

    // About 8.5 units of drag, well past full power, so the arrow's length must stop at
    // kAimFullLength.
    dragTo(coin + Vec2{6.0f, 6.0f});
    EXPECT_NEAR((tip() - coin).length(), ShotMechanics::kAimFullLength, 1e-3f)
        << "no longer than full power";
    const auto* track = s.object("AimTrack")->getComponent<LineRenderer>();
    EXPECT_NEAR((track->positions[1].xy() - coin).length(), ShotMechanics::kAimFullLength, 1e-3f);
    // Red alone is compared: 0xD9 is 217, and 217 / 255 is about 0.851.
    EXPECT_NEAR(shaft->startColor.r, 0xD9 / 255.0f, 1e-3f) << "the red pencil of full power";
}

TEST_F(ShotControllerTest, APressAwayFromTheCoinDoesNothing) {
    const Vec2 coin = s.coinAt();
    // The press lands 1.2 units to the right of the coin, outside its reach, so the long drag that
    // follows must not aim or spend a shot.
    s.flick(coin + Vec2{1.2f, 0.0f}, coin + Vec2{1.2f, 3.0f});
    EXPECT_FALSE(s.match().lastFlickMade());
    EXPECT_EQ(s.match().shotsLeft(), 1);
}

TEST_F(ShotControllerTest, ATapWithoutADragSpendsTheShotAndTheTurnEndsThreeSecondsLater) {
    const Vec2 coin = s.coinAt();
    s.flick(coin, coin, 1);
    EXPECT_TRUE(s.match().lastFlickMade());
    EXPECT_EQ(s.match().shotsLeft(), 0);
    // 2.9 s and then 3.1 s after the tap bracket the three-second wait before the turn passes to
    // the bot.
    s.stepSeconds(2.9f);
    EXPECT_FALSE(s.botShoots());
    s.stepSeconds(0.2f);
    EXPECT_TRUE(s.botShoots());
    EXPECT_FALSE(s.match().lastFlickMade());
}

TEST_F(ShotControllerTest, ADoubleShotCountsTheShotsLeft) {
    // Applies the effect directly, without a full meter or the wait for the next turn, so that
    // only the counting of shots is tested.
    s.match().takeEffect(match::Side::Own, match::PowerUp::DoubleShot);
    EXPECT_EQ(s.text("ShotsLeft"), "x2");
    EXPECT_TRUE(s.shown("ShotsLeft"));
    Vec2 coin = s.coinAt();
    s.flick(coin, coin + Vec2{0.5f, 1.0f});
    EXPECT_EQ(s.text("ShotsLeft"), "x1");
    // With a shot left, the first flick neither counts as the turn's final one nor stops the shot
    // clock. Both change only when the count reaches zero.
    EXPECT_FALSE(s.match().lastFlickMade());
    EXPECT_FALSE(s.match().shotClockStopped());
    s.step(10);
    coin = s.coinAt();  // the second flick may come while the coin still moves
    s.flick(coin, coin + Vec2{-0.5f, 1.0f});
    EXPECT_EQ(s.text("ShotsLeft"), "x0");
    EXPECT_TRUE(s.match().lastFlickMade());
    EXPECT_TRUE(s.match().shotClockStopped());
}

TEST_F(ShotControllerTest, AnOwnGoalCountsForTheShooter) {
    // Just in front of the player's own goal; the flick then goes down into it. The goal, the 30
    // points of meter and the 1-0 all still go to the player, as the one whose turn it is.
    s.placeCoin({0.0f, -4.2f});
    s.step();
    s.flick({0.0f, -4.2f}, {0.0f, -5.0f});
    ASSERT_TRUE(s.runUntil([&] { return s.match().celebrating(); }, 1.0f));
    EXPECT_EQ(s.goals(match::Side::Own), 1);
    EXPECT_EQ(s.goals(match::Side::Opponent), 0);
    EXPECT_EQ(s.text("ScoreBoard"), "1-0");
    EXPECT_EQ(s.meter(match::Side::Own), 30.0f);
    EXPECT_TRUE(s.shown("GoalSign"));
    s.stepSeconds(1.9f);
    EXPECT_FALSE(s.match().celebrating());
    EXPECT_FALSE(s.shown("GoalSign"));
    EXPECT_NEAR(s.coinAt().y, 3.0f, 1e-4f);  // the bot restarts in front of its goal
    EXPECT_NEAR(s.coinAt().x, 0.0f, 1e-4f);
}

TEST_F(ShotControllerTest, TheGoalSignGrowsThenFades) {
    auto& sign = *s.object("GoalSign");
    sign.getComponent<tiltaro::core::GoalSign>()->Show();
    // Samples along the sign's life: half size at 0.15 s, full size by 0.35 s, about half faded at
    // 1 s, and hidden by 1.8 s. Alpha is back at 1 once it is hidden, so the next Show starts
    // opaque.
    s.stepSeconds(0.15f);
    EXPECT_NEAR(sign.transform().localScale.x, 0.5f, 0.1f);
    s.stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(sign.transform().localScale.x, 1.0f);
    s.stepSeconds(0.65f);
    const float alpha = sign.getComponent<tiltaro::SpriteRenderer>()->color.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.7f);
    s.stepSeconds(0.8f);
    EXPECT_FALSE(sign.activeSelf());
    EXPECT_EQ(sign.getComponent<tiltaro::SpriteRenderer>()->color.a, 1.0f);
}

TEST_F(ShotControllerTest, AGoalShakesTheCameraAndPutsItBack) {
    s.placeCoin({0.7f, 4.3f});  // beside the keeper, heading into the goal
    s.body().setVelocity({0.0f, 3.0f});
    ASSERT_TRUE(s.runUntil([&] { return s.match().celebrating(); }, 1.0f));
    s.step();
    const float x = s.app.mainCamera()->transform().position().x;
    // A shake moves the camera by exactly 0.05 to one side or the other, and which side is left
    // open. A second later it must be exactly back, or repeated goals would make the view drift.
    EXPECT_TRUE(x == 0.05f || x == -0.05f) << x;
    s.stepSeconds(1.0f);
    const auto p = s.app.mainCamera()->transform().position();
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, tiltaro::app::desk::kCameraPosition.y);
    EXPECT_EQ(p.z, -10.0f);
}

// Goals do not count right after a turn change, nor before the coin is back after a goal.
TEST_F(ShotControllerTest, GoalsAreBlockedAfterATurnChangeAndUntilTheCoinIsBack) {
    // Passing the turn to the bot opens the short grace period in which a coin in the goal does
    // not count.
    s.botsTurnOnHold();
    s.placeCoin({0.0f, 4.5f});
    s.step(3);
    EXPECT_EQ(s.goals(match::Side::Own) + s.goals(match::Side::Opponent), 0)
        << "within 0.1 s of the turn change";
    EXPECT_TRUE(s.match().inGrace());
    s.stepSeconds(0.15f);
    EXPECT_FALSE(s.match().inGrace());

    // The coin spends two frames out in the middle, so that putting it back at 4.5 is a new entry
    // into the goal, this time after the grace period.
    s.placeCoin({0.0f, 0.0f});
    s.step(2);
    s.placeCoin({0.0f, 4.5f});
    s.step(2);
    EXPECT_EQ(s.goals(match::Side::Opponent), 1) << "the bot's turn: any goal counts for the bot";
    // The goal just scored is still being celebrated, so neither this entry into the other goal
    // nor the one about a second later may add to the score.
    s.placeCoin({0.0f, -4.85f});
    s.step(2);
    s.placeCoin({0.0f, 0.0f});
    s.stepSeconds(1.0f);
    s.placeCoin({0.0f, -4.85f});
    s.step(2);
    EXPECT_EQ(s.goals(match::Side::Opponent), 1) << "before the coin was put back";
    // Together with the second already waited this outlasts the celebration, after which an entry
    // counts again.
    s.stepSeconds(1.0f);
    EXPECT_FALSE(s.match().celebrating());
    s.placeCoin({0.0f, -4.85f});
    s.step(2);
    EXPECT_EQ(s.goals(match::Side::Opponent), 2);
    EXPECT_EQ(s.text("ScoreBoard"), "0-2");
}

TEST_F(ShotControllerTest, AHitOnTheKeeperCreditsTheDefenderOnceAfterAShortDelay) {
    // The bot's keeper points down at the player from (0, 4.2); the coin runs into its tip.
    s.placeCoin({0.0f, 2.2f});
    s.body().setVelocity({0.0f, 6.0f});
    ASSERT_TRUE(s.runUntil([&] { return s.match().hitThisTurn().has_value(); }, 1.0f));
    EXPECT_EQ(s.match().hitThisTurn(), match::Hit::Keeper);
    // The hit is recorded at once but its credit is held back briefly. At this moment the meter is
    // still empty, and 0.35 s later it has the 25 points of a keeper hit.
    EXPECT_EQ(s.meter(match::Side::Opponent), 0.0f);
    s.stepSeconds(0.35f);
    EXPECT_EQ(s.meter(match::Side::Opponent), 25.0f);
    EXPECT_EQ(s.meter(match::Side::Own), 0.0f);
    // A second hit in the same turn credits nothing.
    s.placeCoin({0.0f, 2.2f});
    s.body().setVelocity({0.0f, 6.0f});
    // A full second is longer than the credit delay, so a second credit, had one been scheduled,
    // would have shown up by now.
    s.stepSeconds(1.0f);
    EXPECT_EQ(s.meter(match::Side::Opponent), 25.0f);
}

TEST_F(ShotControllerTest, AHitFollowedByAGoalWithinTheDelayCreditsOnlyTheGoal) {
    s.placeCoin({0.0f, 2.2f});
    s.body().setVelocity({0.0f, 6.0f});
    ASSERT_TRUE(s.runUntil([&] { return s.match().hitThisTurn().has_value(); }, 1.0f));
    // The coin enters the goal while the keeper's credit is still pending. The goal cancels that
    // credit: the shooter gets 30 and the defender stays at 0 even after the delay has run out.
    s.placeCoin({0.0f, 4.5f});
    s.stepSeconds(0.4f);
    EXPECT_EQ(s.goals(match::Side::Own), 1);
    EXPECT_EQ(s.meter(match::Side::Own), 30.0f);
    EXPECT_EQ(s.meter(match::Side::Opponent), 0.0f);
}

TEST_F(ShotControllerTest, AFingerHitInTheBotsTurnCreditsThePlayer) {
    s.botsTurnOnHold();
    // Lets the grace period after the turn change pass before the coin is sent at the finger.
    s.stepSeconds(0.2f);
    // The player's index finger at the wrist (-1.75, -5) + (0.4, 1.6).
    s.placeCoin({-1.35f, -2.2f});
    // The coin starts 1.2 units above the spot worked out above, y = -5 + 1.6 = -3.4, and runs
    // straight down onto it. A finger hit is worth 20, less than the keeper's 25.
    s.body().setVelocity({0.0f, -6.0f});
    ASSERT_TRUE(s.runUntil([&] { return s.match().hitThisTurn().has_value(); }, 1.0f));
    EXPECT_EQ(s.match().hitThisTurn(), match::Hit::Finger);
    s.stepSeconds(0.35f);
    EXPECT_EQ(s.meter(match::Side::Own), 20.0f);
}

TEST_F(ShotControllerTest, ADeskEdgeHitSpeedsTheCoinUp) {
    s.placeCoin({2.0f, 0.0f});
    s.body().setVelocity({8.0f, 0.0f});
    // From a speed of 8 a plain bounce returns 8 * 0.65 = 5.2 and a kicked one 5.2 * 1.4 = 7.28.
    // The bound of 6.24 lies between them, which leaves room for the speed lost on the way to the
    // edge.
    ASSERT_TRUE(s.runUntil([&] { return s.body().velocity().x < 0.0f; }, 1.0f));
    // Bounced at 0.65 and kicked by 1.4: faster back than a plain bounce.
    EXPECT_GT(-s.body().velocity().x, 8.0f * 0.65f * 1.2f);
}

TEST_F(ShotControllerTest, ACoinUnderTheHandIsPushedOutAtTheTurnChange) {
    // Resting on the player's palm, whose hand comes back as the bot's turn begins.
    s.botsTurnOnHold();
    s.placeCoin({-2.5f, -4.3f});
    s.stepSeconds(0.1f);
    // The coin is moved to a fixed place on the other side of the desk, from x = -2.5 to x = 1.5,
    // rather than nudged to the rim of the hand.
    EXPECT_FLOAT_EQ(s.coinAt().x, 1.5f);
}

TEST_F(ShotControllerTest, TheCollectibleFillsTheShootersMeter) {
    s.match().showCollectible(0.0f, -1.0f);
    // Starting from 40 shows that the collectible fills the meter to 100 outright; a fixed bonus
    // could not be told apart from an empty start.
    s.match().setMeter(match::Side::Own, 40.0f);
    s.placeCoin({0.0f, -1.8f});
    s.body().setVelocity({0.0f, 4.0f});
    ASSERT_TRUE(s.runUntil([&] { return !s.shown("Collectible"); }, 1.0f));
    EXPECT_EQ(s.meter(match::Side::Own), 100.0f);
    EXPECT_FALSE(s.match().collectibleShown());
    EXPECT_FALSE(s.match().opponentSeesCollectible());
}

}  // namespace

namespace {

// How often the bot reacts to a goal with an emote of the given mood, over many seeded goals.
struct EmoteCase {
    const char* name;
    bool botScores;
    int streakBefore;
    std::vector<int> moodEmotes;
    double chance;
};

class GoalEmotes : public ::testing::TestWithParam<EmoteCase> {};

TEST_P(GoalEmotes, FollowTheGoalStreaks) {
    const EmoteCase& c = GetParam();
    int reacted = 0, wrongMood = 0;
    const int trials = 150;
    // The seeds are fixed, 3000 to 3149, so the same goals are played on every run and the
    // measured share does not vary from one run to the next.
    for (int i = 0; i < trials; ++i) {
        DeskScene::Options o;
        o.seed = 3000 + i;
        DeskScene s(o);
        s.step();
        if (c.botScores) {
            s.botsTurnOnHold();
            s.stepSeconds(0.2f);
            // The bot's earlier goals in a row, each past its celebration and its emote.
            for (int g = 0; g < c.streakBefore; ++g) {
                // Earlier goals are reported straight to the model without moving the coin. Two of
                // them make the measured goal the third in a row.
                s.match().goalEntered();
                s.stepSeconds(3.0f);
            }
            s.placeCoin({0.0f, -4.85f});
        } else {
            s.placeCoin({0.0f, 4.5f});
        }
        bool shownMood = false, shownOther = false;
        // An emote may come up some time after the goal and go again, so each frame of three
        // seconds is checked instead of the end state alone.
        for (int f = 0; f < 60 * 3; ++f) {
            s.step();
            for (int e = 1; e <= 8; ++e) {
                if (!s.shown(("Smiley" + std::to_string(e)).c_str())) continue;
                const bool inMood =
                    std::find(c.moodEmotes.begin(), c.moodEmotes.end(), e) != c.moodEmotes.end();
                (inMood ? shownMood : shownOther) = true;
            }
        }
        // The flags add 0 or 1, so a trial counts once however many frames its emote stayed up.
        reacted += shownMood;
        wrongMood += shownOther;
    }
    // The mood is exact while the chance is statistical. Over 150 trials at 0.4 the standard
    // deviation is about 0.04, so the tolerance of 0.12 allows three of them.
    EXPECT_EQ(wrongMood, 0);
    EXPECT_NEAR(static_cast<double>(reacted) / trials, c.chance, 0.12)
        << reacted << " of " << trials;
}

INSTANTIATE_TEST_SUITE_P(
    Streaks, GoalEmotes,
    ::testing::Values(EmoteCase{"BotsFirstGoalIsHappy", true, 0, {1, 7, 8}, 0.2},
                      EmoteCase{"BotsThirdGoalTeases", true, 2, {3, 5}, 0.4},
                      EmoteCase{"PlayersFirstGoalAngers", false, 0, {2, 4, 6}, 0.2}),
    [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

TEST(Offline, PressesGoalsAndBotShotsWaitForTheConnection) {
    DeskScene s;
    s.step();
    // The flag alone: the scene's own probe would set it back at its next good answer.
    s.app.destroy(*s.object("InternetChecker"));
    tiltaro::core::vars(s.app).ConnectedToInternet = false;
    const Vec2 coin = s.coinAt();
    // The same sort of drag that makes a shot in the tests above; here the lost connection alone
    // must stop it, and the goal that follows.
    s.flick(coin, coin + Vec2{0.0f, 2.0f});
    EXPECT_FALSE(s.match().lastFlickMade()) << "the press is ignored";
    s.placeCoin({0.0f, 4.5f});
    s.step(3);
    EXPECT_EQ(s.goals(match::Side::Own), 0);
    s.placeCoin({0.0f, 0.0f});
    // The shot clock still runs out and hands the turn to the bot, which does not flick.
    ASSERT_TRUE(s.runUntil([&] { return s.botShoots(); }, 8.5f));
    s.stepSeconds(3.0f);
    // The bot has had the turn for three seconds without even preparing a shot. Its turn is only
    // held up, not lost: one frame after the connection returns, the shot is prepared.
    EXPECT_FALSE(s.bot().shotPrepared());
    EXPECT_FALSE(s.match().lastFlickMade());
    tiltaro::core::vars(s.app).ConnectedToInternet = true;
    s.step();
    EXPECT_TRUE(s.bot().shotPrepared());
}

}  // namespace
