/*
 * Plays the bot's side of a small simulated match and checks where it aims, when and how hard it
 * flicks, when its turn ends and which smiley it shows. A test calls build() first, which fills
 * the fixture's pointers. The aiming tests then call the decision methods directly, while the
 * timing tests start an action and advance the match frame by frame. Flicks are recognised by a
 * new entry in the physics force log, emotes by the smiley object that becomes active. Random
 * choices are checked by ranges and frequencies over many draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "MiniMatch.h"
#include "botmatch/vexoBehaviour.h"
#include "core/Vars.h"

namespace {

using namespace tiltaro;
using botmatch::vexoBehaviour;
using tiltaro::testing::MiniMatch;

class BotShooter : public ::testing::Test {
protected:
    // The bot's references are filled in before the single frame at the end, so its first frame
    // already finds the coin, keeper mark, ice and smileys. Ice and smileys start hidden, because
    // their active state is what the tests switch or read.
    void build(int league, float keeperX = 0.0f) {
        manager = &match.addManager(league);
        match.addCoin();
        keeperMark = &match.app.createObject("KeeperPosition");
        keeperMark->transform().localPosition = {keeperX, -4.55f, 0.0f};
        ice = &match.app.createObject("MyIce");
        ice->setActive(false);
        GameObject& bot = match.app.createObject("Bot");
        bot_ = &bot.addComponent<vexoBehaviour>();
        bot_->coin = match.coin;
        bot_->KeeperPosition = keeperMark;
        bot_->MyIce = ice;
        for (int n = 1; n <= 8; ++n) {
            smileys[n] = &match.app.createObject("Smiley" + std::to_string(n));
            smileys[n]->setActive(false);
        }
        bot_->Smiley1 = smileys[1], bot_->Smiley2 = smileys[2], bot_->Smiley3 = smileys[3];
        bot_->Smiley4 = smileys[4], bot_->Smiley5 = smileys[5], bot_->Smiley6 = smileys[6];
        bot_->Smiley7 = smileys[7], bot_->Smiley8 = smileys[8];
        match.frames(1);
    }

    // Frames until the coin gets its next flick; the game time then, or -1 after `limit`.
    double timeOfNextFlick(float limit) {
        // Comparing the length of the force log catches a flick whatever its direction or size.
        // Frames are counted at 60 per second, so a limit of 3.5 gives 210 frames, and the
        // returned time is that of the frame end, up to one frame after the moment the flick was
        // due.
        const size_t before = match.physics->forcesOn(*match.coinBody).size();
        for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
            match.frames(1);
            if (match.physics->forcesOn(*match.coinBody).size() > before)
                return match.app.time().time;
        }
        return -1.0;
    }
    Vec2 lastForce() { return match.physics->forcesOn(*match.coinBody).back(); }
    int shownSmiley() const {
        for (int n = 1; n <= 8; ++n)
            if (smileys[n]->activeSelf()) return n;
        return 0;
    }

    MiniMatch match;
    botmatch::dungeonKeeper* manager = nullptr;
    GameObject* keeperMark = nullptr;
    GameObject* ice = nullptr;
    // Slot 0 stays null so that the index equals the smiley's number, which leaves 0 free as the
    // "none shown" result of shownSmiley().
    GameObject* smileys[9] = {};
    vexoBehaviour* bot_ = nullptr;
};

struct BandCase {
    int league;
    float keeperX;
};

class BotShooterAim : public BotShooter, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BotShooterAim, AimsOnTheGoalLineNeverNearTheKeeper) {
    const auto [league, keeperX] = GetParam();
    build(league, keeperX);
    const int level = league + 1;
    // Both helpers give hundredths of a unit, hence the division. M is the farthest aim from the
    // centre and b the half width of the strip around the keeper that the aim must avoid.
    const float M = vexoBehaviour::aimHalfWidth(level) / 100.0f;
    const float b = vexoBehaviour::keeperBand(level) / 100.0f;
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 3000; ++i) {
        Vec2 t = bot_->DecideShotDirection();
        ASSERT_NEAR(t.y, -5.0f, 1e-5f);
        ASSERT_GE(t.x, -M - 1e-5f);
        ASSERT_LE(t.x, M + 1e-5f);
        // An aim exactly at the limit is accepted even inside the keeper's strip. With the keeper
        // at 0.85 and b = 0.22 the right side would begin at 1.07, beyond the goal's aiming range,
        // so the limit is all that remains there.
        const bool atLimit = std::fabs(std::fabs(t.x) - M) < 1e-5f;
        ASSERT_TRUE(atLimit || t.x <= keeperX - b + 1e-5f || t.x >= keeperX + b - 1e-5f)
            << "aimed at " << t.x << " with the keeper at " << keeperX;
        lowest = std::min(lowest, t.x);
        highest = std::max(highest, t.x);
    }
    EXPECT_LT(lowest, keeperX - b + 1e-5f) << "uses the side left of the keeper";
    // The min() covers the keeper standing so far right that the right side has shrunk to the
    // limit itself.
    EXPECT_GT(highest, std::min(keeperX + b, M) - 1e-5f) << "and the side right of it";
}

INSTANTIATE_TEST_SUITE_P(Bands, BotShooterAim,
                         ::testing::Values(BandCase{0, 0.0f}, BandCase{6, 0.0f}, BandCase{0, 0.85f},
                                           BandCase{3, -0.5f}));

TEST_F(BotShooter, LeagueZeroWithTheKeeperCentredUsesBothBandsToTheirEnds) {
    build(0, 0.0f);
    // The start values lie outside the possible range, so the first draw on a side replaces them.
    // The nearest values move towards zero from both sides and so measure the gap in front of the
    // keeper.
    float lowest = 10.0f, highest = -10.0f, nearestLeft = -10.0f, nearestRight = 10.0f;
    for (int i = 0; i < 4000; ++i) {
        float x = bot_->DecideShotDirection().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        if (x < 0) nearestLeft = std::max(nearestLeft, x);
        if (x > 0) nearestRight = std::min(nearestRight, x);
    }
    // These are exact ends and not mere bounds, so the loop needs enough draws to hit all four.
    // The ends are not symmetric: the right one stops a hundredth short of the left.
    EXPECT_NEAR(lowest, -0.92f, 1e-5f);
    EXPECT_NEAR(highest, 0.91f, 1e-5f);
    EXPECT_NEAR(nearestLeft, -0.22f, 1e-5f);
    EXPECT_NEAR(nearestRight, 0.22f, 1e-5f);
}

TEST_F(BotShooter, FrozenKeeperFarOffCentreIsMirrored) {
    build(0, 0.4f);
    ice->setActive(true);
    for (int i = 0; i < 20; ++i) {
        Vec2 t = bot_->DecideShotDirection();
        // Twenty equal results show that no random draw is involved: a frozen keeper at 0.4 gives
        // the mirrored spot at -0.4.
        EXPECT_NEAR(t.x, -0.4f, 1e-6f);
        EXPECT_NEAR(t.y, -5.0f, 1e-5f);
    }
}

TEST_F(BotShooter, FrozenKeeperNearTheCentreGetsTheRandomRule) {
    build(0, 0.2f);
    ice->setActive(true);
    int distinct = 0;
    float previous = 99.0f;
    for (int i = 0; i < 200; ++i) {
        float x = bot_->DecideShotDirection().x;
        // The strip is centred on the keeper, not on the goal: 0.2 - 0.22 = -0.02 and 0.2 + 0.22 =
        // 0.42.
        EXPECT_TRUE(x <= -0.02f + 1e-5f || x >= 0.42f - 1e-5f) << x;
        // Counts changes from one draw to the next. Since previous starts at 99, a constant aim
        // would end with a count of 1.
        if (x != previous) ++distinct;
        previous = x;
    }
    EXPECT_GT(distinct, 50);
}

TEST_F(BotShooter, VisibleCollectibleDrawsAboutHalfTheShots) {
    build(0);
    GameObject& battery = match.app.createObject("Collectible", "collectible");
    // The aim must equal x and y exactly, as the position is used without rounding or spread. The
    // depth of -2 plays no part.
    battery.transform().localPosition = {1.0f, 1.5f, -2.0f};
    bot_->Collectible = &battery;
    manager->GameTimer = 60.0f;
    manager->BotSeesCollectible = true;
    int atBattery = 0;
    for (int i = 0; i < 1000; ++i)
        if (bot_->DecideShotDirection() == Vec2{1.0f, 1.5f}) ++atBattery;
    // For a fair coin toss the standard deviation over 1000 draws is about 16, so a margin of 60
    // leaves little room for a chance failure.
    EXPECT_NEAR(atBattery, 500, 60);

    manager->GameTimer = 15.0f;  // too late in the match to detour
    for (int i = 0; i < 100; ++i) EXPECT_NE(bot_->DecideShotDirection(), (Vec2{1.0f, 1.5f}));
}

TEST_F(BotShooter, ShortVectorIsLengthenedToTheForceFloor) {
    build(0);
    // The length is 5 and the floor 300, so both parts grow by 60 and the direction is kept. A
    // vector already longer than 300 passes unchanged, and a zero vector stays zero because it has
    // no direction to stretch.
    Vec2 v = bot_->ClampShotVector({3.0f, 4.0f});
    EXPECT_NEAR(v.x, 180.0f, 1e-3f);
    EXPECT_NEAR(v.y, 240.0f, 1e-3f);
    EXPECT_EQ(bot_->ClampShotVector({400.0f, -10.0f}), (Vec2{400.0f, -10.0f}));
    EXPECT_EQ(bot_->ClampShotVector({0.0f, 0.0f}), (Vec2{0.0f, 0.0f}));
}

// Expected strength limits for a base of 85. League 0 spans 85 - 14 to 85 + 10, and both ends rise
// by one per league, so league 3 gives 74 to 98.
struct StrengthRow {
    int league;
    float low, high;
};

class BotShooterFlick : public BotShooter, public ::testing::WithParamInterface<StrengthRow> {};

TEST_P(BotShooterFlick, ComesOneAndAHalfToTwoPointEightSecondsInWithTheLeaguesStrength) {
    const StrengthRow row = GetParam();
    build(row.league);
    EXPECT_FLOAT_EQ(vexoBehaviour::minShotStrength(row.league + 1, 85.0f), row.low);
    EXPECT_FLOAT_EQ(vexoBehaviour::maxShotStrength(row.league + 1, 85.0f), row.high);
    float fastest = 100.0f, slowest = 0.0f;
    for (int turn = 0; turn < 25; ++turn) {
        // The coin goes back to the same height before each turn, since the force check below
        // relies on a drop of exactly 8. Even the weakest strength gives 8 * 71 = 568, well above
        // the force floor, so the clamp does not disturb the product.
        match.coin->transform().setPosition({0.0f, 3.0f, -4.0f});
        const double asked = match.app.time().time;
        bot_->Shoot();
        EXPECT_TRUE(bot_->shotPrepared);
        const double at = timeOfNextFlick(3.5f);
        ASSERT_GT(at, 0.0) << "no flick";
        const float delay = static_cast<float>(at - asked);
        EXPECT_GE(delay, 1.5f - 1e-3f);
        // The extra frame is needed because a wait that runs out between two frames is noticed at
        // the later one.
        EXPECT_LE(delay, 2.8f + MiniMatch::kFrame + 1e-3f);
        fastest = std::min(fastest, delay);
        slowest = std::max(slowest, delay);

        EXPECT_GE(bot_->shotStrength, row.low);
        EXPECT_LE(bot_->shotStrength, row.high);
        // From y = 3 to the goal line at -5: the force's y is -8 times the strength.
        EXPECT_NEAR(lastForce().y, -8.0f * bot_->shotStrength, 1e-2f);
        EXPECT_TRUE(bot_->shotMade);
        EXPECT_EQ(match.shotSound->playCount(), turn + 1);
    }
    // Guards against a fixed delay: 25 turns must reach both the early and the late part of the
    // range.
    EXPECT_LT(fastest, 1.9f);
    EXPECT_GT(slowest, 2.4f);
}

INSTANTIATE_TEST_SUITE_P(Leagues, BotShooterFlick,
                         ::testing::Values(StrengthRow{0, 71.0f, 95.0f},
                                           StrengthRow{3, 74.0f, 98.0f},
                                           StrengthRow{6, 77.0f, 101.0f}));

TEST_F(BotShooter, DoubleShotFlicksAgainTwoSecondsPlusTheUsualWaitLater) {
    build(0);
    bot_->doubleShot = 2;
    const double asked = match.app.time().time;
    bot_->Shoot();
    const double first = timeOfNextFlick(2.0f);
    ASSERT_GT(first, 0.0);
    EXPECT_NEAR(first - asked, 1.0, MiniMatch::kFrame + 1e-3);
    // The turn must stay open between the two flicks, so the flag is raised by the second one
    // alone.
    EXPECT_FALSE(bot_->shotMade);
    const double second = timeOfNextFlick(6.0f);
    ASSERT_GT(second, 0.0);
    // The bounds are the pause of 2 s plus the usual 1.5 to 2.8 s. Two waits follow each other, so
    // the upper bound allows two frames of rounding.
    EXPECT_GE(second - first, 3.5 - 1e-3);
    EXPECT_LE(second - first, 4.8 + 2 * MiniMatch::kFrame);
    EXPECT_TRUE(bot_->shotMade);
    EXPECT_EQ(bot_->doubleShot, 0);
}

TEST_F(BotShooter, TurnEndsThreeSecondsAfterTheFlickOnceTheCoinRests) {
    build(0);
    match.shooter->inactive = true;
    // A value different from a full clock, so that the refill at the end of the turn can be seen.
    manager->ShotClockTimer = 2.0f;
    bot_->Shoot();
    ASSERT_GT(timeOfNextFlick(3.0f), 0.0);
    EXPECT_TRUE(manager->ShotClockStopped);
    match.setCoinVelocity({0.5f, 0.0f});
    // By now the three seconds have passed, which leaves the coin's speed as the reason the turn
    // is still open: 0.5 counts as rolling, 0.05 below counts as rest.
    match.seconds(3.5f);
    EXPECT_TRUE(match.shooter->inactive) << "the coin still rolls";

    match.setCoinVelocity({0.05f, 0.0f});
    match.frames(1);
    EXPECT_FALSE(match.shooter->inactive);
    EXPECT_TRUE(match.shooter->getOffMyHands);
    EXPECT_FALSE(bot_->shotMade);
    EXPECT_FALSE(bot_->shotPrepared);
    EXPECT_FALSE(manager->ShotClockStopped);
    EXPECT_FLOAT_EQ(manager->ShotClockTimer, core::vars(match.app).ShootingTime);
    // The hand-over signal is a short pulse that has to drop again by itself.
    match.seconds(0.15f);
    EXPECT_FALSE(match.shooter->getOffMyHands);
}

TEST_F(BotShooter, EmotePicksFollowTheMoodGroups) {
    build(0);
    std::map<int, int> picks;
    for (int i = 0; i < 2900; ++i) {
        // A chance of 0 keeps the emote from showing, yet the pick is still stored in Smiley, so
        // thousands of picks can be counted without running a frame.
        bot_->SendSmiley("happy", 0.0f);
        ++picks[bot_->Smiley];
    }
    // Checked before the lookups below, because operator[] on a map would add missing entries. The
    // expected shares are 10 : 10 : 9, which is why 2900 draws give round numbers.
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_NEAR(picks[1], 1000, 100);
    EXPECT_NEAR(picks[8], 1000, 100);
    EXPECT_NEAR(picks[7], 900, 100);

    for (int i = 0; i < 200; ++i) {
        bot_->SendSmiley("teasing", 0.0f);
        EXPECT_TRUE(bot_->Smiley == 3 || bot_->Smiley == 5);
        bot_->SendSmiley("angry", 0.0f);
        EXPECT_TRUE(bot_->Smiley == 2 || bot_->Smiley == 4 || bot_->Smiley == 6);
    }
    bot_->Smiley = 0;
    // The full chance rules out an unlucky roll, so the unchanged 0 shows that an unknown mood
    // picks nothing.
    bot_->SendSmiley("bored", 100.0f);
    EXPECT_EQ(bot_->Smiley, 0);
    match.seconds(2.0f);
    EXPECT_EQ(shownSmiley(), 0);
}

TEST_F(BotShooter, EmoteShowsAfterOnePointEightSecondsForOneSecond) {
    build(0);
    // A chance above 100 takes the roll out of the test and leaves the timing alone. The checks
    // fall at 1.7, 1.9 and 2.9 s, around the appearance at 1.8 and the end at 2.8.
    bot_->SendSmiley("angry", 101.0f);
    const int pick = bot_->Smiley;
    match.seconds(1.7f);
    EXPECT_EQ(shownSmiley(), 0);
    match.seconds(0.2f);
    EXPECT_EQ(shownSmiley(), pick);
    match.seconds(1.0f);
    EXPECT_EQ(shownSmiley(), 0);
}

TEST_F(BotShooter, EmoteChanceIsThePercentGiven) {
    build(0);
    int shown = 0;
    for (int i = 0; i < 500; ++i) {
        bot_->SendSmiley("teasing", 40.0f);
        match.seconds(1.9f);
        if (shownSmiley() != 0) ++shown;
        // Completes a cycle of 3 s, so the smiley is gone again before the next roll and cannot be
        // counted twice.
        match.seconds(1.1f);
    }
    EXPECT_NEAR(shown, 200, 35);
}

}  // namespace
