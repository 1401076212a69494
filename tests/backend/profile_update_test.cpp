// Replies that change the stored profile: the rating increase and the league group after a
// qualification or a drop.
#include <gtest/gtest.h>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// The three optionals mean different things when empty: no rating is stored beforehand, the
// request fails with HTTP 500, and no rating key may exist afterwards.
struct RatingCase {
    const char* name;
    std::optional<std::string> storedRating;
    int increment;
    std::optional<std::string> body;  // nullopt: HTTP 500
    std::optional<std::string> ratingAfter;
};
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

// The body's wording is ignored, so an empty one counts as success: 100 - 20 gives 80. With no
// stored rating the exchange still succeeds, but no key is created, because there is nothing to
// add the 15 to.
const RatingCase kRatingCases[] = {
    {"Adds", "100", 15, "Rating increased", "115"},
    {"Subtracts", "100", -20, "", "80"},
    {"NoRatingStored", std::nullopt, 15, "OK", std::nullopt},
    {"FailureKeepsRating", "100", 15, std::nullopt, "100"},
    // A sign-in page of the network in between is no answer of the service.
    {"PortalPageKeepsRating", "100", 15, "<html>Please sign in</html>", "100"},
};

class RatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingTest, AddsTheIncrementOnlyToAStoredRatingAfterSuccess) {
    const RatingCase& c = GetParam();
    FakeBackend b;
    // Left unset when the case has no rating, which is different from storing an empty string or
    // "0".
    if (c.storedRating) b->prefs->setString("rating", *c.storedRating);
    b->client().increaseRating("42", c.increment);
    // What the service says does not matter, as long as it is the service.
    if (c.body)
        b.fake->answerOk(0, *c.body);
    else
        b.fake->answerHttpError(0, 500);
    b->tick();
    // Mirrors the rule the table relies on: a body that opens with "<" is a web page and counts as
    // a failure, even with a successful status.
    const bool succeeds = c.body && !c.body->starts_with("<");
    EXPECT_EQ(b->prefs->hasKey("rating"), c.ratingAfter.has_value());
    if (c.ratingAfter) {
        EXPECT_EQ(b->prefs->getString("rating"), *c.ratingAfter);
    }
    // Tied to the exchange and not to the preference, so "NoRatingStored" expects the log line
    // although no rating was changed.
    EXPECT_EQ(b->logCount("Rating Updated."), succeeds ? 1u : 0u);
    EXPECT_EQ(b->errorCount(), succeeds ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Replies, RatingTest, ::testing::ValuesIn(kRatingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both replies come before one tick and in reverse order. The sum 100 + 5 + 10 = 115 comes out
// only if each reply adds to the rating stored at that moment; adding to the value seen when
// sending would lose one and give 110 or 105.
TEST(RatingTest, TwoIncreasesInFlightBothCount) {
    FakeBackend b;
    b->prefs->setString("rating", "100");
    b->client().increaseRating("42", 10);
    b->client().increaseRating("42", 5);
    b.fake->answerOk(1, "");
    b.fake->answerOk(0, "");
    b->tick();
    EXPECT_EQ(b->prefs->getString("rating"), "115");
}

// One report in either direction. `logged` is the line expected on success; null marks a case that
// must log one error instead.
struct LeagueCase {
    const char* name;
    bool qualify;
    std::optional<std::string> reply;  // nullopt: HTTP 500
    std::string leagueAfter;           // stored before: "7"
    const char* logged;
};
void PrintTo(const LeagueCase& c, std::ostream* os) { *os << c.name; }

// Only a number is taken as the new group. A web page, an empty body or an HTTP error keeps group
// 7.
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
    // Sets a label with a known tier and group, so that both a changed number and an untouched
    // label can be recognised below.
    b->leagueInfo->setText("Silver League #7");
    if (c.qualify)
        b->menu->reportQualification();
    else
        b->menu->reportDrop();
    // Both directions send the stored tier 2 as it stands, because these calls skip the step in
    // which the menu moves the tier.
    EXPECT_EQ(b.onlyRequest().field("current_league"), "2");
    EXPECT_EQ(b.onlyRequest().field("current_league_id"), "7");
    if (c.reply)
        b.fake->answerOk(0, *c.reply);
    else
        b.fake->answerHttpError(0, 500);
    b->tick();
    EXPECT_EQ(b->prefs->getString("league"), c.leagueAfter);
    // The reply supplies a group and never a tier, so this stays the same in every case.
    EXPECT_EQ(b->prefs->getString("league_type"), "2");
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

// The group is stored even though the menu that asked is gone. The tier was moved before the
// report went out, so dropping the reply would leave the player with the old group number.
TEST(LeagueChangeTest, ReplyAfterANewerMenuReplacedTheAskingOneStillCounts) {
    FakeBackend b;
    b->menu->reportQualification();
    b->app.destroy(*b->menuObject);
    b->tick();
    b.fake->answerOk(0, "12");
    b->tick();
    EXPECT_EQ(b->prefs->getString("league"), "12");
}

}  // namespace
}  // namespace tiltaro::testing
