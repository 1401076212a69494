// The bot match manager in the real scene: the opponent's identity, the rating gain, the clocks,
// overtime and the end of the match.
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "DeskScene.h"
#include "botmatch/roster/Roster.h"
#include "core/ResourceNames.h"
#include "core/Rules.h"
#include "platform/audio/AudioSource.h"

namespace {

using tiltaro::testing::DeskScene;
using tiltaro::testing::loggedIn;

// The name must belong to an object that has a Text, since both lookups are dereferenced at once.
// The reference is to the live component, so a later read sees the current colour.
tiltaro::Text& textOf(DeskScene& s, const char* name) {
    return *s.object(name)->getComponent<tiltaro::Text>();
}

// The match's sound playing the clip.
tiltaro::AudioSource* soundOf(DeskScene& s, const char* clip) {
    // Several audio sources sit on the one object and are told apart only by their clip. The
    // result is null if none has it.
    for (auto* a : s.object("MatchSounds")->getComponents<tiltaro::AudioSource>())
        if (a->clip == clip) return a;
    return nullptr;
}

// The two sets hold the exact values expected over all seeds, not limits. Rating and league are
// strings because they go into the preferences that way; a guest's are not used.
struct IdentityCase {
    const char* name;
    bool guest;
    const char* rating;
    const char* league;
    std::set<int> levels;
    std::set<int> leagues;
};

class OpponentIdentity : public ::testing::TestWithParam<IdentityCase> {};

// Each seed builds a new scene and adds the bot's level and league to the sets. Comparing whole
// sets at the end means that each expected value must turn up at least once in 24 draws and that
// no other may appear.
TEST_P(OpponentIdentity, DrawsLevelAndLeagueNearThePlayers) {
    const IdentityCase& c = GetParam();
    std::set<int> levels, leagues;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        DeskScene::Options o;
        o.seed = seed;
        if (!c.guest) o.prefs = [&](tiltaro::IPreferences& p) { loggedIn(p, c.rating, c.league); };
        DeskScene s(o);
        const auto& m = s.manager().bot();
        levels.insert(static_cast<int>(m.level));
        leagues.insert(m.league);
        if (!c.guest) {
            // The bot's rating is the middle of its level's hundred: level 1 gives 50 and level 4
            // gives 350.
            EXPECT_EQ(m.rating, 100.0f * m.level - 50.0f) << "level " << m.level;
        }
        EXPECT_EQ(s.text("OpponentLevel"), std::to_string(static_cast<int>(m.level)));
        EXPECT_EQ(s.app.find("BotBadge")->getComponent<tiltaro::Image>()->sprite,
                  "leagues/" + std::to_string(m.league));
        EXPECT_EQ(m.id, "0");
        const std::string flag = s.app.find("BotFlag")->getComponent<tiltaro::Image>()->sprite;
        if (c.guest) {
            EXPECT_EQ(m.rating, 0.0f);
            // Searching backwards from position 0 tests for a prefix. It aborts on failure because
            // the number is read from the seventh character on, and stoi throws on text without
            // digits.
            ASSERT_EQ(m.name.rfind("Guest_", 0), 0u) << m.name;
            const int n = std::stoi(m.name.substr(6));
            EXPECT_GE(n, 200);
            EXPECT_LE(n, 1000);
            EXPECT_EQ(flag, "flagsrounded/hqx");
            EXPECT_EQ(s.manager().player().id, "0");
        } else {
            EXPECT_FALSE(m.name.empty());
            EXPECT_EQ(flag, tiltaro::core::flagResource(m.country));
            EXPECT_EQ(s.manager().player().id, "42");
        }
        EXPECT_EQ(s.text("OpponentName"), m.name);
    }
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(leagues, c.leagues);
}

// The bot's league is the player's or the one below. League 3 gives {2, 3}, league 6 gives {5, 6},
// and league 0 stays {0} because nothing lies below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpponentIdentity,
    ::testing::Values(IdentityCase{"Guest", true, "", "", {1}, {0}},
                      IdentityCase{"Level1", false, "50", "2", {1}, {1, 2}},
                      IdentityCase{"Level5", false, "1700", "3", {4, 5}, {2, 3}},
                      IdentityCase{"League0", false, "500", "0", {2, 3}, {0}},
                      IdentityCase{"League6", false, "500", "6", {2, 3}, {5, 6}}),
    [](const auto& info) { return info.param.name; });

