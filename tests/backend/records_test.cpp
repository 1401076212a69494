// Reading the JSON records: fields by key, missing keys empty, anything of another shape refused.
#include "backend/Records.h"

#include <gtest/gtest.h>

namespace tiltaro::backend {
namespace {

// Feeds JSON texts straight to the three record parsers, with no app or fake backend around them.
// Each parser returns an optional that is empty when the text is refused, and parsePlayer can also
// give the reason through an out string. Player and status fields stay text even when the JSON
// holds a number, while the id and forceupdate of a version become integers.
TEST(PlayerRecordTest, ReadsEveryFieldByKeyInAnyOrder) {
    auto p = parsePlayer(R"({"askedtorate":"1","matchtutored":"1","tutored":"0","losestreak":"2",
        "winstreak":"0","global_ranking":"900","country_ranking":"12","league_type":"3","league":"17",
        "league_ranking":"4","skincolor":"2","error":"","losses":"5","status":"1","wins":"6",
        "matches":"11","rating":"345","received":"20","scored":"25","email":"ann@example.org",
        "country":"Turkey","password":"pw1234","username":"ann","id":"42","session":"abc"})");
    // Fatal, since dereferencing an empty optional in the checks below would be undefined
    // behaviour.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id, "42");
    EXPECT_EQ(p->username, "ann");
    EXPECT_EQ(p->password, "pw1234");
    EXPECT_EQ(p->country, "Turkey");
    EXPECT_EQ(p->email, "ann@example.org");
    EXPECT_EQ(p->scored, "25");
    EXPECT_EQ(p->received, "20");
    EXPECT_EQ(p->rating, "345");
    EXPECT_EQ(p->matches, "11");
    EXPECT_EQ(p->wins, "6");
    EXPECT_EQ(p->status, "1");
    EXPECT_EQ(p->losses, "5");
    EXPECT_EQ(p->skincolor, "2");
    EXPECT_EQ(p->league_ranking, "4");
    EXPECT_EQ(p->league, "17");
    EXPECT_EQ(p->league_type, "3");
    EXPECT_EQ(p->country_ranking, "12");
    EXPECT_EQ(p->global_ranking, "900");
    EXPECT_EQ(p->winstreak, "0");
    EXPECT_EQ(p->losestreak, "2");
    EXPECT_EQ(p->tutored, "0");
    EXPECT_EQ(p->matchtutored, "1");
    EXPECT_EQ(p->askedtorate, "1");
    EXPECT_EQ(p->session, "abc");
}

TEST(PlayerRecordTest, MissingNullAndUnknownKeysLeaveFieldsEmpty) {
    // A null counts like a missing key, so rating ends as "" and not as "null". A key that Player
    // has no field for is passed over without failing the parse.
    auto p = parsePlayer(R"({"username":"ann","rating":null,"favourite":"tea"})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->username, "ann");
    EXPECT_EQ(p->rating, "");
    EXPECT_EQ(p->status, "");
    EXPECT_EQ(p->error, "");
    EXPECT_EQ(p->session, "");
}

TEST(PlayerRecordTest, NumbersAreReadAsTheirText) {
    // The scored value is 2^64 - 1. Its exact digits survive only if the number does not pass
    // through a double, which would round it up to 18446744073709551616.
    auto p = parsePlayer(R"({"id":42,"rating":-3,"league":1.5,"scored":18446744073709551615})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id, "42");
    EXPECT_EQ(p->scored, "18446744073709551615");
    EXPECT_EQ(p->rating, "-3");
    EXPECT_EQ(p->league, "1.5");
}

TEST(PlayerRecordTest, RefusesWhatIsNotAPlayer) {
    // Covers blank input, valid JSON that is not an object, an object cut short, text after a
    // complete object, and fields holding a boolean, array or object. The last entry is an
    // ordinary literal because a raw string would not turn \xff and \xfe into bytes; neither byte
    // can occur in UTF-8.
    for (const char* text : {"", "   ", "null", "42", R"("ann")", "[]", R"([{"id":"1"}])",
                             R"({"id":"1")", R"({"id":"1"} trailing)", R"({"id":true})",
                             R"({"id":["1"]})", R"({"error":{}})", "{\"username\":\"\xff\xfe\"}"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop so that a reason left by an earlier text cannot satisfy the
        // check.
        std::string why;
        EXPECT_FALSE(parsePlayer(text, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(VersionsRecordTest, ReadsVersionsInOrder) {
    // Numbers and numeric texts are read alike: id 3 and "4", forceupdate 0 and "1".
    auto v = parseVersions(R"({"versions":[
        {"id":3,"version":"1.09","date":"2026-12-01","forceupdate":0},
        {"id":"4","version":"1.10","date":"2026-12-20","forceupdate":"1"}]})");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->versions.size(), 2u);
    EXPECT_EQ(v->versions[0].id, 3);
    EXPECT_EQ(v->versions[0].version, "1.09");
    EXPECT_EQ(v->versions[0].date, "2026-12-01");
    EXPECT_EQ(v->versions[0].forceupdate, 0);
    EXPECT_EQ(v->versions[1].id, 4);
    EXPECT_EQ(v->versions[1].forceupdate, 1);
}

TEST(VersionsRecordTest, EmptyListHasNoVersions) {
    auto v = parseVersions(R"({"versions":[]})");
    // An empty list is a valid answer, distinct from a refused text, which gives an empty
    // optional.
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->versions.empty());
}

TEST(VersionsRecordTest, RefusesWhatIsNotAVersionList) {
    // One bad value refuses the whole list. "four" is no number, 1.5 is not whole, and 99999999999
    // is above 2147483647, the most a 32-bit integer holds.
    for (const char* text :
         {"[]", R"({"versions":"1.10"})", R"({"versions":[1]})", R"({"versions":[{"id":"four"}]})",
          R"({"versions":[{"forceupdate":1.5}]})", R"({"versions":[{"id":99999999999}]})",
          R"({"versions":[{"version":[]}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseVersions(text));
    }
}

TEST(SystemStatusRecordTest, ReadsBothSwitches) {
    // Both values stay text in the record; turning them into numbers is left to the code that
    // applies them.
    auto s = parseSystemStatus(R"({"botpercentage":"12.5","maintenance":"0"})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->botpercentage, "12.5");
    EXPECT_EQ(s->maintenance, "0");
    EXPECT_FALSE(parseSystemStatus(R"([{"maintenance":"1"}])"));
}

}  // namespace
}  // namespace tiltaro::backend
