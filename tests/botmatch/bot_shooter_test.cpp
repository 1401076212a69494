/*
 * Checks the bot's shooter and its smileys: where it aims, how hard and when it flicks, how its
 * turn ends, and which smiley follows a mood. The fixture builds a small match with the coin, a
 * marker for the player's keeper, the ice, the battery and eight smileys, all of which the bot
 * reads or switches. Aiming is called directly many times, while flicks are found by stepping
 * frames until the physics records a new force on the coin. Each test has to call build first,
 * because the pointers are null before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "MiniMatch.h"
#include "botmatch/BotEmotes.h"
#include "botmatch/BotShooter.h"
#include "core/Vars.h"

namespace {

using namespace tiltaro;
using match::Side;
using tiltaro::testing::MiniMatch;

class BotShooterTest : public ::testing::Test {
protected:
    // The ice, the battery and the smileys start hidden, so by default the keeper is not frozen
    // and there is nothing to detour for. A test switches on what it needs.
    void build(int league, float keeperX = 0.0f) {
        manager = &match.addManager(league);
        match.addCoin();
        keeperMark = &match.app.createObject("KeeperPosition");
        keeperMark->transform().localPosition = {keeperX, -4.55f, 0.0f};
        ice = &match.app.createObject("MyIce");
        ice->setActive(false);
        battery = &match.app.createObject("Collectible", "collectible");
        battery->transform().localPosition = {1.0f, 1.5f, -2.0f};
        battery->setActive(false);
        botmatch::BotEmotes::Def faces;
        // Smileys are numbered from 1 and the definition's array from 0. Entry 0 of the fixture's
        // own array stays null.
        for (int n = 1; n <= 8; ++n) {
            smileys[n] = &match.app.createObject("Smiley" + std::to_string(n));
            smileys[n]->setActive(false);
            faces.emotes[n - 1] = smileys[n];
        }
        GameObject& bot = match.app.createObject("Bot");
        bot_ = &bot.addComponent<botmatch::BotShooter>(botmatch::BotShooter::Def{
            .coin = match.coin, .keeperTip = keeperMark, .collectible = battery, .playerIce = ice});
        emotes_ = &bot.addComponent<botmatch::BotEmotes>(faces);
        match.frames(1);
    }
    match::Match& game() { return match.match(); }

    // Frames until the coin gets its next flick; the game time then, or -1 after `limit`.
    double timeOfNextFlick(float limit) {
        // A flick shows as a longer list of forces, so the count is taken before the first frame.
        // The time returned can be up to one frame late.
        const size_t before = match.physics->forcesOn(*match.coinBody).size();
        for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
            match.frames(1);
            if (match.physics->forcesOn(*match.coinBody).size() > before)
                return match.app.time().time;
        }
        return -1.0;
    }
    // At least one force must have been recorded, because the last element of an empty list is
    // undefined.
    Vec2 lastForce() { return match.physics->forcesOn(*match.coinBody).back(); }
    // Returns the lowest number on show, or 0 when all are hidden.
    int shownSmiley() const {
        for (int n = 1; n <= 8; ++n)
            if (smileys[n]->activeSelf()) return n;
        return 0;
    }

    MiniMatch match;
    botmatch::BotMatchManager* manager = nullptr;
    GameObject* keeperMark = nullptr;
    GameObject* ice = nullptr;
    GameObject* battery = nullptr;
    GameObject* smileys[9] = {};
    botmatch::BotShooter* bot_ = nullptr;
    botmatch::BotEmotes* emotes_ = nullptr;
};

struct BandCase {
    int league;
    float keeperX;
};

class BotShooterAim : public BotShooterTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BotShooterAim, AimsOnTheGoalLineNeverNearTheKeeper) {
    const auto [league, keeperX] = GetParam();
    build(league, keeperX);
    // The shooter's tables count levels from 1, one above the league. Their widths are in
    // hundredths of a unit.
    const int level = league + 1;
    const float M = botmatch::BotShooter::aimHalfWidth(level) / 100.0f;
    const float b = botmatch::BotShooter::keeperBand(level) / 100.0f;
    float lowest = 10.0f, highest = -10.0f;
    for (int i = 0; i < 3000; ++i) {
        Vec2 t = bot_->DecideShotDirection();
        ASSERT_NEAR(t.y, -5.0f, 1e-5f);
        ASSERT_GE(t.x, -M - 1e-5f);
        ASSERT_LE(t.x, M + 1e-5f);
        // An aim beyond the allowed width is pulled back to its edge, which may lie inside the
        // keeper's band. With the keeper at 0.85 and a band of 0.22 the right side would begin at
        // 1.07, past the widest aim of about 0.92.
        const bool atLimit = std::fabs(std::fabs(t.x) - M) < 1e-5f;
        ASSERT_TRUE(atLimit || t.x <= keeperX - b + 1e-5f || t.x >= keeperX + b - 1e-5f)
            << "aimed at " << t.x << " with the keeper at " << keeperX;
        lowest = std::min(lowest, t.x);
        highest = std::max(highest, t.x);
    }
    EXPECT_LT(lowest, keeperX - b + 1e-5f) << "uses the side left of the keeper";
    // The smaller of the two is used because the right side shrinks to the edge when the band
    // reaches past it.
    EXPECT_GT(highest, std::min(keeperX + b, M) - 1e-5f) << "and the side right of it";
}

INSTANTIATE_TEST_SUITE_P(Bands, BotShooterAim,
                         ::testing::Values(BandCase{0, 0.0f}, BandCase{6, 0.0f}, BandCase{0, 0.85f},
                                           BandCase{3, -0.5f}));

// The two sides are not mirror images: they run from -0.92 to -0.22 and from 0.22 to 0.91. With
// 4000 draws each end is all but certain to be hit.
TEST_F(BotShooterTest, LeagueZeroWithTheKeeperCentredUsesBothBandsToTheirEnds) {
    build(0, 0.0f);
    float lowest = 10.0f, highest = -10.0f, nearestLeft = -10.0f, nearestRight = 10.0f;
    for (int i = 0; i < 4000; ++i) {
        float x = bot_->DecideShotDirection().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        if (x < 0) nearestLeft = std::max(nearestLeft, x);
        if (x > 0) nearestRight = std::min(nearestRight, x);
    }
    EXPECT_NEAR(lowest, -0.92f, 1e-5f);
    EXPECT_NEAR(highest, 0.91f, 1e-5f);
    EXPECT_NEAR(nearestLeft, -0.22f, 1e-5f);
    EXPECT_NEAR(nearestRight, 0.22f, 1e-5f);
}

// A frozen keeper at 0.4 leaves the other side open, so the aim is -0.4 on each draw, with no
// randomness.
TEST_F(BotShooterTest, FrozenKeeperFarOffCentreIsMirrored) {
    build(0, 0.4f);
    ice->setActive(true);
    for (int i = 0; i < 20; ++i) {
        Vec2 t = bot_->DecideShotDirection();
        EXPECT_NEAR(t.x, -0.4f, 1e-6f);
        EXPECT_NEAR(t.y, -5.0f, 1e-5f);
    }
}

TEST_F(BotShooterTest, FrozenKeeperNearTheCentreGetsTheRandomRule) {
    build(0, 0.2f);
    ice->setActive(true);
    int distinct = 0;
    float previous = 99.0f;
    for (int i = 0; i < 200; ++i) {
        float x = bot_->DecideShotDirection().x;
        // The band of 0.22 around a keeper at 0.2 leaves out everything between -0.02 and 0.42.
        EXPECT_TRUE(x <= -0.02f + 1e-5f || x >= 0.42f - 1e-5f) << x;
        // Counts changes from one draw to the next, not different values. A fixed aim would give
        // 1.
        if (x != previous) ++distinct;
        previous = x;
    }
    EXPECT_GT(distinct, 50);
}

TEST_F(BotShooterTest, VisibleCollectibleDrawsAboutHalfTheShots) {
    build(0);
    battery->setActive(true);
    game().setGameClock(60.0f);
    // Being visible is not enough: the bot must also have noticed the battery, which this timer
    // brings about.
    game().timeUp(match::Timer::CollectibleSeen, Side::Opponent);
    int atBattery = 0;
    for (int i = 0; i < 1000; ++i)
        if (bot_->DecideShotDirection() == Vec2{1.0f, 1.5f}) ++atBattery;
    // For 1000 even draws the standard deviation is about 16, so 60 is nearly four of them.
    EXPECT_NEAR(atBattery, 500, 60);

    game().setGameClock(15.0f);  // too late in the match to detour
    for (int i = 0; i < 100; ++i) EXPECT_NE(bot_->DecideShotDirection(), (Vec2{1.0f, 1.5f}));
}

// The vector (3, 4) has length 5 and is stretched 60 times to reach 300, giving (180, 240). One
// that is already longer stays as it is, and the zero vector has no direction to stretch.
TEST_F(BotShooterTest, ShortVectorIsLengthenedToTheForceFloor) {
    build(0);
    Vec2 v = bot_->ClampShotVector({3.0f, 4.0f});
    EXPECT_NEAR(v.x, 180.0f, 1e-3f);
    EXPECT_NEAR(v.y, 240.0f, 1e-3f);
    EXPECT_EQ(bot_->ClampShotVector({400.0f, -10.0f}), (Vec2{400.0f, -10.0f}));
    EXPECT_EQ(bot_->ClampShotVector({0.0f, 0.0f}), (Vec2{0.0f, 0.0f}));
}

// Both ends rise by one with each league, from 71 to 95 in league 0 up to 77 to 101 in league 6.
struct StrengthRow {
    int league;
    float low, high;
};

class BotShooterFlick : public BotShooterTest, public ::testing::WithParamInterface<StrengthRow> {};

TEST_P(BotShooterFlick, ComesOneAndAHalfToTwoPointEightSecondsInWithTheLeaguesStrength) {
    const StrengthRow row = GetParam();
    build(row.league);
    EXPECT_FLOAT_EQ(botmatch::BotShooter::minShotStrength(row.league + 1, 85.0f), row.low);
    EXPECT_FLOAT_EQ(botmatch::BotShooter::maxShotStrength(row.league + 1, 85.0f), row.high);
    float fastest = 100.0f, slowest = 0.0f;
    for (int turn = 0; turn < 25; ++turn) {
        // The coin goes back to the same spot each turn, so the distance to the goal line is 8.
        // Even the weakest flick then has 8 * 71 = 568, well above the floor of 300, which
        // therefore cannot distort the check of the force.
        match.coin->transform().setPosition({0.0f, 3.0f, -4.0f});
        const double asked = match.app.time().time;
        game().setShooter(Side::Opponent);
        bot_->Shoot();
        EXPECT_TRUE(bot_->shotPrepared());
        const double at = timeOfNextFlick(3.5f);
        ASSERT_GT(at, 0.0) << "no flick";
        const float delay = static_cast<float>(at - asked);
        EXPECT_GE(delay, 1.5f - 1e-3f);
        EXPECT_LE(delay, 2.8f + MiniMatch::kFrame + 1e-3f);
        fastest = std::min(fastest, delay);
        slowest = std::max(slowest, delay);

        EXPECT_GE(bot_->shotStrength(), row.low);
        EXPECT_LE(bot_->shotStrength(), row.high);
        // From y = 3 to the goal line at -5: the force's y is -8 times the strength.
        EXPECT_NEAR(lastForce().y, -8.0f * bot_->shotStrength(), 1e-2f);
        EXPECT_TRUE(game().lastFlickMade());
        game().endTurn();
        game().endTurn();
        EXPECT_EQ(match.shotSound->playCount(), turn + 1);
    }
    // A fixed wait of 2 s would pass the limits in the loop but fail both of these.
    EXPECT_LT(fastest, 1.9f);
    EXPECT_GT(slowest, 2.4f);
}

INSTANTIATE_TEST_SUITE_P(Leagues, BotShooterFlick,
                         ::testing::Values(StrengthRow{0, 71.0f, 95.0f},
                                           StrengthRow{3, 74.0f, 98.0f},
                                           StrengthRow{6, 77.0f, 101.0f}));

TEST_F(BotShooterTest, DoubleShotFlicksAgainTwoSecondsPlusTheUsualWaitLater) {
    build(0);
    game().setShooter(Side::Opponent);
    game().takeEffect(Side::Opponent, match::PowerUp::DoubleShot);
    const double asked = match.app.time().time;
    bot_->Shoot();
    const double first = timeOfNextFlick(2.0f);
    ASSERT_GT(first, 0.0);
    EXPECT_NEAR(first - asked, 1.0, MiniMatch::kFrame + 1e-3) << "a flick with another to come";
    EXPECT_FALSE(game().lastFlickMade());
    const double second = timeOfNextFlick(6.0f);
    ASSERT_GT(second, 0.0);
    // The pause of 2 s plus the usual 1.5 to 2.8 s gives 3.5 to 4.8 s. Two frames are allowed on
    // top because both flicks are seen only at the end of a frame.
    EXPECT_GE(second - first, 3.5 - 1e-3);
    EXPECT_LE(second - first, 4.8 + 2 * MiniMatch::kFrame);
    EXPECT_TRUE(game().lastFlickMade());
    EXPECT_EQ(game().shotsLeft(), 0);
}

TEST_F(BotShooterTest, TurnEndsThreeSecondsAfterTheFlickOnceTheCoinRests) {
    build(0);
    game().setShooter(Side::Opponent);
    bot_->Shoot();
    ASSERT_GT(timeOfNextFlick(3.0f), 0.0);
    EXPECT_TRUE(game().shotClockStopped());
    match.setCoinVelocity({0.5f, 0.0f});
    // The three seconds are over by now, so only the coin's speed of 0.5 holds the turn open. At
    // 0.05 it counts as resting, and a single frame is enough to end the turn.
    match.seconds(3.5f);
    EXPECT_EQ(game().shooter(), Side::Opponent) << "the coin still rolls";

    match.setCoinVelocity({0.05f, 0.0f});
    match.frames(1);
    EXPECT_EQ(game().shooter(), Side::Own);
    EXPECT_TRUE(game().inGrace());
    EXPECT_FALSE(game().lastFlickMade());
    EXPECT_FALSE(bot_->shotPrepared());
    EXPECT_FALSE(game().shotClockStopped());
    EXPECT_FLOAT_EQ(game().shotClock(), core::vars(match.app).ShootingTime);
    match.seconds(0.15f);
    EXPECT_FALSE(game().inGrace());
}

TEST_F(BotShooterTest, EmotePicksFollowTheMoodGroups) {
    build(0);
    std::map<int, int> picks;
    for (int i = 0; i < 2900; ++i) {
        // A chance of 0 keeps the smiley hidden, but the pick is still recorded, so the choice can
        // be tested without letting time pass.
        emotes_->SendSmiley("happy", 0.0f);
        ++picks[emotes_->lastPicked()];
    }
    // Checked before the entries are read, because looking up a missing key in the map would add
    // it.
    ASSERT_EQ(picks.size(), 3u);
    EXPECT_NEAR(picks[1], 1000, 100);
    EXPECT_NEAR(picks[8], 1000, 100);
    EXPECT_NEAR(picks[7], 900, 100);

    for (int i = 0; i < 200; ++i) {
        emotes_->SendSmiley("teasing", 0.0f);
        EXPECT_TRUE(emotes_->lastPicked() == 3 || emotes_->lastPicked() == 5);
        emotes_->SendSmiley("angry", 0.0f);
        const int p = emotes_->lastPicked();
        EXPECT_TRUE(p == 2 || p == 4 || p == 6);
    }
    const int before = emotes_->lastPicked();
    // An unknown mood leaves the last pick alone and shows nothing, even with a chance of 100.
    emotes_->SendSmiley("bored", 100.0f);
    EXPECT_EQ(emotes_->lastPicked(), before);
    match.seconds(2.0f);
    EXPECT_EQ(shownSmiley(), 0);
}

TEST_F(BotShooterTest, EmoteShowsAfterOnePointEightSecondsForOneSecond) {
    build(0);
    emotes_->SendSmiley("angry", 101.0f);
    const int pick = emotes_->lastPicked();
    match.seconds(1.7f);
    EXPECT_EQ(shownSmiley(), 0);
    match.seconds(0.2f);
    EXPECT_EQ(shownSmiley(), pick);
    // That makes 2.9 s in all, just past the end at 1.8 + 1 = 2.8 s.
    match.seconds(1.0f);
    EXPECT_EQ(shownSmiley(), 0);
}

TEST_F(BotShooterTest, EmoteChanceIsThePercentGiven) {
    build(0);
    int shown = 0;
    for (int i = 0; i < 500; ++i) {
        emotes_->SendSmiley("teasing", 40.0f);
        // Each round takes 1.9 + 1.1 = 3 s, longer than the 2.8 s a smiley needs to come and go,
        // so none is counted in the next round.
        match.seconds(1.9f);
        if (shownSmiley() != 0) ++shown;
        match.seconds(1.1f);
    }
    // 40 percent of 500 is 200, with a standard deviation of about 11, so 35 is roughly three of
    // them.
    EXPECT_NEAR(shown, 200, 35);
}

}  // namespace
