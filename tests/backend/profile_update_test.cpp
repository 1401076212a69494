// Replies that change the stored profile: the rating increase and the league group after a
// qualification or a drop.
#include <gtest/gtest.h>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// Sends rating increases and league changes, answers them and checks what the stored profile holds
// afterwards. The two kinds take their new value from different places: the rating grows by the
// increment given in the call and its reply body is ignored, while the group is the reply body
// itself. Stored values must be set before the call, and the outcome is read after the tick that
// handles the reply. Failures leave the stored values alone and log one error.
struct RatingCase {
    const char* name;
    // nullopt means that the key does not exist, which is not the same as an empty or zero rating.
    std::optional<std::string> storedRating;
    int increment;
    bool succeeds;
    std::optional<std::string> ratingAfter;
};
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

// Without a stored rating the increment is dropped: the third row expects no key afterwards, not
// "15".
const RatingCase kRatingCases[] = {
    {"Adds", "100", 15, true, "115"},
    {"Subtracts", "100", -20, true, "80"},
    {"NoRatingStored", std::nullopt, 15, true, std::nullopt},
    {"FailureKeepsRating", "100", 15, false, "100"},
};

class RatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingTest, AddsTheIncrementOnlyToAStoredRatingAfterSuccess) {
    const RatingCase& c = GetParam();
    FakeBackend b;
    if (c.storedRating) b->prefs->setString("rating", *c.storedRating);
    b->web->IncreaseRating("42", c.increment);
    // The reply body is not read at all.
    if (c.succeeds)
        b.fake->answerOk(0, "<html>anything</html>");
    else
        b.fake->answerHttpError(0, 403);
    b->tick();
    EXPECT_EQ(b->prefs->hasKey("rating"), c.ratingAfter.has_value());
    if (c.ratingAfter) {
        EXPECT_EQ(b->prefs->getString("rating"), *c.ratingAfter);
    }
    // Success is logged even when no rating was stored and nothing changed.
    EXPECT_EQ(b->logCount("Rating Updated."), c.succeeds ? 1u : 0u);
    EXPECT_EQ(b->errorCount(), c.succeeds ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, RatingTest, ::testing::ValuesIn(kRatingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The increment is added to the rating stored when the reply is handled: 100 + 5 = 105, then 105 +
// 10 = 115. A rating remembered at sending time would lose one of the two. Both answers are given
// before a single tick, so they are handled in the same frame.
TEST(RatingTest, TwoIncreasesInFlightBothCount) {
    FakeBackend b;
    b->prefs->setString("rating", "100");
    b->web->IncreaseRating("42", 10);
    b->web->IncreaseRating("42", 5);
    b.fake->answerOk(1, "");
    b.fake->answerOk(0, "");
    b->tick();
    EXPECT_EQ(b->prefs->getString("rating"), "115");
}

// The flag picks the call: true runs DoQualification, false runs DoDrop. A null logged text means
// that one error is expected instead.
struct LeagueCase {
    const char* name;
    bool qualify;
    std::optional<std::string> reply;  // nullopt: HTTP 500
    std::string leagueAfter;           // stored before: "7"
    const char* logged;
};
void PrintTo(const LeagueCase& c, std::ostream* os) { *os << c.name; }

// A successful HTTP answer is not enough. Markup or an empty body is no group number, so the group
// stays 7 and an error is logged, just as for HTTP 500.
const LeagueCase kLeagueCases[] = {
    {"Qualified", true, "12", "12", "Qualified"},
    {"Dropped", false, "3", "3", "Dropped"},
    {"QualifyFails", true, std::nullopt, "7", nullptr},
    {"DropFails", false, std::nullopt, "7", nullptr},
    {"QualifyGarbage", true, "<html>oops</html>", "7", nullptr},
    {"DropEmpty", false, "", "7", nullptr},
};

class LeagueChangeTest : public ::testing::TestWithParam<LeagueCase> {};

// The exchange reports the stored tier as it is (the menu moves it) and stores the new group.
TEST_P(LeagueChangeTest, StoresTheNewGroupOnlyFromAGroupNumber) {
    const LeagueCase& c = GetParam();
    FakeBackend b;
    b->leagueInfo->setText("Silver League #7");
    if (c.qualify)
        b->web->DoQualification();
    else
        b->web->DoDrop();
    // Both calls send the stored tier 2 unchanged, since moving the tier is the business of the
    // menu's league test, which does not run here.
    EXPECT_EQ(b.onlyRequest().field("current_league"), "2");
    EXPECT_EQ(b.onlyRequest().field("current_league_id"), "7");
    if (c.reply)
        b.fake->answerOk(0, *c.reply);
    else
        b.fake->answerHttpError(0, 500);
    b->tick();
    EXPECT_EQ(b->prefs->getString("league"), c.leagueAfter);
    EXPECT_EQ(b->prefs->getString("league_type"), "2");
    // The label must follow the stored group: a reply of "12" turns it into "Silver League #12",
    // and a failure leaves "#7".
    EXPECT_EQ(b->leagueInfo->text, "Silver League #" + c.leagueAfter);
    if (c.logged) {
        EXPECT_EQ(b->logCount(c.logged), 1u);
        EXPECT_EQ(b->errorCount(), 0u);
    } else {
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, LeagueChangeTest, ::testing::ValuesIn(kLeagueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The object that asked is destroyed before the answer comes, yet the group 12 is stored, because
// the profile must keep up with the server whichever menu is showing.
TEST(LeagueChangeTest, ReplyAfterANewerMenuReplacedTheAskingOneStillCounts) {
    FakeBackend b;
    b->web->DoQualification();
    b->app.destroy(*b->menuObject);
    b->tick();
    b.fake->answerOk(0, "12");
    b->tick();
    EXPECT_EQ(b->prefs->getString("league"), "12");
}

}  // namespace
}  // namespace tiltaro::testing