// The gap is the bot's rating minus the player's, with its sign. From 0 it is 50 / 5 = 10, from 10
// it is 40 / 5 = 8, and 25 lands exactly on the floor. At 30 a fifth is 4, raised to 5. The row
// with 99 has a negative gap and still gives 5; taken without its sign it would give 9.8.
TEST(RatingIncrease, IsAFifthOfTheRatingGapButNeverBelowFive) {
    struct Case {
        const char* rating;
        float expected;
    };
    // A level-1 player always meets a level-1 bot (rating 50).
    for (Case c : {Case{"0", 10.0f}, Case{"10", 8.0f}, Case{"25", 5.0f}, Case{"30", 5.0f},
                   Case{"99", 5.0f}}) {
        DeskScene::Options o;
        o.prefs = [&](tiltaro::IPreferences& p) { loggedIn(p, c.rating, "0"); };
        DeskScene s(o);
        EXPECT_EQ(s.manager().ratingGain(), c.expected) << "rating " << c.rating;
    }
}

// The displayed number is rounded up: after 1.1 s about 6.9 s remain and the board shows 7, after
// 5.1 s about 2.9 s remain and it shows 3.
TEST(ShotClock, CountsDownInThePlayersTurnAndPassesTheTurnAtZero) {
    DeskScene s;
    s.step();
    EXPECT_EQ(s.text("GoPrompt"), "GO!!");
    EXPECT_EQ(s.text("ShotClock"), "8");
    EXPECT_EQ(textOf(s, "ShotClock").color, tiltaro::core::ToColor("FF8C42"));
    s.stepSeconds(1.1f);
    EXPECT_EQ(s.text("GoPrompt"), "");
    EXPECT_EQ(s.text("ShotClock"), "7");
    s.stepSeconds(4.0f);
    EXPECT_EQ(s.text("ShootPrompt"), "Shoot!");
    EXPECT_EQ(textOf(s, "ShotClock").color, tiltaro::Color::red());
    EXPECT_EQ(s.text("ShotClock"), "3");
    EXPECT_FALSE(s.botShoots());
    // About 2.9 s are left on the clock, so a limit of 3.5 s is enough only if the turn passes on
    // time.
    ASSERT_TRUE(s.runUntil([&] { return s.botShoots(); }, 3.5f));
    s.step();
    EXPECT_EQ(s.text("ShootPrompt"), "");
    EXPECT_EQ(s.text("ShotClock"), "");  // the bot's clock is not shown
    // The keeper on show belongs to the side that defends, so the two swap when the turn passes.
    EXPECT_TRUE(s.shown("PlayerKeeper"));
    EXPECT_FALSE(s.shown("OppoKeeper"));
}

TEST(ShotClock, IsOffInTheLastEightSecondsOfRegularTime) {
    DeskScene s;
    s.step();
    // After the 1.5 s below, about 7.5 s remain, which is inside the last eight. The shot clock is
    // reset first so that it starts full.
    s.match().setGameClock(9.0f);
    s.match().resetShotClock();
    s.stepSeconds(1.5f);
    // The shot clock starts from 8 s, while 1.5 s plus these 7 s make 8.5 s. Had it kept counting
    // it would reach zero within the loop, so staying above zero shows that it stands still.
    for (int i = 0; i < 7 * 60; ++i) {
        s.step();
        if (s.match().gameClock() <= 0.0f) break;
        ASSERT_EQ(s.text("ShotClock"), "") << "at " << s.match().gameClock();
        ASSERT_EQ(s.text("ShootPrompt"), "");
        ASSERT_GT(s.match().shotClock(), 0.0f);
        ASSERT_FALSE(s.botShoots()) << "the player's turn never runs out";
    }
}

// The score is still 0-0 when the game clock runs out, which is the tie. The shot clock has to
// keep running in overtime, unlike in the last seconds of regular time.
TEST(Overtime, ATieGoesToOvertimeAndTheNextGoalEndsTheMatch) {
    DeskScene s;
    s.step();
    s.match().setGameClock(0.2f);
    s.stepSeconds(0.3f);
    EXPECT_TRUE(s.match().overtime());
    EXPECT_EQ(s.text("TimeBoard"), "OVERTIME");
    EXPECT_EQ(s.text("GoPrompt"), "Score to Win!");
    EXPECT_FALSE(s.match().shotClockStopped());
    s.stepSeconds(1.2f);
    EXPECT_EQ(s.text("GoPrompt"), "");
    EXPECT_EQ(s.text("TimeBoard"), "OVERTIME");
    EXPECT_FALSE(s.match().finished());

    // The player scores in overtime.
    s.placeCoin({0.7f, 4.3f});  // beside the keeper, heading into the goal
    s.body().setVelocity({0.0f, 3.0f});
    ASSERT_TRUE(s.runUntil([&] { return s.match().finished(); }, 1.0f));
    EXPECT_EQ(s.goals(tiltaro::match::Side::Own), 1);
    EXPECT_EQ(s.text("ScoreBoard"), "1-0");
    EXPECT_TRUE(s.shown("WinScreen"));
    EXPECT_FALSE(s.shown("LostScreen"));
    // Three more seconds pass so that anything that rewrites the boards late would show up.
    s.stepSeconds(3.0f);
    EXPECT_EQ(s.text("TimeBoard"), "OVERTIME");
    EXPECT_EQ(s.text("ScoreBoard"), "1-0");
}

