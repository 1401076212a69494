// The three ranking lists: rows in reply order to their own screen, errors to the error line.
#include <gtest/gtest.h>

#include <functional>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

struct ListKind {
    const char* name;
    std::function<void(backend::WebCommunication&)> start;
};
void PrintTo(const ListKind& k, std::ostream* os) { *os << k.name; }

const ListKind kKinds[] = {
    {"league", [](backend::WebCommunication& w) { w.GetLeague("42", "7"); }},
    {"country", [](backend::WebCommunication& w) { w.GetCountry("42", "7", "Turkey", "30"); }},
    {"global", [](backend::WebCommunication& w) { w.GetGlobal(); }},
};

class RankingListTest : public ::testing::TestWithParam<ListKind> {};

TEST_P(RankingListTest, BuildsRowsInReplyOrder) {
    FakeBackend b;
    GetParam().start(*b->web);
    b.fake->answerOk(0, R"({"players":[
        {"username":"zed","rating":"900","country":"Chile","league_type":"4"},
        {"username":"ann","rating":120,"country":"Turkey","league_type":"2","email":"a@b.c"},
        {"username":"kit"}]})");
    b->tick();
    ASSERT_EQ(b->lists.size(), 1u);
    EXPECT_EQ(b->lists[0].first, GetParam().name);
    const auto& rows = b->lists[0].second.players;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].username, "zed");
    EXPECT_EQ(rows[0].league_type, "4");
    EXPECT_EQ(rows[1].rating, "120");
    EXPECT_EQ(rows[1].country, "Turkey");
    EXPECT_EQ(rows[2].username, "kit");
    EXPECT_EQ(rows[2].rating, "");
    EXPECT_TRUE(b->listErrors.empty());
}

TEST_P(RankingListTest, EmptyListBuildsNoRows) {
    FakeBackend b;
    GetParam().start(*b->web);
    b.fake->answerOk(0, R"({"players":[]})");
    b->tick();
    ASSERT_EQ(b->lists.size(), 1u);
    EXPECT_TRUE(b->lists[0].second.players.empty());
}

TEST_P(RankingListTest, FailurePutsTheErrorTextIntoTheErrorLine) {
    FakeBackend b;
    GetParam().start(*b->web);
    b.fake->answerNetworkError(0, "Could not resolve host: games.example.org");
    b->tick();
    EXPECT_TRUE(b->lists.empty());
    EXPECT_EQ(b->listErrors, std::vector<std::string>{"Could not resolve host: games.example.org"});
    EXPECT_TRUE(b->app.log().contains("Could not resolve host"));
}

TEST_P(RankingListTest, UnreadableListIsLoggedAndShowsNothing) {
    for (const char* body : {"[]", R"({"players":{"username":"ann"}})", R"({"players":[{"username":"a"},7]})",
                             R"({"players":[{"rating":[1]}]})", "not json"}) {
        SCOPED_TRACE(body);
        FakeBackend b;
        GetParam().start(*b->web);
        b.fake->answerOk(0, body);
        b->tick();
        EXPECT_TRUE(b->lists.empty());
        EXPECT_TRUE(b->listErrors.empty());
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, RankingListTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tiltaro::testing
