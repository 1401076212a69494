// The match model's rules, on a plain clock: turns, clocks, goals, meters, power-ups, the
// collectible and the end of the match.
#include <gtest/gtest.h>

#include "MatchFixture.h"

namespace tiltaro::testing {
namespace {

using match::Hit;
using match::Phase;
using match::PowerUp;
using match::Side;

// Each test starts with Side::Own on the shot. MatchFixture holds the model `m` and the scripted
// parts around it: `journal` lists what the model told, `random` hands out queued draws, and
// `host` says whether there is a connection.
class MatchModel : public ::testing::Test, public MatchFixture {
protected:
    void SetUp() override { m.kickOff(Side::Own); }
};

TEST_F(MatchModel, AFlickedTurnEndsOnlyOnceTheCoinRestsThreeSecondsAfterTheLastFlick) {
    // Two things have to hold together before the turn passes: three seconds since the last flick
    // and a slow coin. The first loop has rest without the time, the second the time without rest.
    m.flicked();
    EXPECT_TRUE(m.lastFlickMade());
    EXPECT_TRUE(m.shotClockStopped()) << "the last flick stops the shot clock";
    EXPECT_FALSE(m.mayFlick(Side::Own));
    for (int i = 0; i < 170; ++i) {  // under 3 s, the coin at rest
        frame();
        m.coinRolling(Side::Own, kFrame, 0.0f);
    }
    EXPECT_EQ(m.shooter(), Side::Own);
    for (int i = 0; i < 60; ++i) {  // past 3 s, still moving
        frame();
        m.coinRolling(Side::Own, kFrame, 0.5f);
    }
    EXPECT_EQ(m.shooter(), Side::Own);
    m.coinRolling(Side::Opponent, kFrame, 0.0f);
    EXPECT_EQ(m.shooter(), Side::Own) << "only the shooter's watch ends its turn";
    m.coinRolling(Side::Own, kFrame, 0.1f);
    EXPECT_EQ(m.shooter(), Side::Opponent);
    EXPECT_FALSE(m.shotClockStopped());
    EXPECT_FLOAT_EQ(m.shotClock(), 8.0f);
    EXPECT_TRUE(m.inGrace());
    frame();
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_FALSE(m.inGrace()) << "0.1 s after the change of turn";
}

TEST_F(MatchModel, TheShotClockRunningOutPassesTheTurnWithoutAShot) {
    // The shot clock starts at 8: at 7.9 s the turn still stands, at 8.1 s it has passed. The
    // match clock has lost the same 8.1 s from its 110.
    seconds(7.9f);
    EXPECT_EQ(m.shooter(), Side::Own);
    EXPECT_TRUE(m.shootWarning());
    seconds(0.2f);
    EXPECT_EQ(m.shooter(), Side::Opponent);
    EXPECT_EQ(journal.count("turn opponent"), 1);
    EXPECT_NEAR(m.gameClock(), 110.0f - 8.1f, 0.02f) << "the match clock runs through";
}

TEST_F(MatchModel, TheLastEightSecondsOfRegularTimeHaveNoShotClock) {
    m.setGameClock(9.0f);
    seconds(1.1f);
    EXPECT_TRUE(m.shotClockStopped());
    const float frozen = m.shotClock();
    seconds(5.0f);
    EXPECT_FLOAT_EQ(m.shotClock(), frozen);
    EXPECT_EQ(m.shooter(), Side::Own) << "no turn runs out of time";
}

TEST_F(MatchModel, ALevelScoreAtFullTimeGoesToOvertimeWhereTheNextGoalWins) {
    // Half of the second uses up regular time, the other half runs in overtime: the shot clock,
    // stopped until then, starts again from 8 and reads 8 - 0.5 = 7.5, while the match clock stays
    // at 0.
    m.setGameClock(0.5f);
    seconds(1.0f);
    EXPECT_TRUE(m.overtime());
    EXPECT_EQ(m.phase(), Phase::Overtime);
    EXPECT_FALSE(m.shotClockStopped()) << "the shot clock runs again in overtime";
    EXPECT_NEAR(m.shotClock(), 7.5f, 0.05f) << "from the full shot clock, half a second ago";
    EXPECT_FLOAT_EQ(m.gameClock(), 0.0f);
    seconds(2.0f);
    EXPECT_EQ(journal.count("overtime"), 1);
    m.flicked();
    ASSERT_TRUE(m.goalEntered());
    EXPECT_TRUE(m.finished());
    EXPECT_EQ(journal.count("won"), 1);
    m.finish();
    seconds(1.0f);
    EXPECT_EQ(journal.count("won"), 1) << "the end is told once";
    EXPECT_EQ(m.goals(Side::Own), 1) << "the score stands at the final goal";
}

TEST_F(MatchModel, DifferentScoresAtFullTimeEndTheMatch) {
    m.flicked();
    ASSERT_TRUE(m.goalEntered());
    m.setGameClock(0.2f);
    seconds(0.5f);
    EXPECT_TRUE(m.finished());
    EXPECT_FALSE(m.overtime());
    EXPECT_EQ(journal.said.back(), "won");
}

TEST_F(MatchModel, AGoalCountsForTheShooterOnceUntilTheCoinIsBack) {
    m.flicked();
    ASSERT_TRUE(m.goalEntered());
    EXPECT_EQ(m.phase(), Phase::GoalCelebration);
    EXPECT_FALSE(m.goalEntered()) << "the same coin bouncing in the net";
    EXPECT_EQ(m.goals(Side::Own), 1);
    // One goal is worth 30 points on the meter; a second count of the same coin would show here as
    // 60.
    EXPECT_FLOAT_EQ(m.meter(Side::Own).value(), 30.0f);
    seconds(1.9f);
    EXPECT_EQ(m.phase(), Phase::Playing);
    EXPECT_EQ(journal.said.back(), "restart opponent") << "the conceding side restarts";
}

TEST_F(MatchModel, NoGoalCountsInTheGraceAfterAChangeOfTurnOrWithoutAConnection) {
    m.endTurn();
    EXPECT_FALSE(m.goalEntered());
    // Waits out the 0.1 s of grace, so that the next refusal is due to the lost connection alone.
    seconds(0.2f);
    host.online = false;
    EXPECT_FALSE(m.goalEntered());
    EXPECT_FALSE(m.mayFlick(Side::Opponent));
    host.online = true;
    EXPECT_TRUE(m.goalEntered());
    EXPECT_EQ(m.goals(Side::Opponent), 1);
}

TEST_F(MatchModel, GoalsInARowRestartWhenTheOtherSideScores) {
    for (Side scorer : {Side::Own, Side::Own, Side::Opponent}) {
        // A goal counts for whoever is the shooter, so the side is set by hand. The 2 s at the end
        // of the round let the celebration pass, as goalEntered refuses a goal until then.
        m.setShooter(scorer);
        ASSERT_TRUE(m.goalEntered());
        seconds(2.0f);
    }
    EXPECT_EQ(m.goalsInARow(Side::Opponent), 1);
    EXPECT_EQ(m.goalsInARow(Side::Own), 0);
}

// Meter credits: a goal to the scorer, the turn's first hit to the defender 0.3 s later unless a
// goal came first; points are added only below full.
TEST_F(MatchModel, TheDefendersMeterTakesTheTurnsFirstHitOnly) {
    struct Case {
        Hit first, second;
        float credited;
    };
    for (Case c : {Case{Hit::Keeper, Hit::Finger, 25.0f}, Case{Hit::Finger, Hit::Keeper, 20.0f}}) {
        const float before = m.meter(Side::Opponent).value();
        m.defenderHit(c.first);
        m.defenderHit(c.second);
        // 0.2 s is before the credit's 0.3 s, and 0.4 s after it. The two rounds add 25 for the
        // keeper and 20 for the finger, each from the first hit; the second hit of the turn adds
        // nothing.
        seconds(0.2f);
        EXPECT_FLOAT_EQ(m.meter(Side::Opponent).value(), before);
        seconds(0.2f);
        EXPECT_FLOAT_EQ(m.meter(Side::Opponent).value(), before + c.credited);
        EXPECT_FLOAT_EQ(m.meter(Side::Own).value(), 0.0f);
        // Two changes of turn bring the shot back to Own in a new turn, where a first hit counts
        // again.
        m.endTurn();
        m.endTurn();
    }
    seconds(0.2f);
    m.defenderHit(Hit::Keeper);
    ASSERT_TRUE(m.goalEntered());
    const float opp = m.meter(Side::Opponent).value();
    seconds(0.5f);
    EXPECT_FLOAT_EQ(m.meter(Side::Opponent).value(), opp) << "a goal within 0.3 s takes its place";
}

TEST_F(MatchModel, AMeterIsRaisedOnlyBelowFullAndTheCollectibleFillsItExactly) {
    struct Case {
        float start;
        bool collectible;
        float expected;
    };
    for (Case c :
         {Case{95, false, 125}, Case{100, false, 100}, Case{40, true, 100}, Case{110, true, 110}}) {
        // Below full a goal adds its whole 30, so 95 becomes 125 and not 100; at 100 it adds
        // nothing. The collectible raises 40 to 100 and leaves 110 as it is.
        m.setMeter(Side::Own, c.start);
        if (c.collectible)
            m.collectibleTaken();
        else
            (m.setShooter(Side::Own), m.goalEntered());
        EXPECT_FLOAT_EQ(m.meter(Side::Own).value(), c.expected) << c.start;
        seconds(2.0f);
    }
}

TEST_F(MatchModel, AFullMeterRollsOnceAndItsPowerUpComesWithItsSidesNextTurn) {
    random.queued = {2.5f};  // the ceiling 3: the frozen keeper
    m.setMeter(Side::Own, 100.0f);
    seconds(1.0f);
    EXPECT_TRUE(m.powerUpWaiting(Side::Own));
    EXPECT_EQ(m.powerUp(Side::Own), PowerUp::FreezeKeeper);
    EXPECT_EQ(journal.count("rolled own FreezeKeeper"), 1) << "rolled once, not every frame";
    EXPECT_FALSE(m.powerUpThisTurn(Side::Own)) << "a meter filled in its own turn waits";
    m.endTurn();
    seconds(0.5f);
    EXPECT_FALSE(m.powerUpThisTurn(Side::Own));
    // The second change of turn gives Own its next turn: a frame later the power-up belongs to it,
    // but the keeper freezes and the meter empties 0.3 s into the turn.
    m.endTurn();
    frame();
    EXPECT_TRUE(m.powerUpThisTurn(Side::Own));
    EXPECT_FALSE(m.keeperFrozen(Side::Opponent));
    seconds(0.3f);
    EXPECT_TRUE(m.keeperFrozen(Side::Opponent)) << "0.3 s into the turn";
    EXPECT_FLOAT_EQ(m.meter(Side::Own).value(), 0.0f);
    seconds(0.1f);
    EXPECT_FALSE(m.powerUpWaiting(Side::Own));
    EXPECT_EQ(m.powerUp(Side::Own), PowerUp::FreezeKeeper) << "the name stays for the turn";
    m.endTurn();
    EXPECT_FALSE(m.keeperFrozen(Side::Opponent)) << "thawed at the turn's end";
    EXPECT_FALSE(m.powerUpThisTurn(Side::Own));
}

TEST_F(MatchModel, TheDoubleShotGivesTheTurnASecondFlick) {
    // The ceiling of 0.5 is 1, the double shot. One frame lets the full meter roll, two changes of
    // turn return to Own, and 0.4 s is past the 0.3 s at which the power-up takes hold.
    random.queued = {0.5f};
    m.setMeter(Side::Own, 100.0f);
    frame();
    m.endTurn();
    m.endTurn();
    seconds(0.4f);
    ASSERT_EQ(m.shotsLeft(), 2);
    m.flicked();
    EXPECT_FALSE(m.lastFlickMade());
    EXPECT_TRUE(m.mayFlick(Side::Own));
    EXPECT_FALSE(m.shotClockStopped());
    m.flicked();
    EXPECT_TRUE(m.lastFlickMade());
    EXPECT_TRUE(m.shotClockStopped());
    m.endTurn();
    EXPECT_EQ(m.shotsLeft(), 1);
}

TEST(PowerUpRoll, TheCeilingOfTheDrawPicksThePowerUp) {
    struct Case {
        float draw;
        PowerUp expected;
    };
    // The edges belong to the lower number: 1.0 is still a double shot and 1.01 a penalty.
    for (Case c : {Case{0.1f, PowerUp::DoubleShot}, Case{1.0f, PowerUp::DoubleShot},
                   Case{1.01f, PowerUp::Penalty}, Case{2.0f, PowerUp::Penalty},
                   Case{2.01f, PowerUp::FreezeKeeper}, Case{3.0f, PowerUp::FreezeKeeper}}) {
        ScriptedRandom r;
        r.queued = {c.draw};
        EXPECT_EQ(match::rollPowerUp(r), c.expected) << c.draw;
    }
    for (PowerUp p : {PowerUp::DoubleShot, PowerUp::Penalty, PowerUp::FreezeKeeper}) {
        EXPECT_EQ(match::powerUpNamed(match::nameOf(p)), p);
        EXPECT_EQ(match::powerUpOfBanner(match::bannerOf(p)), p);
    }
    EXPECT_FALSE(match::powerUpOfBanner("Triple Shot!!"));
}

TEST_F(MatchModel, TheCollectibleIsRolledForEveryFrameOnceItHasBeenHidden25Seconds) {
    seconds(24.9f);
    EXPECT_EQ(random.draws, 0);
    EXPECT_FALSE(m.collectibleShown());
    seconds(0.5f);
    EXPECT_GE(random.draws, 20) << "the middle draw (50) misses every frame";
    random.queued = {33.0f, -2.0f, 2.3f};
    frame();
    ASSERT_TRUE(m.collectibleShown());
    EXPECT_FALSE(m.opponentSeesCollectible());
    seconds(1.0f);
    EXPECT_TRUE(m.opponentSeesCollectible());
    m.collectibleTaken();
    // More than 25 s have gone by on an 8 s shot clock, so the turn has changed several times; the
    // shooter is asked for instead of assumed.
    EXPECT_FLOAT_EQ(m.meter(m.shooter()).value(), 100.0f) << "the shooter's meter";
    EXPECT_FLOAT_EQ(m.meter(other(m.shooter())).value(), 0.0f);
    EXPECT_FALSE(m.collectibleShown());
    EXPECT_FALSE(m.opponentSeesCollectible());
    const int draws = random.draws;
    // 20 s is less than the 25 s wait, which starts again once the collectible is taken, so the
    // full meter's roll is the one draw.
    seconds(20.0f);
    EXPECT_EQ(random.draws - draws, 1) << "only the meter's roll: the collectible waits again";
}

TEST_F(MatchModel, AFinishedMatchTakesNoFlickNoGoalAndShowsNoCollectible) {
    m.finish();
    EXPECT_FALSE(m.mayFlick(Side::Own));
    EXPECT_FALSE(m.goalEntered());
    seconds(30.0f);
    EXPECT_FALSE(m.collectibleShown());
    EXPECT_TRUE(m.shotClockStopped());
}

TEST(MatchModelWithoutClocks, TheTutorialKeepsOneSideAndTurnsAtRest) {
    match::Rules r;
    r.clocks = false;
    r.twoSides = false;
    r.spawnsCollectible = false;
    r.restSpeed = 0.0f;
    r.turnEndWait = 1.0f;
    MatchFixture f(r);
    f.m.kickOff(Side::Own);
    f.seconds(200.0f);
    EXPECT_FALSE(f.m.finished());
    f.m.flicked();
    for (int i = 0; i < 120; ++i) {
        f.frame();
        // The coin rolls for 90 frames and then reports 0, which counts as rest with restSpeed 0.
        // The turn ends once in the last 30 frames; the new turn has no flick yet, so rest ends
        // nothing more.
        f.m.coinRolling(Side::Own, MatchFixture::kFrame, i < 90 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(f.m.shooter(), Side::Own);
    EXPECT_EQ(f.journal.count("turn own"), 1) << "the turn ends at rest, the same side again";
}

TEST(MatchRules, AWinEarnsAFifthOfTheOpponentsLeadInWholePointsAndAtLeastFive) {
    const match::Rules r;
    struct Case {
        float opponent, own, gain;
    };
    // A fifth of the lead, cut to whole points: 33 / 5 = 6.6 gives 6, and 1100.9 / 5 = 220.18
    // gives 220. Where that is under 5, as with 24 / 5 = 4.8 or a negative lead, the gain is 5.
    for (const Case& c : {Case{400, 100, 60}, Case{133, 100, 6}, Case{124, 100, 5},
                          Case{100, 100, 5}, Case{0, 900, 5}, Case{1100.9f, 0, 220}}) {
        EXPECT_FLOAT_EQ(r.ratingGain(c.opponent, c.own), c.gain) << c.opponent << " vs " << c.own;
    }
}

// Online each phone's model waits for the calls that pass the turn and settle regular time; it
// tells what its own clocks and watch saw, and counts a goal only where it is told to.
TEST(MatchModelOnline, TurnsFullTimeAndGoalsWaitForThePhonesWord) {
    // With these rules off the model still tells that a clock ran out or the coin rests, but
    // passes no turn and settles no full time by itself; the calls below do that.
    match::Rules r;
    r.shotClockEndsTurn = false;
    r.fullTimeDecides = false;
    r.restEndsTurn = false;
    r.localOpponent = false;
    MatchFixture f(r);
    f.m.kickOff(Side::Own);
    f.seconds(8.1f);
    EXPECT_EQ(f.m.shooter(), Side::Own);
    EXPECT_GE(f.journal.count("shot clock out own"), 1);
    f.m.endTurn();
    f.m.resetShotClock();
    EXPECT_EQ(f.m.shooter(), Side::Opponent);

    f.m.flicked();
    // No frame runs here: the three seconds since the flick add up from the step given to
    // coinRolling.
    for (int i = 0; i < 200; ++i) f.m.coinRolling(Side::Opponent, MatchFixture::kFrame, 0.0f);
    EXPECT_EQ(f.m.shooter(), Side::Opponent) << "the coin at rest is told, the turn stays";
    EXPECT_GE(f.journal.count("at rest opponent"), 1);

    f.m.goalReported(false);
    EXPECT_TRUE(f.m.celebrating());
    EXPECT_EQ(f.m.goals(Side::Opponent), 0) << "the other phone counts its own goals";
    f.seconds(2.0f);
    f.m.setMeter(Side::Opponent, 100.0f);
    f.frame();
    EXPECT_FALSE(f.m.powerUpWaiting(Side::Opponent)) << "the other phone rolls its own meter";

    // At 0 to 0 a model that decides for itself would go to overtime; this one waits for
    // startOvertime.
    f.m.setGameClock(0.1f);
    f.seconds(0.5f);
    EXPECT_GE(f.journal.count("full time"), 1);
    EXPECT_FALSE(f.m.finished());
    EXPECT_FALSE(f.m.overtime());
    f.m.startOvertime();
    // Passes the shot back to Own, which is why the counted goal goes to that side.
    f.m.endTurn();
    f.seconds(0.2f);
    f.m.goalReported(true);
    EXPECT_TRUE(f.m.finished()) << "a counted overtime goal ends the match";
    EXPECT_EQ(f.m.goals(Side::Own), 1);
    EXPECT_EQ(f.journal.count("won"), 1);
}

}  // namespace
}  // namespace tiltaro::testing
