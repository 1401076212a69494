// The three ranking lists: rows in reply order into their own list, numbered, flagged or badged,
// the own row in red; errors into the (hidden) error line.
#include <gtest/gtest.h>

#include <functional>

#include "tests/backend/FakeBackend.h"

namespace tiltaro::testing {
namespace {

// What differs between the three lists, so that each test below runs once for each of them.
struct ListKind {
    const char* name;
    std::function<void(backend::MenuController&)> start;
    // A pointer to a member, because this table exists before any BackendApp does. The tests apply
    // it to their own app with `(*b).*k.rows`.
    ScrollList* BackendApp::*rows;
    bool country;
    // Position of this list's message in `listState`; it has to agree with the order given here.
    int index;  // league, country, global
};
void PrintTo(const ListKind& k, std::ostream* os) { *os << k.name; }

const ListKind kKinds[] = {
    {"league", [](backend::MenuController& w) { w.fetchLeagueList("42", "7"); },
     &BackendApp::leagueRows, false, 0},
    {"country", [](backend::MenuController& w) { w.fetchCountryList("42", "7", "Turkey", "30"); },
     &BackendApp::countryRows, true, 1},
    {"global", [](backend::MenuController& w) { w.fetchGlobalList(); }, &BackendApp::globalRows,
     false, 2},
};

class RankingListTest : public ::testing::TestWithParam<ListKind> {};

// Reads a text of a row by child position: part 0 is the number and part 2 the rating. It suits
// only children that have a Text, so the image at position 3 is read separately.
std::string textOf(GameObject* row, size_t part) {
    return row->children()[part]->getComponent<Text>()->text;
}

// The three players cover a rating sent as a string, as a number and not at all; the last gives an
// empty text rather than a zero. The extra "email" field must not make the reply unreadable.
TEST_P(RankingListTest, BuildsRowsInReplyOrder) {
    const ListKind& k = GetParam();
    FakeBackend b;
    k.start(*b->menu);
    b.fake->answerOk(0, R"({"players":[
        {"username":"zed","rating":"900","country":"Korea, Republic of","league_type":"4"},
        {"username":"ann","rating":120,"country":"Turkey","league_type":"2","email":"a@b.c"},
        {"username":"kit"}]})");
    b->tick();
    ScrollList* list = (*b).*k.rows;
    ASSERT_EQ(BackendApp::names(list), (std::vector<std::string>{"zed", "ann", "kit"}));
    // The stored country rank is 30: country rows count from 30 - 24.
    const int first = k.country ? 6 : 1;
    // The own row is "ann" at index 1, the stored username. The loop compares the colour of each
    // text part with this red and also expects the other rows to differ from it, so colouring
    // every row would fail.
    const Color red{1, 0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        GameObject* row = list->row(i);
        EXPECT_EQ(textOf(row, 0), std::to_string(first + i));
        const bool own = i == 1;
        for (size_t part = 0; part < 3; ++part) {
            const Color c = row->children()[part]->getComponent<Text>()->color;
            EXPECT_EQ(c.r == red.r && c.g == red.g && c.b == red.b && c.a == red.a, own)
                << i << "/" << part;
        }
        // The fifth child is shown in the league and global lists and hidden in the country list.
        EXPECT_EQ(row->children()[4]->activeSelf(), !k.country);
    }
    EXPECT_EQ(textOf(list->row(0), 2), "900");
    EXPECT_EQ(textOf(list->row(1), 2), "120");
    EXPECT_EQ(textOf(list->row(2), 2), "");
    // In the country list the picture is a league badge made from "league_type", here "leagues/4".
    // The other lists show a flag whose file name is the country in lower case with spaces turned
    // into hyphens and the comma kept.
    const std::string image = list->row(0)->children()[3]->getComponent<Image>()->sprite;
    EXPECT_EQ(image, k.country ? "leagues/4" : "flagsrounded/korea,-republic-of");
    // The rows must go into the list that was asked for and leave the other two empty.
    for (ScrollList* other : {b->leagueRows, b->countryRows, b->globalRows}) {
        if (other != list) {
            EXPECT_EQ(other->rowCount(), 0);
        }
    }
    EXPECT_EQ(b->errorLine->text, "");
}

// An empty array is a valid answer, unlike a missing or malformed one, so it logs no error.
TEST_P(RankingListTest, EmptyListBuildsNoRows) {
    FakeBackend b;
    GetParam().start(*b->menu);
    b.fake->answerOk(0, R"({"players":[]})");
    b->tick();
    EXPECT_EQ(((*b).*GetParam().rows)->rowCount(), 0);
    EXPECT_EQ(b->errorCount(), 0u);
}

// A list that cannot be had says so over the list, with the reason, and shows no rows.
TEST_P(RankingListTest, AFailedOrUnreadableListSaysSoAndShowsNothing) {
    // Each entry pairs an answer with the outcome it must be read as. One bad element spoils the
    // whole list: with a valid player "a" followed by the number 7, not even the row for "a" may
    // appear.
    const std::pair<std::function<void(FakeHttpClient&)>, backend::WebOutcome> failures[] = {
        {[](FakeHttpClient& f) { f.answerNetworkError(0, "Could not resolve host: x.org"); },
         backend::WebOutcome::Offline},
        {[](FakeHttpClient& f) { f.answerHttpError(0, 500); }, backend::WebOutcome::Broken},
        {[](FakeHttpClient& f) { f.answerOk(0, "[]"); }, backend::WebOutcome::Unreadable},
        {[](FakeHttpClient& f) { f.answerOk(0, R"({"players":{"username":"ann"}})"); },
         backend::WebOutcome::Unreadable},
        {[](FakeHttpClient& f) { f.answerOk(0, R"({"players":[{"username":"a"},7]})"); },
         backend::WebOutcome::Unreadable},
        {[](FakeHttpClient& f) { f.answerOk(0, R"({"players":[{"rating":[1]}]})"); },
         backend::WebOutcome::Unreadable},
        {[](FakeHttpClient& f) { f.answerOk(0, "not json"); }, backend::WebOutcome::Unreadable},
    };
    for (const auto& [answer, outcome] : failures) {
        SCOPED_TRACE(backend::outcomeName(outcome));
        FakeBackend b;
        GetParam().start(*b->menu);
        answer(*b.fake);
        b->tick();
        EXPECT_EQ(((*b).*GetParam().rows)->rowCount(), 0);
        // The reason is shown in the message of the list that failed, picked by its index, and is
        // built from the same outcome text that other exchanges use.
        EXPECT_EQ(b->listState[GetParam().index]->text,
                  "Couldn't load the list. " + backend::outcomeMessage(outcome));
        EXPECT_EQ(b->errorCount(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, RankingListTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tiltaro::testing
