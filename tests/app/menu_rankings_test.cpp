// The ranking panel as a player meets it: a list that cannot be loaded says so and offers RETRY,
// a second tap on a tab does not list the rows twice, and the player's own row stays in view.
#include <gtest/gtest.h>

#include "platform/ui/ScrollList.h"
#include "tests/app/MenuClient.h"

namespace tiltaro::testing {
namespace {

const char* kLeague = R"({"players":[{"username":"zed","rating":"900","country":"Chile"},
    {"username":"ada","rating":"150","country":"Chile"},{"username":"kit","rating":"90"}]})";

int rows(MenuClient& c, const char* list) {
    return c.app.find(list)->getComponent<ScrollList>()->rowCount();
}

TEST(MenuRankingsTest, AListThatCannotLoadSaysSoAndRetries) {
    MenuClient c({.before = storedAccount, .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("RankingsButton"));
    EXPECT_EQ(c.text("LeagueListStateText"), "Loading the list...");
    c.fake->answerNetworkError(*c.fake->findPending("getleague.php"));
    c.frame();
    EXPECT_EQ(rows(c, "LeagueListScroll"), 0);
    EXPECT_EQ(c.text("LeagueListStateText"),
              "Couldn't load the list. " + backend::outcomeMessage(backend::WebOutcome::Offline));
    ASSERT_TRUE(c.tap("LeagueListRetry"));
    ASSERT_TRUE(c.answer("getleague.php", kLeague));
    c.frame();
    EXPECT_FALSE(c.shown("LeagueListState"));
    EXPECT_EQ(rows(c, "LeagueListScroll"), 3);
}

TEST(MenuRankingsTest, AListThatNeverComesEndsInTheSameState) {
    MenuClient c({.before = storedAccount, .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("RankingsButton"));
    c.seconds(backend::BackendClient::kScreenWait + 0.2f);
    EXPECT_TRUE(c.shown("LeagueListRetry"));
}

TEST(MenuRankingsTest, AnEmptyListSaysSo) {
    MenuClient c({.before = storedAccount, .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("RankingsButton"));
    ASSERT_TRUE(c.tap("GlobalTab"));
    ASSERT_TRUE(c.answerLatest("getgloballist.php", R"({"players":[]})"));
    c.frame();
    EXPECT_EQ(c.text("GlobalListStateText"), "Nobody is listed here yet.");
    EXPECT_FALSE(c.shown("GlobalListRetry"));
}

// Both answers come; only the last tap's fills the list.
TEST(MenuRankingsTest, TappingATabTwiceListsTheRowsOnce) {
    MenuClient c({.before = storedAccount, .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("RankingsButton"));
    ASSERT_TRUE(c.tap("LeagueTab"));
    ASSERT_TRUE(c.tap("LeagueTab"));
    ASSERT_EQ(c.requestsTo("getleague.php"), 3u);
    for (size_t i = 0; i < c.fake->requests().size(); ++i)
        if (!c.fake->requests()[i].answered && c.fake->requests()[i].url.ends_with("getleague.php"))
            c.fake->answerOk(i, kLeague);
    c.frame();
    EXPECT_EQ(rows(c, "LeagueListScroll"), 3);
}

// The player's own row sits under the list whatever is scrolled: from the list when the player is
// in it, from the stored rank otherwise.
TEST(MenuRankingsTest, TheOwnRowIsPinnedUnderTheList) {
    MenuClient c({.before = storedAccount, .firstRun = false});
    c.frame();
    ASSERT_TRUE(c.tap("RankingsButton"));
    ASSERT_TRUE(c.answer("getleague.php", kLeague));
    c.frame();
    EXPECT_EQ(c.text("LeagueListPinnedRank"), "2");
    EXPECT_EQ(c.text("LeagueListPinnedName"), "ada");
    EXPECT_EQ(c.text("LeagueListPinnedRating"), "150");
    ASSERT_TRUE(c.tap("GlobalTab"));
    ASSERT_TRUE(c.answerLatest("getgloballist.php", R"({"players":[{"username":"zed"}]})"));
    c.frame();
    EXPECT_EQ(c.text("GlobalListPinnedRank"), "88");
    EXPECT_EQ(c.text("GlobalListPinnedName"), "ada");
}

}  // namespace
}  // namespace tiltaro::testing
