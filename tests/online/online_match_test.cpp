/*
 * Plays online matches between two headless phones on an in-process loopback network and checks
 * that both phones agree on score, turns, clocks and result, and that at most one of them reports
 * the match. A test takes its network from LoopbackNetwork, builds an OnlinePhones pair with
 * net.maker(), and steps until bothPlaying() before it acts. From then on simulated time moves
 * only when the test steps the phones, and pausedA or pausedB holds one of them still while the
 * other runs. Outcomes are read from the match managers, the shown screens, the recorded web
 * requests and the stored preferences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OnlinePhones.h"
#include "online/OnlineFocusCheck.h"
#include "platform/device/Device.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiRect.h"

namespace tiltaro::testing {
namespace {

// Matches played to the end here last this long.
void shortMatch(AppContext& a) { core::vars(a).GameTime = 20.0f; }

// Every setup made here carries shortMatch, so a test that needs the match to finish waits about
// 20 simulated seconds. The code matters to the "host" and "join" modes, which meet by sharing it;
// random players leave it empty.
PhoneSetup account(uint64_t seed, const char* mode, const char* id, const char* rating,
                   const char* code = "") {
    return {.seed = seed, .prefs = accountIn(mode, id, rating, "2", code), .tune = shortMatch};
}

// Both phones must have finished, since each runs its own manager and one may end some frames
// before the other. The managers are dereferenced unchecked, so call this only while both phones
// are in a match scene.
bool over(OnlinePhones& p) {
    return managerOf(p.a)->finished() && managerOf(p.second())->finished();
}

// Runs a match of normal length with both phones shooting by themselves, then compares the two
// phones' records turn by turn before it looks at who reported what.
TEST(OnlineMatch, AWholeMatchEndsAlikeOnBothPhonesAndOnlyTheWinnerReports) {
    LoopbackNetwork net;
    // The setups are written out instead of using account() because that would shorten the match
    // to 20 seconds; this one needs enough turns to compare, hence also the 400 second limit
    // below.
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = accountIn("random", "11", "380", "2")},
                   {.seed = 2, .prefs = accountIn("random", "12", "480", "2")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    p.autoPlay({1.0f, 0.0f});
    // At every turn's end both phones have the coin where it came to rest.
    int turns[2] = {0, 0};
    // Starts from the roles at kick-off, so the first change noticed is the end of the first turn
    // and not its beginning.
    bool wasInactive[2] = {defends(p.a), defends(p.second())};
    std::vector<Vec3> rested[2];
    // The hook runs while the phones are being stepped and watches each phone for itself. A flip
    // of defends() marks the end of a turn on that phone, and the coin is sampled at that phone's
    // own flip, so a message delay between the two does not spoil the comparison.
    p.between = [&] {
        HeadlessClient* phones[2] = {&p.a, &p.second()};
        for (int i = 0; i < 2; ++i) {
            auto* coin = coinOf(*phones[i]);
            if (defends(*phones[i]) == wasInactive[i]) continue;
            wasInactive[i] = defends(*phones[i]);
            ++turns[i];
            rested[i].push_back(coin->transform().position());
        }
    };
    ASSERT_TRUE(p.runUntil([&] { return over(p); }, 400.0f)) << p.logs();
    // The hook refers to locals declared after p, which are destroyed before it, and the steps
    // further down must not add more turns to the lists.
    p.between = nullptr;

    auto& ma = *managerOf(p.a);
    auto& mb = *managerOf(p.second());
    EXPECT_EQ(ma.myScore(), mb.oppoScore());
    EXPECT_EQ(ma.oppoScore(), mb.myScore());
    // A finished match has a winner, because a level score leads to overtime instead of an end.
    EXPECT_NE(ma.myScore(), ma.oppoScore());
    // Guards against an empty comparison: with hardly any turns played, the position checks below
    // would pass without proving much.
    EXPECT_GT(turns[0], 10);
    EXPECT_EQ(turns[0], turns[1]);
    // Has to be an ASSERT, as the loop indexes both lists with the same i.
    ASSERT_EQ(rested[0].size(), rested[1].size());
    for (size_t i = 0; i < rested[0].size(); ++i) {
        EXPECT_NEAR(rested[0][i].x, rested[1][i].x, 0.01f) << "turn " << i;
        EXPECT_NEAR(rested[0][i].y, rested[1][i].y, 0.01f) << "turn " << i;
    }

    HeadlessClient& winner = ma.myScore() > ma.oppoScore() ? p.a : p.second();
    HeadlessClient& loser = p.other(winner);
    EXPECT_TRUE(winner.shown("WinScreen"));
    EXPECT_TRUE(loser.shown("LostScreen"));
    // Gives the requests time to go out, and gives the loser time to send one it should not,
    // before they are counted.
    p.stepSeconds(3.0f);
    EXPECT_EQ(winner.requestsTo("increaserating.php"), 1u);
    EXPECT_EQ(winner.requestsTo("storematch.php"), 1u);
    EXPECT_EQ(loser.requestsTo("increaserating.php") + loser.requestsTo("storematch.php"), 0u);
    const auto* stored = winner.lastRequestTo("storematch.php");
    const std::string winnerId = &winner == &p.a ? "11" : "12";
    const std::string loserId = &winner == &p.a ? "12" : "11";
    auto field = [&](const char* name) {
        for (const auto& [k, v] : stored->fields)
            if (k == name) return v;
        return std::string("<none>");
    };
    // The reporting phone files itself as player1, so player1 and winner carry the same id
    // whichever phone won, and player1_score is the reporter's own score.
    EXPECT_EQ(field("player1"), winnerId);
    EXPECT_EQ(field("player2"), loserId);
    EXPECT_EQ(field("winner"), winnerId);
    EXPECT_EQ(field("player1_score"), std::to_string(managerOf(winner)->myScore()));
    EXPECT_EQ(winner.prefs().getInt("cachedwins"), 1);
    EXPECT_EQ(winner.prefs().getString("winstreak"), "1");
    EXPECT_EQ(loser.prefs().getInt("cachedwins"), 0);
    EXPECT_EQ(loser.prefs().getString("losestreak"), "1");
}

// Nobody shoots during normal time, so the score is still 0-0 when the clock runs out.
TEST(OnlineMatch, ALevelScoreGoesToOvertimeAndTheNextGoalDecides) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                   account(2, "random", "12", "300"), 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    // The match lasts 20 seconds, so 25 leaves some room. Both clocks are awaited because they do
    // not reach zero in the same frame.
    ASSERT_TRUE(p.runUntil(
        [&] {
            return managerOf(p.a)->timeCounter() <= 0 && managerOf(p.second())->timeCounter() <= 0;
        },
        25.0f));
    // Lets both managers act on the expired clock before their overtime state is read.
    p.step(2);
    for (HeadlessClient* c : {&p.a, &p.second()}) {
        EXPECT_TRUE(managerOf(*c)->overtime());
        EXPECT_TRUE(managerOf(*c)->matchIsOn());
        EXPECT_EQ(c->text("TimeBoard"), "Overtime");
        EXPECT_FALSE(managerOf(*c)->finished());
    }
    EXPECT_EQ(p.a.text("GoPrompt"), "Score to win!");
    p.stepSeconds(3.0f);
    // The shot clock runs again in overtime and is shown to the shooter.
    HeadlessClient* shooter = p.shooter();
    ASSERT_NE(shooter, nullptr);
    EXPECT_LT(managerOf(*shooter)->match().shotClock(), 8.0f);
    EXPECT_FALSE(managerOf(*shooter)->match().shotClockStopped());

    // Keeps hold of this phone under a fixed name, because asking p.shooter() again after the goal
    // could give the other one.
    HeadlessClient& scorer = *shooter;
    ASSERT_TRUE(p.scoreGoal(scorer)) << p.logs();
    p.stepSeconds(1.0f);
    ASSERT_TRUE(over(p));
    EXPECT_TRUE(scorer.shown("WinScreen"));
    EXPECT_TRUE(p.other(scorer).shown("LostScreen"));
    EXPECT_EQ(scorer.requestsTo("storematch.php"), 1u);
    EXPECT_EQ(scorer.requestsTo("increaserating.php"), 1u);
    EXPECT_EQ(p.other(scorer).requestsTo("storematch.php"), 0u);
    EXPECT_EQ(scorer.prefs().getString("winstreak"), "1");
    EXPECT_EQ(scorer.prefs().getInt("cachedwins"), 1);
}

// The phones' clocks run apart by their delays; whichever phone's shot clock runs out first, the
// master client passes the turn when its own does.
TEST(OnlineMatch, ANobodyShootsTurnPassesWhicheverPhonesShotClockRunsOutFirst) {
    // Each pass puts a different phone's clock ahead, and the turn has to change hands exactly the
    // same way in both.
    for (bool masterAhead : {true, false}) {
        SCOPED_TRACE(masterAhead ? "the master's clock ahead" : "the other phone's clock ahead");
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                       account(2, "random", "12", "300"), 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        // One phone runs half a second alone, as if the other's frames came late.
        (masterAhead ? p.pausedB : p.pausedA) = true;
        // With one phone paused only the other one steps, so its shot clock ends up half a second
        // further on. Both run together again afterwards, and the lead stays.
        p.stepSeconds(0.5f);
        p.pausedA = p.pausedB = false;
        // Remembers who was shooting, so the wait below can ask for the opposite. If p.a was
        // shooting, masterShot is true and the wait ends once p.a defends and the second phone
        // does not. Requiring both rules out a moment when the two phones disagree about the turn.
        const bool masterShot = !defends(p.a);
        ASSERT_TRUE(p.runUntil(
            [&] { return defends(p.a) == masterShot && defends(p.second()) != masterShot; },
            core::vars(p.a.app).ShootingTime + 2.0f))
            << p.logs();
    }
}

// The two delays lie on either side of the one second limit: after 0.5 seconds the match just
// stops, after 3 it is a win for the player who stayed.
TEST(OnlineMatch, AnOpponentLeavingAfterTheFirstSecondIsAWinWithinItNothing) {
    for (float leaveAfter : {0.5f, 3.0f}) {
        SCOPED_TRACE(leaveAfter);
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                       account(2, "random", "12", "600"), 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        // The second phone stands still while the first plays on, then disconnects and gets a
        // single step by hand so that it can handle its own disconnection.
        p.pausedB = true;
        p.stepSeconds(leaveAfter);
        p.second().app.network().disconnect();
        p.second().step();
        p.pausedB = false;
        p.stepSeconds(1.0f);
        auto& m = *managerOf(p.a);
        EXPECT_FALSE(m.matchIsOn());
        if (leaveAfter < 1.0f) {
            EXPECT_FALSE(p.a.shown("WinScreen"));
            EXPECT_EQ(p.a.requestsTo("storematch.php"), 0u);
            continue;
        }
        EXPECT_TRUE(p.a.shown("WinScreen"));
        EXPECT_EQ(p.a.text("WinScreenScore"), "Opponent Disconnected");
        // The clock must stay where it was when the win was given; five more seconds with the win
        // screen up must neither move it nor send a second report.
        const float clock = m.timeCounter();
        p.stepSeconds(5.0f);
        EXPECT_FLOAT_EQ(m.timeCounter(), clock);
        // One win, counted and reported once however long the screen stays.
        EXPECT_EQ(p.a.requestsTo("storematch.php"), 1u);
        EXPECT_EQ(p.a.requestsTo("increaserating.php"), 1u);
        EXPECT_EQ(p.a.prefs().getString("winstreak"), "1");
        // A win by the opponent's leaving raises the win streak but not cachedwins, unlike a win
        // on goals, which raises both.
        EXPECT_EQ(p.a.prefs().getInt("cachedwins"), 0);
        // Beating an opponent rated 500 above gains 100.
        EXPECT_FLOAT_EQ(m.ratingGain(), 100.0f);
    }
}

// An opponent who leaves within the first second wins nobody anything, and the other player
// waits for the next as the first player of a room others can find: a random player meets
// another or the bot, a friend waits for the friend to come back with the same code.
TEST(OnlineMatch, AnOpponentLeavingInTheFirstSecondLeavesTheOtherWaitingForTheNext) {
    // One row per way of leaving: friends chooses a shared code over random pairing, firstLeaves
    // picks the phone that goes, and nextComes says whether a third phone turns up.
    struct Case {
        const char* name;
        bool friends;
        bool firstLeaves;
        bool nextComes;
    };
    const Case cases[] = {
        {"random, the second leaves, nobody comes", false, false, false},
        {"random, the first leaves, another comes", false, true, true},
        {"friends, the joiner leaves and comes back", true, false, true},
        {"friends, the host leaves and comes back as a joiner", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackNetwork net;
        // A row without friends overrides the mode with "random", so the same calls with "host"
        // and "join" serve both kinds of match.
        auto player = [&](uint64_t seed, const char* id, const char* mode) {
            return account(seed, c.friends ? mode : "random", id, "100", "4321");
        };
        OnlinePhones p(net.maker(), player(1, "11", "host"), player(2, "12", "join"), 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        HeadlessClient& leaver = c.firstLeaves ? p.a : p.second();
        HeadlessClient& stays = p.other(leaver);
        // 0.4 seconds is within the first second, so no win may come of the leaving.
        p.stepSeconds(0.4f);
        leaver.app.network().disconnect();
        // One step lets the leaver handle its disconnection; the pause that follows keeps it out
        // of the rest of the test.
        leaver.step();
        (c.firstLeaves ? p.pausedA : p.pausedB) = true;
        p.stepSeconds(1.0f);

        auto& m = *managerOf(stays);
        EXPECT_FALSE(m.matchIsOn());
        EXPECT_FALSE(stays.shown("WinScreen"));
        EXPECT_EQ(stays.requestsTo("storematch.php") + stays.requestsTo("storefriendlymatch.php"),
                  0u);
        EXPECT_TRUE(stays.shown("WaitingPrompt"));
        EXPECT_EQ(stays.text("WaitingPrompt"), "Waiting for the opponent...");
        EXPECT_EQ(stays.text("TimeBoard"), "20");  // the whole (short) match ahead
        // The room must be open and visible again with one player in it, otherwise nobody could
        // find it and the wait would never end.
        const NetRoom* room = stays.app.network().currentRoom();
        ASSERT_NE(room, nullptr) << p.logs();
        EXPECT_TRUE(room->isOpen);
        EXPECT_TRUE(room->isVisible);
        EXPECT_EQ(stays.app.network().players().size(), 1u);
        // Whoever stays becomes the first player. When the first phone left, the one that stays
        // had been at the top end with a turned camera, so the end, the role and the camera
        // rotation all have to change over.
        EXPECT_EQ(online::ownEnd(stays.app), online::DeskEnd::Bottom);
        EXPECT_FALSE(defends(stays));
        EXPECT_FLOAT_EQ(stays.app.mainCamera()->transform().rotation(), 0.0f);

        if (!c.nextComes) {
            // With nobody else coming, a random player is in the bot match after these five
            // seconds at the latest.
            p.stepSeconds(5.0f);
            EXPECT_EQ(stays.app.activeSceneIndex(),
                      c.friends ? core::scene::kOnlineMatch : core::scene::kBotMatch);
            continue;
        }
        // The newcomer is a third phone on the same network, also where the row speaks of a friend
        // coming back; there it joins with the same code, 4321.
        HeadlessClient next(onlinePhone(net.maker(), player(3, "13", "join")));
        // OnlinePhones steps only its own pair, so the third phone gets its frames from this hook,
        // input first and then the tick.
        p.between = [&] {
            next.app.input().beginFrame();
            next.app.tick(HeadlessClient::kFrame);
        };
        // The manager is null until the newcomer has reached a match scene. The name is waited for
        // as well, because the names are compared right after.
        auto playing = [](HeadlessClient& phone) {
            auto* manager = managerOf(phone);
            return manager && manager->matchIsOn() && manager->opponentNameSet();
        };
        EXPECT_TRUE(p.runUntil([&] { return playing(stays) && playing(next); }, 6.0f)) << p.logs();
        p.stepSeconds(1.0f);
        EXPECT_EQ(m.opponentName(), managerOf(next)->myName());
        EXPECT_EQ(managerOf(next)->opponentName(), m.myName());
        EXPECT_EQ(online::ownEnd(next.app), online::DeskEnd::Top);
        EXPECT_FALSE(defends(stays));
        EXPECT_TRUE(defends(next));
        // A second after the start the new match's clock must have moved: from 20 it has to be
        // below 19.5. Both phones must also show nearly the same time, since the old clock must
        // not carry over.
        EXPECT_LT(m.timeCounter(), m.gameTime() - 0.5f);
        EXPECT_NEAR(m.timeCounter(), managerOf(next)->timeCounter(), 0.1f);
        // The hook refers to next, which is destroyed before p, so it must not stay installed.
        p.between = nullptr;
    }
}

// The two absences lie on either side of the ten second countdown: 5 seconds only pause the match,
// 10.5 seconds lose it.
TEST(OnlineMatch, AwayForFiveSecondsPausesBothClocksForTenTheOpponentWins) {
    for (float away : {5.0f, 10.5f}) {
        SCOPED_TRACE(away);
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                       account(2, "random", "12", "100"), 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        p.stepSeconds(2.0f);
        // The second phone's app goes to the background and sleeps.
        p.second().app.notifyFocus(false);
        // The notices are given before the phone is frozen, as on a real device, where an app
        // hears that it goes to the background before it stops getting frames.
        p.second().app.notifyPause(true);
        p.pausedB = true;
        // Two frames let the notice reach the first phone, so the clocks recorded next are already
        // paused ones.
        p.step(2);
        auto& m = *managerOf(p.a);
        const float clock = m.timeCounter();
        const float shotClock = m.match().shotClock();
        EXPECT_TRUE(m.timerPaused());
        EXPECT_TRUE(p.a.shown("OpponentGonePanel"));
        // In the long case this runs to 10.4 seconds, past the end of the countdown, and the
        // clocks must still be unchanged: they stay paused during the absence and do not start
        // again once the match is won.
        p.stepSeconds(away - 0.1f);
        EXPECT_FLOAT_EQ(m.timeCounter(), clock);
        EXPECT_FLOAT_EQ(m.match().shotClock(), shotClock);
        p.second().app.notifyPause(false);
        p.second().app.notifyFocus(true);
        p.pausedB = false;
        p.stepSeconds(0.5f);
        if (away < 10.0f) {
            // The countdown is back at its full ten seconds, so a later absence does not start
            // with what this one left over.
            EXPECT_FLOAT_EQ(online::OnlineFocusCheck::Instance(p.a.app)->countdown(), 10.0f);
            EXPECT_FALSE(p.a.shown("OpponentGonePanel"));
            EXPECT_FALSE(m.timerPaused());
            EXPECT_LT(m.timeCounter(), clock);
            EXPECT_EQ(p.second().app.activeSceneIndex(), core::scene::kOnlineMatch);
        } else {
            EXPECT_TRUE(p.a.shown("WinScreen"));
            EXPECT_EQ(p.a.text("WinScreenScore"), "Opponent Disconnected");
            EXPECT_EQ(p.a.requestsTo("storematch.php"), 1u);
            // The phone that slept too long finds on waking that it is out: it goes to the menu,
            // drops its connection and reports nothing, leaving the single report to the winner.
            EXPECT_EQ(p.second().app.activeSceneIndex(), core::scene::kMenu);
            EXPECT_FALSE(p.second().app.network().isConnected());
            EXPECT_EQ(p.second().requestsTo("storematch.php"), 0u);
        }
    }
}

// A phone whose connection checks fail warns its player, takes no flick and is away for the
// opponent (clocks paused, the countdown); a good check brings it back. Offline for good, it goes
// to the menu at its fourth failed check and the opponent wins when the countdown runs out.
TEST(OnlineMatch, AFailedConnectionCheckIsAnAbsenceAndAGoodOneTheReturn) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                   account(2, "random", "12", "100"), 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    HeadlessClient& b = p.second();
    // The cast is to a reference, so a device of another type throws here instead of giving a null
    // pointer. An empty pingResult makes the connection checks fail, and a number makes them
    // succeed.
    auto& probe = dynamic_cast<HeadlessDevice&>(b.app.device());
    auto& m = *managerOf(p.a);

    probe.pingResult = std::nullopt;
    ASSERT_TRUE(p.runUntil([&] { return b.shown("NoInternet"); }, 2.5f));
    // The warning shows on the second phone first; its opponent learns of the absence a little
    // later, over the network.
    p.step(2);
    EXPECT_FALSE(core::vars(b.app).ConnectedToInternet);
    EXPECT_TRUE(p.a.shown("OpponentGonePanel"));
    EXPECT_TRUE(m.timerPaused());

    probe.pingResult = 20;
    ASSERT_TRUE(p.runUntil([&] { return !b.shown("NoInternet"); }, 2.5f));
    p.step(2);
    EXPECT_TRUE(core::vars(b.app).ConnectedToInternet);
    EXPECT_FALSE(p.a.shown("OpponentGonePanel"));
    EXPECT_FALSE(m.timerPaused());

    probe.pingResult = std::nullopt;
    ASSERT_TRUE(p.runUntil([&] { return b.app.activeSceneIndex() == core::scene::kMenu; }, 9.0f));
    // Going to the menu does not end the match for the opponent at once. The absence began with
    // the first failed check, so part of the ten seconds is used up by now and the rest fits into
    // the 5 second wait below.
    EXPECT_FALSE(p.a.shown("WinScreen"));
    ASSERT_TRUE(p.runUntil([&] { return p.a.shown("WinScreen"); }, 5.0f)) << p.logs();
    EXPECT_EQ(p.a.text("WinScreenScore"), "Opponent Disconnected");
    // Reported once the room service has filed the match.
    EXPECT_TRUE(p.runUntil([&] { return p.a.requestsTo("storematch.php") == 1u; }, 1.0f))
        << p.logs();
}

// The countdown starts at 10, so 4.6 seconds leave about 5.4, which must read "5" and not be
// rounded up to "6".
TEST(OnlineMatch, TheCountdownShowsTheSecondsLeftWhileTheOpponentIsAway) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                   account(2, "random", "12", "100"), 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    p.second().app.notifyPause(true);
    p.pausedB = true;
    p.stepSeconds(4.6f);
    EXPECT_EQ(p.a.text("OpponentGoneCountdown"), "5");
}

TEST(OnlineMatch, AfterTheEndLeavingOrStayingAwayReportsAndCountsNothing) {
    for (const char* how : {"leaves", "away", "own connection lost"}) {
        SCOPED_TRACE(how);
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                       account(2, "random", "12", "100"), 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        HeadlessClient* shooter = p.shooter();
        // One goal settles the match: the shooter leads 1-0 when the 20 seconds are over, so there
        // is no overtime and it is known who wins.
        ASSERT_TRUE(p.scoreGoal(*shooter));
        ASSERT_TRUE(p.runUntil([&] { return over(p); }, 30.0f));
        p.stepSeconds(1.0f);
        HeadlessClient& winner = *shooter;
        HeadlessClient& loser = p.other(winner);
        // Taken after the win has been counted, so that any later change means it was counted
        // twice.
        const std::string streak = winner.prefs().getString("winstreak");
        const int wins = winner.prefs().getInt("cachedwins");
        // The std::string makes this compare the text; two const char pointers would be compared
        // by address.
        if (std::string(how) == "leaves") {
            loser.app.network().disconnect();
        } else if (std::string(how) == "away") {
            loser.app.notifyPause(true);
        } else {
            net.service.cutOff(winner.app.network());
        }
        // Longer than the ten second countdown, so an absence wrongly turned into a win would show
        // up by now.
        p.stepSeconds(15.0f);
        EXPECT_EQ(winner.requestsTo("storematch.php"), 1u);
        EXPECT_EQ(winner.requestsTo("increaserating.php"), 1u);
        EXPECT_EQ(loser.requestsTo("storematch.php"), 0u);
        EXPECT_EQ(winner.prefs().getString("winstreak"), streak);
        EXPECT_EQ(winner.prefs().getInt("cachedwins"), wins);
        EXPECT_EQ(loser.prefs().getString("losestreak"), "1");
        EXPECT_NE(winner.text("WinScreenScore"), "Opponent Disconnected");
        EXPECT_EQ(loser.app.activeSceneIndex(), core::scene::kOnlineMatch);
    }
}

// A friends' match, joined by the code 2020, between an account rated 380 and a guest who has no
// rating to publish.
TEST(OnlineMatch, AGuestOpponentsEmptyLeagueAndRatingCountAsZero) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), account(1, "host", "11", "380", "2020"),
                   {.seed = 2, .prefs = guestIn("join", "2020")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    p.step(3);
    auto& m = *managerOf(p.a);
    // With the guest counted as 0 the opponent is 380 below, and the win is worth 5.
    EXPECT_FLOAT_EQ(m.ratingGain(), 5.0f);
    EXPECT_TRUE(p.a.app.log().contains(
        "The opponent publishes no \"rating\" (a guest); counting it as 0."));
    EXPECT_TRUE(p.a.app.log().contains(
        "The opponent publishes no \"league_type\" (a guest); counting it as 0."));
    EXPECT_EQ(p.a.object("BotBadge")->getComponent<Image>()->sprite, "leagues/0");
    // The guest sees any opponent as unknown.
    EXPECT_EQ(p.second().object("BotFlag")->getComponent<Image>()->sprite, "flagsrounded/hqx");
    EXPECT_EQ(p.second().text("OpponentName"), m.myName());
    EXPECT_EQ(m.opponentName(), managerOf(p.second())->myName());
    // A guest publishes level 0 and is shown at the ladder's first level, as in the bot match.
    EXPECT_EQ(p.a.text("OpponentLevel"), "1") << p.logs();
}

TEST(OnlineMatch, EachGoalIsCountedOnceForTheShooterAndTheCoinRestartsInTheConcedersHalf) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                   account(2, "random", "12", "100"), 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    ASSERT_TRUE(p.scoreGoal(p.a));
    // The goal sign reads upright on both screens, the turned one too.
    for (HeadlessClient* c : {&p.a, &p.second()})
        EXPECT_FLOAT_EQ(c->object("GoalSign")->transform().rotation(),
                        c->app.mainCamera()->transform().rotation());
    p.stepSeconds(2.0f);
    // Both phones keep the coin in the same desk coordinates, and only the second phone's camera
    // is turned. The second player's half is therefore y = 3 on both screens, and after the goal
    // at the other end the coin lies at y = -3 on both.
    for (HeadlessClient* c : {&p.a, &p.second()})
        EXPECT_NEAR(coinOf(*c)->transform().position().y, 3.0f, 1e-4);
    EXPECT_EQ(managerOf(p.a)->myScore(), 1);
    EXPECT_EQ(managerOf(p.second())->oppoScore(), 1);
    EXPECT_EQ(managerOf(p.second())->myScore(), 0);
    // The scorer's meter took the goal's points and the other phone shows them.
    EXPECT_FLOAT_EQ(managerOf(p.a)->match().meter(match::Side::Own).value(), 30.0f);
    EXPECT_FLOAT_EQ(managerOf(p.second())->match().meter(match::Side::Opponent).value(), 30.0f);
    ASSERT_TRUE(p.scoreGoal(p.second()));
    p.stepSeconds(2.0f);
    for (HeadlessClient* c : {&p.a, &p.second()})
        EXPECT_NEAR(coinOf(*c)->transform().position().y, -3.0f, 1e-4);
    EXPECT_EQ(p.a.text("ScoreBoard"), "1-1");
}

TEST(OnlineMatch, BothPhonesShowEachHandInItsPlayersSkinAndAtItsPlayersAngle) {
    LoopbackNetwork net;
    // Wraps accountIn so that the skin is set on top of the ordinary account preferences. The
    // returned function keeps only the pointers, which is enough because string literals are
    // passed in.
    auto skin = [](const char* id, const char* s) {
        return [id, s](IPreferences& p) {
            accountIn("random", id, "100", "2")(p);
            p.setString("skincolor", s);
        };
    };
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = skin("11", "3")},
                   {.seed = 2, .prefs = skin("12", "2")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    // The second player defends first and holds a finger toward the right post of its goal.
    HeadlessClient& b = p.second();
    // The press has to fall between beginFrame and tick to belong to that frame. No release
    // follows, so the finger stays down while the phones step on.
    b.app.input().beginFrame();
    b.app.input().pointerDown(b.screen({0.9f, 3.0f}));
    b.app.tick(HeadlessClient::kFrame);
    p.stepSeconds(1.5f);
    auto sprite = [](HeadlessClient& c, const char* name) {
        return c.object(name)->getComponent<SpriteRenderer>()->sprite;
    };
    // The names go by the end of the desk and not by whose phone it is: on both phones PlayerHand
    // is the first player's and OppoHand the second's.
    for (HeadlessClient* c : {&p.a, &b}) {
        EXPECT_EQ(sprite(*c, "PlayerHand"), "hands/Hand3");
        EXPECT_EQ(sprite(*c, "PlayerKeeper"), "hands/Finger3");
        EXPECT_EQ(sprite(*c, "OppoHand"), "hands/Hand2");
        EXPECT_EQ(sprite(*c, "OppoKeeper"), "hands/Finger2");
    }
    // The angle on the phone that moves the hand is compared with its copy on the other phone. An
    // untouched hand lies at 180 degrees, of either sign, so the first check proves that there was
    // a turn to copy.
    const float owner = b.object("OppoHand")->transform().rotation();
    const float copy = p.a.object("OppoHand")->transform().rotation();
    EXPECT_NE(std::fabs(owner), 180.0f);  // it turned
    EXPECT_NEAR(deltaAngle(owner, copy), 0.0f, 1.0f);
}

// The flag and the badge of the match bar open their pop-ups from a finger-sized square that stays
// inside the bar, and on any screen shape the desk lies under the bar, never beneath it, so a coin
// resting along the desk's top edge takes the press.
TEST(OnlineMatch, TheMatchBarsButtonsStayInTheBarAndTheCoinAlongTheDesksTopCanBePressed) {
    struct Screen {
        int width, height;
    };
    for (Screen screen : {Screen{900, 1600}, Screen{1080, 2400}, Screen{1600, 1200}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                       account(2, "random", "12", "100"), 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        p.stepSeconds(2.5f);      // the opening zoom is over
        HeadlessClient& c = p.a;  // shoots first, from the bottom end
        // The size changes when the match is already running, so the bar and the desk have to
        // adapt to the new shape, whether tall or wider than high.
        dynamic_cast<HeadlessDevice&>(c.app.device())
            .setResolution(screen.width, screen.height, false);
        const Rect bar = UiRect::on(*c.object("MatchBar")).rect();
        for (const char* name : {"BotFlagTap", "BotBadgeTap"}) {
            const Rect r = UiRect::on(*c.object(name)).rect();
            EXPECT_GE(r.w, 96.0f) << name;
            EXPECT_GE(r.h, 96.0f) << name;
            // The rectangles are upright, so two opposite corners inside the bar mean that the
            // whole button is inside.
            EXPECT_TRUE(bar.contains({r.x, r.y}) && bar.contains({r.x + r.w, r.y + r.h})) << name;
        }
        ASSERT_TRUE(c.tap("BotFlagTap"));
        EXPECT_TRUE(c.shown("WhatCountryIsThis"));
        ASSERT_TRUE(c.tap("BotBadgeTap"));
        EXPECT_TRUE(c.shown("WhatBadgeIsThis"));
        auto* coin = coinOf(c);
        for (float x : {-2.45f, -1.6f, 1.6f, 2.45f}) {
            SCOPED_TRACE(x);
            const Vec2 spot{x, 4.45f};
            // The coin is moved on both phones, so that their copies do not drift apart.
            for (HeadlessClient* phone : {&p.a, &p.second()})
                core::ShotMechanics::restCoinAt(coinOf(*phone)->gameObject(), spot);
            c.app.input().beginFrame();
            c.app.input().pointerDown(c.screen(spot));
            c.app.tick(HeadlessClient::kFrame);
            EXPECT_TRUE(coin->dragging());
            // Let go without a shot.
            coin->dropDrag();
            // The release comes only after the drag has been dropped, so the turn is not used up
            // and the coin can be pressed again at the next x.
            c.app.input().beginFrame();
            c.app.input().pointerUp(c.screen(spot));
            c.app.tick(HeadlessClient::kFrame);
        }
    }
}

TEST(OnlineMatch, ACoinReachingTheGoalAfterTheFinalWhistleScoresNothing) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), account(1, "random", "11", "100"),
                   account(2, "random", "12", "100"), 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    ASSERT_TRUE(p.scoreGoal(p.a));
    ASSERT_TRUE(p.runUntil([&] { return over(p); }, 30.0f));
    // The coin rolls on into the loser's goal after the end.
    for (HeadlessClient* c : {&p.a, &p.second()}) {
        // Both phones get the same rolling coin, since each has its own body for it. It starts at
        // y = 3.8 and moves up at 8, toward the goal at the top end.
        core::ShotMechanics::restCoinAt(coinOf(*c)->gameObject(), {0.6f, 3.8f});
        coinOf(*c)->body()->setVelocity({0.0f, 8.0f});
    }
    p.stepSeconds(2.0f);
    // The sum of both scores stays at the one goal scored earlier, which also catches a goal
    // credited to the wrong side.
    EXPECT_EQ(managerOf(p.a)->myScore() + managerOf(p.a)->oppoScore(), 1);
    EXPECT_EQ(managerOf(p.second())->myScore() + managerOf(p.second())->oppoScore(), 1);
    EXPECT_EQ(p.a.requestsTo("storematch.php"), 1u);
}

}  // namespace
}  // namespace tiltaro::testing
