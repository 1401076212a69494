// The end of regular time over a slow network: the two phones' clocks run out one network delay
// apart, and a goal in that moment must count on both phones or on neither.
#include <gtest/gtest.h>

#include <functional>

#include "DelayedLink.h"
#include "OnlinePhones.h"

namespace tiltaro::testing {
namespace {

void shortMatch(AppContext& a) { core::vars(a).GameTime = 30.0f; }

PhoneSetup account(uint64_t seed, const char* id) {
    return {.seed = seed, .prefs = accountIn("random", id, "100", "2"), .tune = shortMatch};
}

// Each phone hears the other 150 ms late, the first (the master client) included.
struct SlowMatch {
    DelayedNetwork net{{0.15, 0.15}};
    OnlinePhones p{net.maker(), account(1, "11"), account(2, "12"), 2.0f};
    HeadlessClient& master() { return p.a; }
    HeadlessClient& other() { return p.second(); }
};

// Steps until the scorer's phone counts its goal, then gives `onCounted` the moment.
bool untilCounted(OnlinePhones& p, HeadlessClient& scorer, int before,
                  const std::function<void()>& onCounted) {
    if (!p.runUntil([&] { return managerOf(scorer)->myScore() > before; }, 5.0f)) return false;
    onCounted();
    return true;
}

void expectOvertimeAtOneAll(HeadlessClient& c) {
    auto& m = *managerOf(c);
    EXPECT_EQ(m.myScore(), 1);
    EXPECT_EQ(m.oppoScore(), 1);
    EXPECT_TRUE(managerOf(c)->overtime());
    EXPECT_TRUE(m.matchIsOn());
    EXPECT_FALSE(m.finished());
    EXPECT_FALSE(c.shown("WinScreen") || c.shown("LostScreen"));
    EXPECT_EQ(c.requestsTo("storematch.php"), 0u);
    EXPECT_EQ(c.text("TimeBoard"), "Overtime");
}

TEST(FinalWhistle, AGoalTheOtherPhoneCountedBeforeItsWhistleCountsOnTheMasterToo) {
    SlowMatch s;
    OnlinePhones& p = s.p;
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 5.0f)) << p.logs();
    ASSERT_TRUE(p.scoreGoal(s.master())) << p.logs();
    // The second phone equalises; its goal is on the way when the master client's clock runs out.
    ASSERT_TRUE(p.shootAtGoal(s.other()));
    ASSERT_TRUE(untilCounted(p, s.other(), 0, [&] {
        managerOf(s.master())->match().setGameClock(0.01f);
    })) << p.logs();
    p.stepSeconds(0.2f);
    EXPECT_FALSE(managerOf(s.master())->matchIsOn());
    // The goal reached the master client after its whistle; the other phone's clock runs out later.
    EXPECT_EQ(managerOf(s.master())->oppoScore(), 1);
    managerOf(s.other())->match().setGameClock(0.1f);
    p.stepSeconds(2.0f);
    expectOvertimeAtOneAll(s.master());
    expectOvertimeAtOneAll(s.other());
}

TEST(FinalWhistle, AGoalTheMasterCountedBeforeItsWhistleCountsOnTheOtherPhoneToo) {
    SlowMatch s;
    OnlinePhones& p = s.p;
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 5.0f));
    ASSERT_TRUE(p.scoreGoal(s.other())) << p.logs();
    // The master client equalises; the link to the other phone slows down, and the other phone's
    // clock runs out before the goal reaches it.
    ASSERT_TRUE(p.shootAtGoal(s.master()));
    ASSERT_TRUE(untilCounted(p, s.master(), 0, [&] {
        s.net.setDelay(1, 0.5);
        managerOf(s.master())->match().setGameClock(0.2f);
        managerOf(s.other())->match().setGameClock(0.01f);
    })) << p.logs();
    p.stepSeconds(3.0f);
    expectOvertimeAtOneAll(s.master());
    expectOvertimeAtOneAll(s.other());
}

TEST(FinalWhistle, WithNoLateGoalBothPhonesEndOnTheSameResultAndOnlyTheWinnerReports) {
    SlowMatch s;
    OnlinePhones& p = s.p;
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 5.0f));
    ASSERT_TRUE(p.scoreGoal(s.other())) << p.logs();
    p.stepSeconds(2.0f);
    managerOf(s.master())->match().setGameClock(0.01f);
    managerOf(s.other())->match().setGameClock(0.4f);
    p.step(2);
    // The master client's clock has run out; it waits for the other phone's word.
    EXPECT_FALSE(managerOf(s.master())->matchIsOn());
    EXPECT_FALSE(managerOf(s.master())->finished());
    EXPECT_EQ(s.master().text("TimeBoard"), "0");
    p.stepSeconds(2.0f);
    EXPECT_TRUE(s.other().shown("WinScreen"));
    EXPECT_TRUE(s.master().shown("LostScreen"));
    EXPECT_EQ(managerOf(s.master())->oppoScore(), 1);
    EXPECT_EQ(managerOf(s.other())->myScore(), 1);
    EXPECT_EQ(s.other().requestsTo("storematch.php"), 1u);
    EXPECT_EQ(s.master().requestsTo("storematch.php"), 0u);
}

}  // namespace
}  // namespace tiltaro::testing
