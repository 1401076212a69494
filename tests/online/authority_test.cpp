// A modified phone cannot decide the match: turns, clocks and the score move only from the phone
// that owns them, and an absence stops the clocks only so often.
#include <gtest/gtest.h>

#include <random>

#include "DelayedLink.h"
#include "OnlinePhones.h"
#include "online/NetCatalogue.h"
#include "online/OnlineFocusCheck.h"
#include "platform/net/NetworkView.h"

namespace tiltaro::testing {
namespace {

NetworkView& viewOf(HeadlessClient& c, const char* object) {
    return *c.object(object)->getComponent<NetworkView>();
}

// Every hand lies over its own hands area.
size_t hands(HeadlessClient& c) { return c.app.findAllWithTag("handsarea").size(); }

// The first phone is the master client and shoots first; each attack comes from one phone and is
// judged on the other.
TEST(Authority, WhatAModifiedPhoneSaysOutOfTurnChangesNothingOnTheOther) {
    struct Case {
        const char* what;
        bool byMaster;
        std::function<void(HeadlessClient& attacker)> attack;
    };
    const Case cases[] = {
        {"the final whistle long before the end", true,
         [](HeadlessClient& m) {
             viewOf(m, "GameManager").rpc("TimeIsUp", RpcTarget::Others, {7, 0});
         }},
        {"a score with no goal", false,
         [](HeadlessClient& o) {
             viewOf(o, "GameManager").rpc("SetOpponentScore", RpcTarget::OthersBuffered, {9});
         }},
        {"the turn passed on one phone only", true,
         [](HeadlessClient& m) {
             viewOf(m, "Coin").rpc("SwitchTurns", RpcTarget::OthersBuffered, {});
         }},
        {"a shot by the defender", false,
         [](HeadlessClient& o) {
             viewOf(o, "Coin").rpc("ShootTheBall", RpcTarget::AllViaServer,
                                   {NetValue(Vec2{0.0f, 900.0f})});
         }},
        {"the shot clock reset by the defender", false,
         [](HeadlessClient& o) {
             viewOf(o, "GameManager").rpc("ResetShotClock", RpcTarget::Others, {});
         }},
        {"more hands on the desk", false,
         [](HeadlessClient& o) {
             o.app.network().registerTemplate("Player", [&o](const NetInstantiation&) {
                 GameObject& junk = o.app.createObject("junk");
                 junk.addComponent<NetworkView>();
                 return &junk;
             });
             for (int i = 0; i < 4; ++i)
                 o.app.network().instantiate("Player", {0.5f * i, 0.0f, -2.0f}, Quat::aboutZ(0));
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LoopbackNetwork net;
        OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                       {.seed = 2, .prefs = guestIn("random")}, 0.5f);
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
        p.stepSeconds(4.0f);
        HeadlessClient& attacker = k.byMaster ? p.a : p.second();
        HeadlessClient& victim = p.other(attacker);
        auto& m = *managerOf(victim);
        const bool victimDefends = defends(victim);
        const float shotClock = m.match().shotClock();
        const Vec3 coin = coinOf(victim)->transform().position();
        k.attack(attacker);
        p.step(3);
        EXPECT_FALSE(m.finished()) << p.logs();
        EXPECT_FALSE(victim.shown("LostScreen"));
        EXPECT_EQ(m.myScore(), 0);
        EXPECT_EQ(m.oppoScore(), 0);
        EXPECT_EQ(defends(victim), victimDefends);
        EXPECT_NE(defends(p.a), defends(p.second()));
        EXPECT_LT(m.match().shotClock(), shotClock);
        const Vec3 now = coinOf(victim)->transform().position();
        EXPECT_NEAR(now.x, coin.x, 1e-3f);
        EXPECT_NEAR(now.y, coin.y, 1e-3f);
        EXPECT_EQ(hands(victim), 2u);
    }
}

// Away, back, away again every nine seconds: three times the clocks wait, then they run.
TEST(Authority, AbsencesStopTheClocksAtMostThreeTimesAMatch) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    auto& m = *managerOf(p.a);
    const float start = m.timeCounter();
    NetworkView& focus = viewOf(p.second(), "FocusCheck");
    for (int i = 0; i < 4; ++i) {
        focus.rpc("StartCountDown", RpcTarget::Others, {});
        p.stepSeconds(9.0f);
        focus.rpc("StopCountdown", RpcTarget::Others, {});
        p.stepSeconds(0.5f);
    }
    EXPECT_EQ(online::OnlineFocusCheck::Instance(p.a.app)->opponentPauses(), 3);
    // 38 seconds went by: 27 with the clocks stopped.
    EXPECT_NEAR(start - m.timeCounter(), 11.0f, 0.5f);
    EXPECT_EQ(p.a.app.activeSceneIndex(), core::scene::kOnlineMatch);
}

// A master client that says it is away and plays on moves neither the other phone's clock nor the
// turn; the away phone stops its own clocks as well.
TEST(Authority, AnAwayMastersClockAndTurnWaitWithTheOtherPhone) {
    LoopbackNetwork net;
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 3.0f));
    p.stepSeconds(2.0f);
    auto& waiting = *managerOf(p.second());
    const bool waitingDefends = defends(p.second());
    // Its app lost the focus (a notification pulled down) and goes on running.
    p.a.app.notifyFocus(false);
    p.step(2);
    const float clock = waiting.timeCounter();
    // The modified master's clock runs on and corrects the other's, and its shot clock passes the
    // turn.
    NetworkView& manager = viewOf(p.a, "GameManager");
    for (int i = 0; i < 9; ++i) {
        p.stepSeconds(1.0f);
        manager.rpc("CorrectTime", RpcTarget::Others, {NetValue(clock - 1.0f - i)});
    }
    viewOf(p.a, "Coin").rpc("SwitchTurns", RpcTarget::AllBuffered, {});
    p.step(2);
    EXPECT_FLOAT_EQ(waiting.timeCounter(), clock);
    EXPECT_EQ(defends(p.second()), waitingDefends);
    EXPECT_TRUE(managerOf(p.a)->timerPaused());
}

// With nobody shooting, each turn lasts the shot clock: the master client's passes it, whatever
// the other phone's clock says and however the link's delay wanders.
TEST(Authority, WithNobodyShootingEveryTurnLastsTheShotClockUnderJitter) {
    DelayedNetwork net({0.03, 0.03});
    OnlinePhones p(net.maker(), {.seed = 1, .prefs = guestIn("random")},
                   {.seed = 2, .prefs = guestIn("random")}, 0.5f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(0.03, 0.3);
    p.between = [&] {
        net.setDelay(0, jitter(rng));
        net.setDelay(1, jitter(rng));
    };
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 5.0f));
    const float shotClock = core::vars(p.a.app).ShootingTime;
    double turnStart = p.a.app.time().time;
    bool masterDefends = defends(p.a);
    int turns = 0;
    float longest = 0.0f;
    for (int frame = 0; frame < 60 * 70; ++frame) {
        p.step();
        if (defends(p.a) == masterDefends) continue;
        const double now = p.a.app.time().time;
        longest = std::max(longest, static_cast<float>(now - turnStart));
        turnStart = now;
        masterDefends = defends(p.a);
        ++turns;
    }
    EXPECT_GE(turns, 7);
    EXPECT_LE(longest, shotClock + HeadlessClient::kFrame + 1e-3f) << p.logs();
}

}  // namespace
}  // namespace tiltaro::testing
