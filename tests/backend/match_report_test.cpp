// Match results and rating reports started by match scenes on the menu's object: their replies
// count whatever scene is showing by then, also after a newer menu replaced the one that sent them,
// and an ignored reply is not read.
#include <gtest/gtest.h>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

struct ReportKind {
    const char* name;
    bool friendly;
};

class MatchReportTest : public ::testing::TestWithParam<ReportKind> {
protected:
    void report() {
        if (GetParam().friendly)
            b->client().storeFriendlyMatch("42", "77", "42", "2", "1");
        else
            b->client().storeMatch("42", "0", "42", "2", "1");
    }
    FakeBackend b;
};

TEST_P(MatchReportTest, AnyBodyCountsAsStored) {
    report();
    b.fake->answerOk(0, "{not json");
    b->tick();
    EXPECT_EQ(b->logCount("Match Stored."), 1u);
    EXPECT_EQ(b->errorCount(), 0u);
}

TEST_P(MatchReportTest, FailureLogsTheErrorText) {
    report();
    b.fake->answerHttpError(0, 403);
    b->tick();
    EXPECT_EQ(b->logCount("Match Stored."), 0u);
    EXPECT_TRUE(b->app.log().contains("HTTP/1.1 403 Forbidden"));
}

// The player taps MENU before the reply: the match scene is gone and a new menu has replaced the
// controller that sent the report.
TEST_P(MatchReportTest, ReplyAfterTheMatchSceneAndItsMenuWentAwayStillCounts) {
    report();
    b->app.destroy(*b->menuObject);
    b->tick();
    b.fake->answerOk(0, "");
    b->tick();
    EXPECT_EQ(b->logCount("Match Stored."), 1u);
}

INSTANTIATE_TEST_SUITE_P(Reports, MatchReportTest,
                         ::testing::Values(ReportKind{"Random", false},
                                           ReportKind{"Friendly", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchReportTest, RatingReplyAfterTheMenuWasReplacedStillRaisesTheRating) {
    FakeBackend b;
    b->prefs->setString("rating", "100");
    b->client().increaseRating("42", 15);
    b->app.destroy(*b->menuObject);
    b->tick();
    b.fake->answerOk(0, "");
    b->tick();
    EXPECT_EQ(b->prefs->getString("rating"), "115");
    EXPECT_EQ(b->logCount("Rating Updated."), 1u);
}

TEST(MatchReportTest, RepliesAreHandledInCompletionOrder) {
    FakeBackend b;
    b->prefs->setString("rating", "100");
    b->client().storeMatch("42", "0", "42", "2", "1");
    b->client().increaseRating("42", 15);
    b->menu->fetchGlobalList();
    ASSERT_EQ(b.fake->requests().size(), 3u);
    b.fake->answerOk(2, R"({"players":[{"username":"top"}]})");
    b->tick();
    EXPECT_EQ(b->globalRows->rowCount(), 1);
    EXPECT_TRUE(b->app.log().lines().empty());
    b.fake->answerOk(1, "");
    b->tick();
    b.fake->answerOk(0, "");
    b->tick();
    std::vector<std::string> order;
    for (const auto& l : b->app.log().lines()) order.push_back(l.text);
    EXPECT_EQ(order, (std::vector<std::string>{"Rating Updated.", "Match Stored."}));
}

}  // namespace
}  // namespace tiltaro::testing
