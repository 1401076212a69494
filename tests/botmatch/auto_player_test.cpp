// Whole matches on the real desk with the automatic player, and the spread of the bot's flicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DeskScene.h"
#include "app/sim/AutoPlayer.h"
#include "core/Rules.h"

namespace {

using tiltaro::Vec2;
using tiltaro::testing::DeskScene;

// A goal's time is the match's game clock, read after the tick in which the count changed, so it
// is match time and not a frame number.
struct Goal {
    bool byBot;
    float at;
};

// The score text is taken before the extra frames that follow the end. Comparing it with the board
// afterwards shows whether anything still counted.
struct MatchRun {
    std::vector<Goal> goals;
    int shots = 0;
    bool finished = false;
    std::string scoreAtFinish;
};

// Plays until the match reports its end or 14,400 frames have passed. A match that gets stuck
// therefore comes back with finished false instead of hanging the test run.
MatchRun playMatch(DeskScene& s, tiltaro::app::AutoPlayerSkill skill, uint64_t seed) {
    tiltaro::app::AutoPlayer player(s.app, skill, seed);
    MatchRun run;
    int mine = 0, bots = 0;
    for (int frame = 0; frame < 60 * 240 && !s.match().finished(); ++frame) {
        player.beforeFrame();
        s.app.tick(DeskScene::kFrame);
        // A goal is noticed by comparing the count with the one from the frame before. Each change
        // adds one entry, whatever its size, which is why the caller compares the list with the
        // match's own counters.
        if (s.goals(tiltaro::match::Side::Own) != mine)
            run.goals.push_back({false, s.match().gameClock()});
        if (s.goals(tiltaro::match::Side::Opponent) != bots)
            run.goals.push_back({true, s.match().gameClock()});
        mine = s.goals(tiltaro::match::Side::Own);
        bots = s.goals(tiltaro::match::Side::Opponent);
    }
    run.scoreAtFinish = s.text("ScoreBoard");
    for (int frame = 0; frame < 90; ++frame) {  // the end screens settle; the player keeps poking
        player.beforeFrame();
        s.app.tick(DeskScene::kFrame);
    }
    run.shots = player.shotsTaken();
    run.finished = s.match().finished();
    return run;
}

class FullMatch : public ::testing::TestWithParam<float> {};

// The goals are tallied twice, by the match and by the list built from frame to frame, and the
// board, the screens and the streak must agree with both. Nothing after the finished check means
// much if the match never ended, so that check aborts the test.
TEST_P(FullMatch, RunsToAFinishedStateWithAConsistentScore) {
    DeskScene::Options o;
    o.seed = 77;
    DeskScene s(o);
    const float skill = GetParam();
    MatchRun run = playMatch(s, {skill, skill}, 99);
    ASSERT_TRUE(run.finished);
    const auto mine =
        std::count_if(run.goals.begin(), run.goals.end(), [](const Goal& g) { return !g.byBot; });
    const auto bots = static_cast<long>(run.goals.size()) - mine;
    EXPECT_EQ(s.goals(tiltaro::match::Side::Own), mine);
    EXPECT_EQ(s.goals(tiltaro::match::Side::Opponent), bots);
    EXPECT_EQ(s.text("ScoreBoard"), std::to_string(mine) + "-" + std::to_string(bots));
    // No match ends in a draw: a tie goes to overtime, where the next goal decides. That is also
    // why an overtime result has a margin of exactly one.
    EXPECT_NE(mine, bots);
    EXPECT_EQ(s.shown("WinScreen"), mine > bots);
    EXPECT_EQ(s.shown("LostScreen"), mine < bots);
    EXPECT_GE(run.shots, 5) << "the player took its turns";
    if (s.match().overtime()) {
        EXPECT_EQ(s.text("TimeBoard"), "OVERTIME");
        EXPECT_EQ(std::abs(mine - bots), 1);
    } else {
        EXPECT_EQ(s.text("TimeBoard"), "0");
    }
    EXPECT_EQ(s.text("ScoreBoard"), run.scoreAtFinish) << "nothing counts after the end";
    EXPECT_EQ(s.prefs().getString(mine > bots ? "winstreak" : "losestreak"), "1");
}

INSTANTIATE_TEST_SUITE_P(Skills, FullMatch, ::testing::Values(0.2f, 0.9f));

// Compares floats for exact equality on purpose: equal seeds must repeat the whole run, not come
// close to it. Each run builds its own scene, so no state carries over from the first.
TEST(FullMatchReplay, TheSameSeedsPlayTheSameMatch) {
    std::vector<float> times[2];
    std::string scores[2];
    for (int run = 0; run < 2; ++run) {
        DeskScene::Options o;
        o.seed = 4242;
        DeskScene s(o);
        for (const Goal& g : playMatch(s, {0.6f, 0.6f}, 17).goals) times[run].push_back(g.at);
        scores[run] = s.text("ScoreBoard") + " " + tiltaro::core::shortNumber(s.coinAt().x) + "," +
                      tiltaro::core::shortNumber(s.coinAt().y * 1000.0f);
    }
    EXPECT_EQ(times[0], times[1]);
    EXPECT_EQ(scores[0], scores[1]);
}

// A single match can go either way, so the goal differences of three seeds are summed. Results of
// 3-1, 2-0 and 1-2 would give 2 + 2 - 1 = 3. Both players get the same seeds.
TEST(AutoPlayerSkill, AStrongPlayerOutscoresAWeakOne) {
    int strong = 0, weak = 0;
    for (uint64_t seed : {11u, 12u, 13u}) {
        DeskScene::Options o;
        o.seed = seed;
        {
            DeskScene s(o);
            playMatch(s, {1.0f, 1.0f}, seed);
            strong += s.goals(tiltaro::match::Side::Own) - s.goals(tiltaro::match::Side::Opponent);
        }
        {
            DeskScene s(o);
            playMatch(s, {0.0f, 0.0f}, seed);
            weak += s.goals(tiltaro::match::Side::Own) - s.goals(tiltaro::match::Side::Opponent);
        }
    }
    EXPECT_GT(strong, weak);
}

// The bot's forces (71 to 101 per unit of distance, at least 300) against the coin's mass: from
// the centre spot they spread below the cap; only far shots are capped.
TEST(BotShots, SpreadBelowTheSpeedCapFromTheCentre) {
    for (int league : {0, 6}) {
        float lo = 1e9f, hi = 0.0f;
        for (int i = 0; i < 30; ++i) {
            // One flick per fresh scene, with seeds 500 to 529 for both leagues, so the two ranges
            // differ by league and not by luck.
            DeskScene::Options o;
            o.seed = 500 + i;
            DeskScene s(o);
            // Before the bot's shooter starts and reads it.
            s.manager().setBotLeague(league);
            s.step();
            s.placeCoin({0.0f, 0.0f});
            s.step();
            s.bot().MakeTheShot();
            s.step();
            const float v = s.body().velocity().length();
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        ::testing::Test::RecordProperty("league" + std::to_string(league) + "_min",
                                        std::to_string(lo));
        ::testing::Test::RecordProperty("league" + std::to_string(league) + "_max",
                                        std::to_string(hi));
        EXPECT_GT(lo, 12.0f) << "league " << league;
        EXPECT_LT(lo, 18.0f) << "league " << league;
        EXPECT_LE(hi, 21.0f + 1e-3f) << "league " << league;
        // A constant speed, or one always cut to the cap, would pass the limits above but not this
        // one.
        EXPECT_GT(hi - lo, 2.0f) << "league " << league;
    }
}

}  // namespace
