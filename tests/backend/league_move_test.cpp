// The league tests of the logged-in menu: qualification after the right streak at the right level,
// the drop window after six losses in a row, the tier moved around the reports as each needs it,
// and one tier per run.
#include <gtest/gtest.h>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Gives the menu the two league windows, which the tests then watch. The menu and this helper hold
// pointers to the same objects, so `activeSelf()` and the texts read here are what the menu last
// set. Build it after the FakeBackend and before `showLoggedInMenu()`, which opens the windows.
struct LeagueWindows {
    explicit LeagueWindows(BackendApp& b) {
        qualify = &window(b, "QualifyWindow", qualifyText);
        drop = &window(b, "DropWindow", dropText);
        b.menu->QualifyWindow = qualify;
        b.menu->QualifyText = qualifyText;
        b.menu->DropWindow = drop;
        b.menu->DropText = dropText;
    }
    // Returns the window itself and hands its label back through `text`. The constructor body
    // calls this after the nullptr member initializers have run, so the labels set here are not
    // overwritten.
    static GameObject& window(BackendApp& b, const char* name, Text*& text) {
        GameObject& w = b.app.createObject(name);
        text = &b.app.createObject("Text", "Untagged", &w).addComponent<Text>();
        // Starts hidden, so a window found active later was opened by the menu.
        w.setActive(false);
        return w;
    }
    GameObject* qualify = nullptr;
    GameObject* drop = nullptr;
    Text* qualifyText = nullptr;
    Text* dropText = nullptr;
};

// One visit to the logged-in menu: the stored tier, streaks and level going in, and the window,
// text, report and tier coming out. A row without a window also has null `text` and `sentTier`.
struct StreakCase {
    const char* name;
    int tier, winstreak, losestreak, level;
    const char* window;  // "qualify", "drop" or nullptr
    const char* text;
    // The two directions report different tiers: a qualification sends the tier moved to (0 to 1
    // sends "1"), a drop sends the tier moved from (3 to 2 sends "3").
    const char* sentTier;  // "current_league" of the one report
    int tierAfter;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of StreakCase.
// Failures then print the case name instead of raw bytes.
void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.name; }

// The rows sit on both sides of the limits. Wooden moves up with two wins at level 2 but not at
// level 1; Bronze stays with two wins at level 9 and with three wins at level 3; Gold drops after
// six losses but not after five. The top tier ignores 30 wins and the bottom tier ignores nine
// losses.
const StreakCase kCases[] = {
    {"WoodenQualifies", 0, 2, 0, 2, "qualify", "You are qualified for Bronze league!", "1", 1},
    {"WoodenTooLowLevel", 0, 2, 0, 1, nullptr, nullptr, nullptr, 0},
    {"BronzeNeedsThreeWins", 1, 2, 0, 9, nullptr, nullptr, nullptr, 1},
    {"BronzeNeedsLevelFour", 1, 3, 0, 3, nullptr, nullptr, nullptr, 1},
    {"DiamondToSplinter", 5, 7, 0, 12, "qualify", "You are qualified for Splinter league!", "6", 6},
    {"SplinterIsTheTop", 6, 30, 0, 40, nullptr, nullptr, nullptr, 6},
    {"GoldDrops", 3, 0, 6, 8, "drop", "You have dropped to Silver league.", "3", 2},
    {"FiveLossesStay", 3, 0, 5, 8, nullptr, nullptr, nullptr, 3},
    {"WoodenNeverDrops", 0, 0, 9, 1, nullptr, nullptr, nullptr, 0},
};

class LeagueMoveTest : public ::testing::TestWithParam<StreakCase> {};

