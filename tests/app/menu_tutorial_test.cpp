// The tutorial from the menu: "How to play" plays it again whenever the player likes, SKIP on its
// first page leaves it, and it is a lesson on the phone alone, so a missing or slow connection
// never throws the player out of it.
#include <gtest/gtest.h>

#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

TEST(MenuTutorialTest, HowToPlayReplaysTheTutorial) {
    for (bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "guest");
        MenuClient c({.before = loggedIn ? storedAccount : nullptr, .firstRun = false});
        c.frame();
        ASSERT_EQ(c.prefs().getString("matchtutored"), loggedIn ? "1" : "");
        ASSERT_TRUE(c.tap(loggedIn ? "HowToPlayButton" : "GuestHowToPlayButton"));
        c.frame();
        EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kTutorial);
        EXPECT_EQ(c.prefs().getString("randomHostJoin"), "random");
    }
}

// Offline, or on a connection slower than a match allows, the lesson goes on.
TEST(MenuTutorialTest, TheTutorialStaysOfflineAndOnASlowConnection) {
    for (std::optional<int> ping : {std::optional<int>(), std::optional<int>(450)}) {
        SCOPED_TRACE(ping ? "slow" : "offline");
        MenuClient c({.firstRun = false});
        c.frame();
        ASSERT_TRUE(c.tap("GuestPlayButton"));
        c.frame();
        ASSERT_EQ(c.app.activeSceneIndex(), core::scene::kTutorial);
        c.device->reachable = ping.has_value();
        c.device->pingResult = ping;
        c.seconds(12.0f);
        EXPECT_EQ(c.app.activeSceneIndex(), core::scene::kTutorial);
    }
}

TEST(MenuTutorialTest, SkipOnTheFirstPageLeavesTheTutorial) {
    MenuClient c({.firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("GuestPlayButton"));
    c.frame();
    ASSERT_EQ(c.app.activeSceneIndex(), core::scene::kTutorial);
    c.seconds(1.0f);
    ASSERT_TRUE(c.tap("SkipTutorialButton"));
    c.frame();
    EXPECT_NE(c.app.activeSceneIndex(), core::scene::kTutorial);
    EXPECT_EQ(c.prefs().getString("matchtutored"), "1");
}

}  // namespace
}  // namespace tiltaro::testing
