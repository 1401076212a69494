// The league tests of the logged-in menu: qualification after the right streak at the right level,
// the drop window after six losses in a row, the tier moved around the reports as each needs it,
// and the chained re-test when a window is closed.
#include <gtest/gtest.h>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

struct LeagueWindows {
    explicit LeagueWindows(BackendApp& b) {
        qualify = &window(b, "QualifyWindow", qualifyText);
        drop = &window(b, "DropWindow", dropText);
        b.menu->QualifyWindow = qualify;
        b.menu->QualifyText = qualifyText;
        b.menu->DropWindow = drop;
        b.menu->DropText = dropText;
    }
    static GameObject& window(BackendApp& b, const char* name, Text*& text) {
        GameObject& w = b.app.createObject(name);
        text = &b.app.createObject("Text", "Untagged", &w).addComponent<Text>();
        w.setActive(false);
        return w;
    }
    GameObject* qualify = nullptr;
    GameObject* drop = nullptr;
    Text* qualifyText = nullptr;
    Text* dropText = nullptr;
};

struct StreakCase {
    const char* name;
    int tier, winstreak, losestreak, level;
    const char* window;  // "qualify", "drop" or nullptr
    const char* text;
    const char* sentTier;  // "current_league" of the one report
    int tierAfter;
};
void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.name; }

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
    b->menu->showLoggedInMenu();

    EXPECT_EQ(b->prefs->getString("league_type"), std::to_string(c.tierAfter));
    const std::string window = c.window ? c.window : "";
    EXPECT_EQ(w.qualify->activeSelf(), window == "qualify");
    EXPECT_EQ(w.drop->activeSelf(), window == "drop");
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

TEST(LeagueMoveTest, ClosingTheWindowTestsAgainWithTheNewTier) {
    FakeBackend b;
    LeagueWindows w(*b);
    b->prefs->setString("league_type", "0");
    b->prefs->setString("winstreak", "4");
    b->prefs->setString("level", "9");
    b->menu->showLoggedInMenu();
    for (const char* league : {"Bronze", "Silver", "Gold"}) {
        SCOPED_TRACE(league);
        ASSERT_TRUE(w.qualify->activeSelf());
        EXPECT_EQ(w.qualifyText->text, std::string("You are qualified for ") + league + " league!");
        b->menu->closeLeagueMoveWindow();
    }
    // Gold needs five wins in a row.
    EXPECT_FALSE(w.qualify->activeSelf());
    EXPECT_EQ(b->prefs->getString("league_type"), "3");
    std::vector<std::string> sent;
    for (const auto& r : b.fake->requests())
        sent.push_back(r.field("current_league").value_or("?"));
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(b->leagueInfo->text, "Gold League #7");
}

TEST(LeagueMoveTest, TheReplyGivesTheNewGroupToTheLabel) {
    FakeBackend b;
    LeagueWindows w(*b);
    b->prefs->setString("league_type", "0");
    b->prefs->setString("winstreak", "2");
    b->prefs->setString("level", "2");
    b->menu->showLoggedInMenu();
    EXPECT_EQ(b->leagueInfo->text, "Wooden League #7");
    b.fake->answerOk(0, "31");
    b->tick();
    EXPECT_EQ(b->prefs->getString("league"), "31");
    EXPECT_EQ(b->leagueInfo->text, "Bronze League #31");
}

}  // namespace
}  // namespace tiltaro::testing