TEST(EndOfRegularTime, DifferentScoresEndTheMatchWithTheTimeBoardAtZero) {
    DeskScene s;
    s.step();
    s.match().setGoals(tiltaro::match::Side::Opponent, 2);
    s.match().setGameClock(0.1f);
    s.stepSeconds(0.2f);
    EXPECT_TRUE(s.match().finished());
    EXPECT_FALSE(s.match().overtime());
    EXPECT_EQ(s.text("TimeBoard"), "0");
    EXPECT_TRUE(s.shown("LostScreen"));
    EXPECT_EQ(s.prefs().getString("losestreak"), "1");
}

// The preferences start with two cached wins, so a win must leave three and a loss zero. A null
// mode leaves the stored game mode unset.
struct EndCase {
    const char* name;
    bool win;
    bool loggedIn;
    const char* mode;
    int cachedWinsAfter;
    size_t ratingRequests;
    size_t storeRequests;
};

class EndGame : public ::testing::TestWithParam<EndCase> {};

// The end is called twice in one frame and again two frames later, which covers both an immediate
// repeat and a late one. A second pass would show as a bell played twice, four cached wins or a
// repeated request.
TEST_P(EndGame, RunsTheEndSequenceOnceHoweverOftenItIsCalled) {
    const EndCase& c = GetParam();
    DeskScene::Options o;
    o.prefs = [&](tiltaro::IPreferences& p) {
        if (c.loggedIn) loggedIn(p, "0", "0");
        if (c.mode) p.setString("randomHostJoin", c.mode);
        p.setInt("cachedwins", 2);
        p.setString("askedtorate", "1");  // else the menu's rating prompt takes the cached wins
        // Starting from 2 and 0 makes both effects visible: a win gives 3 and 0, a loss resets the
        // first to 0 and raises the second to 1.
        p.setString("winstreak", "2");
        p.setString("losestreak", "0");
    };
    DeskScene s(o);
    s.step();
    s.match().setGoals(c.win ? tiltaro::match::Side::Own : tiltaro::match::Side::Opponent, 3);
    s.match().finish();
    s.match().finish();
    s.step(2);
    s.match().finish();

    auto* bell = soundOf(s, "sounds/bell");
    EXPECT_EQ(bell->clip, "sounds/bell");
    EXPECT_EQ(bell->playCount(), 1);
    EXPECT_TRUE(s.match().finished());
    EXPECT_TRUE(s.match().shotClockStopped());
    EXPECT_EQ(s.prefs().getInt("cachedwins"), c.cachedWinsAfter);
    EXPECT_EQ(s.prefs().getString("winstreak"), c.win ? "3" : "0");
    EXPECT_EQ(s.prefs().getString("losestreak"), c.win ? "0" : "1");
    EXPECT_EQ(s.shown("WinScreen"), c.win);
    EXPECT_EQ(s.shown("LostScreen"), !c.win);
    EXPECT_EQ(s.shown(c.win ? "WinScreenOptionals" : "LostScreenOptionals"), c.loggedIn);
    EXPECT_EQ(s.requestsTo("increaserating.php"), c.ratingRequests);
    // Aborts on a wrong count because the block below dereferences the last request.
    ASSERT_EQ(s.requestsTo("storematch.php"), c.storeRequests);
    if (c.storeRequests == 1) {
        const auto& r = *s.lastRequestTo("storematch.php");
        EXPECT_EQ(r.field("player1"), "42");
        EXPECT_EQ(r.field("player2"), "0");
        EXPECT_EQ(r.field("winner"), c.win ? "42" : "0");
        EXPECT_EQ(r.field("player1_score"), c.win ? "3" : "0");
        EXPECT_EQ(r.field("player2_score"), c.win ? "0" : "3");
    }
    if (c.ratingRequests == 1) {
        // The player's rating is 0 and a level-1 bot has 50, so the gain sent is 50 / 5 = 10.
        EXPECT_EQ(s.lastRequestTo("increaserating.php")->field("increment"), "10");
    }
}

