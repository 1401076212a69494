/*
 * Checks how the bot's keeper turns after the coin, dives, feints against a penalty and holds
 * still when frozen or offline. Each test builds a small match for one league, changes the coin or
 * the match state, lets frames pass and then reads the keeper's angle and flags. The keeper
 * pointer is null until build has run, so build comes first in each test. Dives are random, so
 * their share is checked over many rolls within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MiniMatch.h"
#include "botmatch/BotKeeper.h"
#include "core/Vars.h"

namespace {

using namespace tiltaro;
using match::Side;
using tiltaro::testing::MiniMatch;

class BotKeeperTest : public ::testing::Test {
protected:
    // The coin has to be added before the keeper, whose definition takes the coin pointer at that
    // moment. The last frame is spent here, so times in the tests count from after it.
    void build(int league) {
        match.addManager(league);
        match.addCoin();
        GameObject& k = match.app.createObject("OppoKeeper", "keeper");
        k.transform().localPosition = {0.0f, 4.2f, -3.0f};
        keeper = &k.addComponent<botmatch::BotKeeper>(botmatch::BotKeeper::Def{.coin = match.coin});
        match.frames(1);
    }
    float rotation() const { return keeper->transform().rotation(); }
    // Rotation measured from straight down: positive on the positive-angle side.
    float offDown() const { return wrapAngle(rotation() - 180.0f); }

    MiniMatch match;
    botmatch::BotKeeper* keeper = nullptr;
};

// The interval is in seconds and the probability in percent. Both fall as the league rises: a
// stronger keeper corrects its angle more often and dives less.
struct LeagueRow {
    int league;
    float rotateInterval;
    float plungeProbability;
};

class BotKeeperStrength : public BotKeeperTest, public ::testing::WithParamInterface<LeagueRow> {};

TEST_P(BotKeeperStrength, FollowsTheLeagueTable) {
    const LeagueRow& row = GetParam();
    build(row.league);
    EXPECT_NEAR(keeper->rotateInterval(), row.rotateInterval, 1e-4f);
    EXPECT_NEAR(keeper->plungeProbability(), row.plungeProbability, 5e-3f);
    EXPECT_FLOAT_EQ(rotation(), -179.0f) << "points down the desk before any tracking";
    EXPECT_EQ(botmatch::BotKeeper::Instance(match.app), keeper);
}

INSTANTIATE_TEST_SUITE_P(Leagues, BotKeeperStrength,
                         ::testing::Values(LeagueRow{0, 0.2f, 65.0f}, LeagueRow{1, 0.1f, 35.0f},
                                           LeagueRow{2, 0.08333f, 26.667f},
                                           LeagueRow{3, 0.07143f, 22.5f},
                                           LeagueRow{4, 0.0625f, 20.0f},
                                           LeagueRow{5, 0.05556f, 18.333f},
                                           LeagueRow{6, 0.05f, 17.143f}));

class BotKeeperDives : public BotKeeperTest, public ::testing::WithParamInterface<LeagueRow> {};

TEST_P(BotKeeperDives, OnTheLeaguesShareOfFlicks) {
    build(GetParam().league);
    const int rolls = 4000;
    int dives = 0;
    // No frame runs in this loop, so a dive would never time out. Without the hide and show, one
    // dive would be counted again on the rolls after it.
    for (int i = 0; i < rolls; ++i) {
        // Hiding the keeper ends a dive at once.
        keeper->gameObject().setActive(false);
        keeper->gameObject().setActive(true);
        keeper->RollForPlunge();
        if (!keeper->plungeFinished()) ++dives;
    }
    // With 4000 rolls the standard deviation is about 0.75 points at 65 percent, so 2.5 leaves
    // more than three of them.
    EXPECT_NEAR(100.0 * dives / rolls, GetParam().plungeProbability, 2.5);
}

INSTANTIATE_TEST_SUITE_P(Leagues, BotKeeperDives,
                         ::testing::Values(LeagueRow{0, 0.2f, 65.0f},
                                           LeagueRow{6, 0.05f, 17.143f}));

TEST_F(BotKeeperTest, TracksTheCoinAfterItsReactionDelay) {
    build(0);
    match.coin->transform().setPosition({2.0f, 0.0f, -4.0f});
    match.frames(6);  // 0.1 s: the first scheduled step is still 0.2 s away
    EXPECT_FLOAT_EQ(rotation(), -179.0f);
    match.seconds(1.0f);
    EXPECT_NEAR(rotation(), keeper->aim(), 1e-3f);
    // The coin lies 2 to the side and 4.2 below the keeper. The angle off straight down is atan(2
    // / 4.2) = 25.4633 degrees, and -180 + 25.4633 = -154.5367.
    EXPECT_NEAR(keeper->aim(), -154.5367f, 1e-3f);
}

TEST_F(BotKeeperTest, DiveEndsAfterHalfASecondAndPausesTracking) {
    build(0);
    match.coin->transform().setPosition({2.0f, 0.0f, -4.0f});
    keeper->Plunge();
    EXPECT_FALSE(keeper->plungeFinished());
    // At 60 frames a second, half a second is 30 frames. The checks at 27 and 31 frames bracket
    // that end.
    match.frames(27);
    EXPECT_FALSE(keeper->plungeFinished());
    const float dive = offDown();
    EXPECT_GE(std::fabs(dive), 20.0f - 1e-3f) << "turned toward the dive, not the coin";
    EXPECT_LE(std::fabs(dive), 30.0f + 1e-3f);
    match.frames(4);
    EXPECT_TRUE(keeper->plungeFinished());
}

TEST_F(BotKeeperTest, HidingTheKeeperMidDiveLetsItTrackWhenShownAgain) {
    build(0);
    keeper->Plunge();
    match.frames(5);
    keeper->gameObject().setActive(false);
    match.frames(5);
    keeper->gameObject().setActive(true);
    // Read without another frame, and only ten frames after the dive began, so its half second
    // cannot have ended it.
    EXPECT_TRUE(keeper->plungeFinished());
}

// The dive must still run out while the angle stays put, or the keeper would remain in a dive
// after the freeze.
TEST_F(BotKeeperTest, FrozenDiveStillEndsWithoutMoving) {
    build(0);
    match.match().takeEffect(Side::Own, match::PowerUp::FreezeKeeper);
    keeper->Plunge();
    match.seconds(0.6f);
    EXPECT_TRUE(keeper->plungeFinished());
    EXPECT_FLOAT_EQ(rotation(), -179.0f);
}

TEST_F(BotKeeperTest, StandsStillWhileOffline) {
    build(0);
    match.coin->transform().setPosition({2.0f, 0.0f, -4.0f});
    core::vars(match.app).ConnectedToInternet = false;
    match.seconds(1.0f);
    keeper->Plunge();
    match.seconds(0.6f);
    EXPECT_FLOAT_EQ(rotation(), -179.0f);
    EXPECT_TRUE(keeper->plungeFinished());
}

TEST_F(BotKeeperTest, FeintsAgainstAPenaltyUntilTheFlick) {
    build(0);
    match.match().powerUpAnnounced(Side::Own, match::PowerUp::Penalty);
    match.coin->transform().setPosition({0.0f, 1.8f, -4.0f});
    match.setCoinVelocity({0.0f, 3.0f});
    match.frames(2);
    EXPECT_FALSE(keeper->isPenalty()) << "waits for the coin to lie still on the spot";

    match.setCoinVelocity({0.0f, 0.0f});
    match.frames(1);
    EXPECT_TRUE(keeper->isPenalty());

    // One feint loop swings from side to side every 0.25 to 0.5 s.
    int reversals = 0;
    float lastStep = 0.0f;
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 120; ++i) {
        float before = offDown();
        match.frames(1);
        float step = offDown() - before;
        // Only steps that moved the keeper are compared, so a pause at the end of a swing does not
        // hide or double a reversal.
        if (step != 0.0f && lastStep != 0.0f && (step > 0) != (lastStep > 0)) ++reversals;
        if (step != 0.0f) lastStep = step;
        sawNegative |= offDown() < -10.0f + 1e-3f;
        sawPositive |= offDown() > 10.0f - 1e-3f;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
    // The 120 frames last 2 s, which holds 4 swings of 0.5 s or 8 of 0.25 s. The limits leave one
    // to spare on each side.
    EXPECT_GE(reversals, 3);
    EXPECT_LE(reversals, 9);

    match.match().flicked();
    match.seconds(0.6f);  // past a dive the flick may have started
    EXPECT_FALSE(keeper->isPenalty());
    match.seconds(3.0f);
    // Compared as a difference of angles because the same direction can be written as -179 or 181.
    EXPECT_NEAR(deltaAngle(rotation(), keeper->aim()), 0.0f, 1e-3f) << "back to tracking the coin";
}

}  // namespace