TEST_P(LeagueMoveTest, OpensItsWindowAndReportsTheTier) {
    const StreakCase& c = GetParam();
    FakeBackend b;
    LeagueWindows w(*b);
    b->prefs->setString("league_type", std::to_string(c.tier));
    b->prefs->setString("winstreak", std::to_string(c.winstreak));
    b->prefs->setString("losestreak", std::to_string(c.losestreak));
    b->prefs->setString("level", std::to_string(c.level));
    // The stored values have to be in place before this call, because the move is decided inside
    // it.
    b->menu->showLoggedInMenu();

    // No reply has been given yet, so this shows that the tier moves locally without waiting for
    // the service.
    EXPECT_EQ(b->prefs->getString("league_type"), std::to_string(c.tierAfter));
    // A null window becomes an empty string, which matches neither name, so both windows are then
    // expected to be hidden.
    const std::string window = c.window ? c.window : "";
    EXPECT_EQ(w.qualify->activeSelf(), window == "qualify");
    EXPECT_EQ(w.drop->activeSelf(), window == "drop");
    // Without a move nothing may be sent. The return is needed because `c.text` and `c.sentTier`
    // are null in these rows.
    if (!c.window) {
        EXPECT_TRUE(b.fake->requests().empty());
        return;
    }
    EXPECT_EQ((window == "qualify" ? w.qualifyText : w.dropText)->text, c.text);
    const auto& r = b.onlyRequest();
    EXPECT_TRUE(r.url.ends_with(window == "qualify" ? "qualify.php" : "drop.php"));
    EXPECT_EQ(r.field("current_league"), c.sentTier);
    // A failed report keeps the local move until the next login check.
    b.fake->answerHttpError(0, 500);
    b->tick();
    EXPECT_EQ(b->prefs->getString("league_type"), std::to_string(c.tierAfter));
    EXPECT_EQ(b->prefs->getString("league"), "7");
}

INSTANTIATE_TEST_SUITE_P(Streaks, LeagueMoveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One run of wins or losses moves one tier: the run starts again after the move, so closing the
// window and every later visit to the menu leave the player where the move put them.
TEST(LeagueMoveTest, OneRunMovesOneTier) {
    struct Run {
        const char* name;
        int tier, winstreak, losestreak, level;
        std::string tierAfter;
        const char* window;
        const char* sent;  // "current_league" of the one report
    } runs[] = {
        {"GoldLosesSix", 3, 0, 6, 8, "2", "drop", "3"},
        {"GoldLosesTen", 3, 0, 10, 8, "2", "drop", "3"},
        {"WoodenWinsFourAtLevelNine", 0, 4, 0, 9, "1", "qualify", "1"},
    };
    // Each run gets its own backend, so the request count at the end belongs to one run alone.
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        FakeBackend b;
        LeagueWindows w(*b);
        b->prefs->setString("league_type", std::to_string(r.tier));
        b->prefs->setString("winstreak", std::to_string(r.winstreak));
        b->prefs->setString("losestreak", std::to_string(r.losestreak));
        b->prefs->setString("level", std::to_string(r.level));
        b->menu->showLoggedInMenu();
        GameObject* window = std::string(r.window) == "drop" ? w.drop : w.qualify;
        ASSERT_TRUE(window->activeSelf());
        // Reopening the menu is what would repeat the move if the streak survived it: six losses
        // left in place would take Gold from 3 to 2 and then on to 1 at the next visit. The tier,
        // the streaks and the single request checked after the loop rule that out.
        for (int visit = 0; visit < 3; ++visit) {
            b->menu->closeLeagueMoveWindow();
            EXPECT_FALSE(w.drop->activeSelf());
            EXPECT_FALSE(w.qualify->activeSelf());
            b->menu->showLoggedInMenu();
        }
        EXPECT_EQ(b->prefs->getString("league_type"), r.tierAfter);
        EXPECT_EQ(b->prefs->getString("winstreak"), "0");
        EXPECT_EQ(b->prefs->getString("losestreak"), "0");
        ASSERT_EQ(b.fake->requests().size(), 1u);
        EXPECT_EQ(b.fake->requests()[0].field("current_league"), r.sent);
    }
}

TEST(LeagueMoveTest, TheReplyGivesTheNewGroupToTheLabel) {
    FakeBackend b;
    LeagueWindows w(*b);
    b->prefs->setString("league_type", "0");
    b->prefs->setString("winstreak", "2");
    b->prefs->setString("level", "2");
    b->menu->showLoggedInMenu();
    // The tier is already moved in the preferences, but the label keeps the old tier and group
    // until the reply brings a group that fits the new tier.
    EXPECT_EQ(b->leagueInfo->text, "Wooden League #7");
    b.fake->answerOk(0, "31");
    b->tick();
    EXPECT_EQ(b->prefs->getString("league"), "31");
    EXPECT_EQ(b->leagueInfo->text, "Bronze League #31");
}

}  // namespace
}  // namespace tiltaro::testing