// A random match with an account stores its result either way, but only a win raises the rating.
// Friend matches and guests send neither request, though their wins still count locally.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndGame,
    ::testing::Values(EndCase{"LoggedInWin", true, true, "random", 3, 1, 1},
                      EndCase{"LoggedInLoss", false, true, "random", 0, 0, 1},
                      EndCase{"FriendModeSendsNothing", true, true, "host", 3, 0, 0},
                      EndCase{"GuestSendsNothing", true, false, nullptr, 3, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(Disconnect, ReportsALossToTheBotAndGoesBackToTheMenu) {
    DeskScene::Options o;
    o.prefs = [](tiltaro::IPreferences& p) { loggedIn(p, "0", "0"); };
    DeskScene s(o);
    // An empty scene takes the menu's index, so the test follows the scene change without building
    // a real menu.
    s.app.registerScene(0, "Menu", [](tiltaro::AppContext&) {});
    s.step();
    s.match().setGoals(tiltaro::match::Side::Own, 2);
    s.manager().Disconnect();
    s.step();
    ASSERT_EQ(s.requestsTo("storematch.php"), 1u);
    // The player leads 2-0 and still loses: leaving decides the winner, while the score is
    // reported as it stood.
    EXPECT_EQ(s.lastRequestTo("storematch.php")->field("winner"), "0");
    EXPECT_EQ(s.lastRequestTo("storematch.php")->field("player1_score"), "2");
    EXPECT_EQ(s.app.activeSceneIndex(), 0);
}

// Leaving the app for the permitted time forfeits a running match, reported only for an account;
// once the end sequence has run, an absence changes nothing.
struct AwayCase {
    const char* name;
    bool loggedIn;
    bool finishedFirst;
    size_t reports;  // storematch requests in all
    // 0 is the menu, reached by a forfeit; 3 is the match scene, which stays open when nothing is
    // forfeited.
    int sceneAfter;
};

class AwayFromTheApp : public ::testing::TestWithParam<AwayCase> {};

TEST_P(AwayFromTheApp, ForfeitsOnlyARunningMatchAndReportsOnlyForAnAccount) {
    const AwayCase& c = GetParam();
    DeskScene::Options o;
    if (c.loggedIn) o.prefs = [](tiltaro::IPreferences& p) { loggedIn(p, "0", "0"); };
    DeskScene s(o);
    auto now = std::chrono::system_clock::time_point{} + std::chrono::seconds(1'800'000'000);
    // The clock is captured by reference, so adding 12 seconds further down moves the app's time
    // at once without running any frames.
    s.app.time().utcClock = [&now] { return now; };
    s.step();
    s.match().setGoals(tiltaro::match::Side::Own, 2);
    s.match().setGoals(tiltaro::match::Side::Opponent, 1);
    if (c.finishedFirst) s.match().finish();
    s.step();
    // Requests from the end sequence are answered before the absence starts, and the streak is
    // read only then. What changes afterwards can come only from the absence.
    s.answerPending();
    const std::string winsBefore = s.prefs().getString("winstreak");

    s.app.notifyPause(true);
    now += std::chrono::seconds(12);
    s.app.notifyPause(false);
    s.step(2);

    EXPECT_EQ(s.requestsTo("storematch.php"), c.reports);
    // After a finished match the stored winner stays the player, 42. A forfeit names the bot, 0,
    // although the player was ahead 2-1.
    if (c.reports > 0) {
        EXPECT_EQ(s.lastRequestTo("storematch.php")->field("winner"), c.finishedFirst ? "42" : "0");
    }
    EXPECT_EQ(s.prefs().getString("winstreak"), winsBefore);
    EXPECT_EQ(s.app.activeSceneIndex(), c.sceneAfter);
    if (c.finishedFirst) {
        EXPECT_TRUE(s.shown("WinScreen"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwayFromTheApp,
    ::testing::Values(AwayCase{"AccountMidMatchForfeits", true, false, 1, 0},
                      AwayCase{"GuestMidMatchReportsNothing", false, false, 0, 0},
                      AwayCase{"AccountAfterTheEndKeepsTheWin", true, true, 1, 3},
                      AwayCase{"GuestAfterTheEndKeepsTheScreen", false, true, 0, 3}),
    [](const auto& info) { return info.param.name; });

TEST(Collectible, AppearsAfterTheIntervalAndAnimatesItsBattery) {
    DeskScene s;
    s.step();
    EXPECT_FALSE(s.shown("Collectible"));
    s.stepSeconds(24.9f);
    // Together with the wait before it, this puts the appearance no later than about 27 s into the
    // match.
    ASSERT_TRUE(s.runUntil([&] { return s.shown("Collectible"); }, 2.0f));
    const tiltaro::Vec3 p = s.app.find("Collectible")->transform().position();
    EXPECT_GE(p.x, -2.0f);
    EXPECT_LE(p.x, 2.0f);
    EXPECT_GE(p.y, -2.3f);
    EXPECT_LE(p.y, 2.3f);
    EXPECT_EQ(p.z, -2.0f);
    EXPECT_FALSE(s.match().opponentSeesCollectible());
    auto* sprite = s.app.find("Collectible")->getComponent<tiltaro::SpriteRenderer>();
    std::set<std::string> frames;
    for (int i = 0; i < 120; ++i) {
        s.step();
        // The set drops repeats, so its size is the number of different pictures seen in 120
        // frames. The same two seconds also give the bot time to notice the battery.
        frames.insert(sprite->sprite);
    }
    EXPECT_TRUE(s.match().opponentSeesCollectible());
    EXPECT_EQ(frames.size(), 5u);
}

}  // namespace

namespace {

std::string spriteOf(DeskScene& s, const char* object) {
    return s.object(object)->getComponent<tiltaro::SpriteRenderer>()->sprite;
}

// The hand and the keeper's finger of one side must carry the same skin number. A stored skin that
// is out of range or not a number, such as 9 or x, is treated like a missing one and drawn from 1
// to 4.
TEST(SceneDress, SkinsAndClassroomComeFromTheProfileOrAreDrawn) {
    struct Case {
        const char* skin;        // nullptr: not stored
        int classroom;           // 0: not stored
        const char* playerSkin;  // nullptr: any of 1..4
        const char* room;
        bool gold;
    };
    for (Case c : {Case{"3", 2, "3", "2", true}, Case{"1", 1, "1", "1", false},
                   Case{nullptr, 0, nullptr, "1", false}, Case{"9", 1, nullptr, "1", false},
                   Case{"x", 2, nullptr, "2", true}}) {
        DeskScene::Options o;
        o.prefs = [&](tiltaro::IPreferences& p) {
            if (c.skin) p.setString("skincolor", c.skin);
            if (c.classroom) p.setInt("classroom", c.classroom);
        };
        DeskScene s(o);
        s.step();
        const std::string hand = spriteOf(s, "PlayerHand");
        const std::string skin = hand.substr(std::string("hands/Hand").size());
        if (c.playerSkin) {
            EXPECT_EQ(skin, c.playerSkin);
        } else {
            // Strings compare character by character, so "12" would also lie between "1" and "4".
            // The length check rules that out.
            EXPECT_TRUE(skin >= "1" && skin <= "4" && skin.size() == 1) << hand;
        }
        EXPECT_EQ(spriteOf(s, "PlayerKeeper"), "hands/Finger" + skin);
        const std::string bot = spriteOf(s, "OppoHand").substr(std::string("hands/Hand").size());
        EXPECT_EQ(bot, std::to_string(s.manager().bot().skin));
        EXPECT_EQ(spriteOf(s, "OppoKeeper"), "hands/Finger" + bot);
        EXPECT_EQ(spriteOf(s, "Classroom"), std::string("desks/class") + c.room);
        EXPECT_EQ(spriteOf(s, "DeskOverlay"), std::string("desks/desk") + c.room);
        const tiltaro::Color gold = tiltaro::core::ToColor("FDBB30");
        // Comparing the result with the flag checks both ways: gold in classroom 2 and not gold in
        // classroom 1.
        EXPECT_EQ(textOf(s, "TimeBoard").color == gold, c.gold);
    }
}

// Each bad value must give the gain of a player rated 0, which is 50 / 5 = 10. Taken as it stands,
// -100000 would give 20010, and a NaN would spread through the arithmetic.
TEST(SceneDress, ABrokenStoredRatingCountsAsZero) {
    for (const char* rating : {"-100000", "nan", "abc"}) {
        DeskScene::Options o;
        o.prefs = [&](tiltaro::IPreferences& p) { loggedIn(p, rating, "0"); };
        DeskScene s(o);
        EXPECT_EQ(s.manager().player().rating, 0.0f) << rating;
        EXPECT_EQ(s.manager().ratingGain(), 10.0f) << rating;
    }
}

}  // namespace
