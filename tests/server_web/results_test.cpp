// Two-player results as the room service witnessed them, against a real tiltaro-web process:
// the loser cannot decide the result, burn the winner's ticket or collect several tickets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

struct Result {
    std::string winner, score1, score2;
};

const ChildPlayer kBot{"0", "", "", "", ""};

class WitnessedResults : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Postgres && !postgresConninfo())
            GTEST_SKIP() << "TILTARO_TEST_PG is not set";
        web = std::make_unique<WebChild>("", GetParam());
        ASSERT_GT(web->port(), 0) << web->log();
        a = signUp(*web, "Alice", "127.0.1.1");
        b = signUp(*web, "Bob", "127.0.2.1");
        ASSERT_FALSE(a.session.empty() || b.session.empty()) << web->log();
    }

    // What the room service files at the end of a match between a (player1) and b.
    HttpAnswer file(const std::string& match, const Result& r, const char* kind = "random") {
        return web->service("127.0.0.1", "ticket",
                            {{"match", match},
                             {"player1", a.id},
                             {"player2", b.id},
                             {"winner", r.winner},
                             {"player1_score", r.score1},
                             {"player2_score", r.score2},
                             {"kind", kind}});
    }

    int report(const ChildPlayer& by, const ChildPlayer& other, const Result& r,
               const char* script = "storematch.php", const std::string& from = "127.0.3.1") {
        return web
            ->game(from, script,
                   {{"player1", by.id},
                    {"player2", other.id},
                    {"winner", r.winner},
                    {"player1_score", r.score1},
                    {"player2_score", r.score2},
                    {"session", by.session}})
            .status;
    }

    nlohmann::json record(const ChildPlayer& p) {
        return jsonOf(web->game("127.0.4.1", "getuser.php",
                                {{"username", p.name}, {"password", p.password}}));
    }

    std::unique_ptr<WebChild> web;
    ChildPlayer a, b;
};

TEST_P(WitnessedResults, OnlyTheResultTheRoomServiceSawIsStored) {
    // Bob won 3:2 (Alice is player1 of the ticket).
    ASSERT_EQ(file("m1", {b.id, "2", "3"}).status, 200) << web->log();
    // Alice, who lost, claims otherwise; and Bob's own report must name the right kind.
    EXPECT_EQ(report(a, b, {a.id, "3", "2"}), 409);
    EXPECT_EQ(report(a, b, {b.id, "2", "4"}), 409);
    EXPECT_EQ(report(b, a, {b.id, "3", "2"}, "storefriendlymatch.php"), 409);
    EXPECT_NE(web->log().find("does not match"), std::string::npos) << web->log();
    // None of that used the ticket up: Bob's honest report is stored, once.
    EXPECT_EQ(report(b, a, {b.id, "3", "2"}), 200);
    EXPECT_EQ(report(b, a, {b.id, "3", "2"}), 409);
    EXPECT_EQ(report(a, b, {b.id, "2", "3"}), 409);

    auto ja = record(a), jb = record(b);
    EXPECT_EQ(text(ja, "losses"), "1");
    EXPECT_EQ(text(ja, "wins"), "0");
    EXPECT_EQ(text(ja, "scored"), "2");
    EXPECT_EQ(text(ja, "received"), "3");
    EXPECT_EQ(text(jb, "wins"), "1");
    EXPECT_EQ(text(jb, "matches"), "1");
}

TEST_P(WitnessedResults, TheLosersBotReportDoesNotBurnTheWinnersTicket) {
    EXPECT_EQ(report(a, kBot, {a.id, "1", "0"}), 200);  // a "bot match" moments ago
    ASSERT_EQ(file("m1", {b.id, "0", "2"}).status, 200);
    EXPECT_EQ(report(b, a, {b.id, "2", "0"}), 200);
    EXPECT_EQ(text(record(b), "wins"), "1");
    EXPECT_EQ(report(a, kBot, {a.id, "1", "0"}), 429);  // and no second bot match in that time
}

TEST_P(WitnessedResults, APairHasAtMostOneOpenTicket) {
    for (const char* m : {"m1", "m2", "m3", "m4", "m5"})
        ASSERT_EQ(file(m, {a.id, "3", "0"}).status, 200) << m;
    int stored = 0;
    for (int i = 0; i < 5; ++i) stored += report(a, b, {a.id, "3", "0"}) == 200;
    EXPECT_EQ(stored, 1);

    // A newer ticket of the pair voids the older one.
    ASSERT_EQ(file("m6", {a.id, "1", "0"}).status, 200);
    ASSERT_EQ(file("m7", {b.id, "0", "1"}, "friendly").status, 200);
    EXPECT_EQ(report(a, b, {a.id, "1", "0"}), 409);
    EXPECT_EQ(report(b, a, {b.id, "1", "0"}, "storefriendlymatch.php"), 200);

    // A repeated filing of one match (a retry) files nothing new.
    HttpAnswer first = file("m8", {a.id, "2", "1"});
    HttpAnswer again = file("m8", {a.id, "2", "1"});
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(jsonOf(again)["expires_at"], jsonOf(first)["expires_at"]);
    EXPECT_EQ(report(a, b, {a.id, "2", "1"}), 200);
    EXPECT_EQ(file("m8", {a.id, "2", "1"}).status, 200);
    EXPECT_EQ(report(a, b, {a.id, "2", "1"}), 409);
}

TEST_P(WitnessedResults, RacingReportsOnOneTicketStoreExactlyOne) {
    ASSERT_EQ(file("m1", {b.id, "1", "4"}).status, 200);
    std::atomic<int> stored{0};
    std::vector<std::thread> racers;
    racers.reserve(30);
    for (int i = 0; i < 30; ++i)
        racers.emplace_back([&, i] {
            if (report(b, a, {b.id, "4", "1"}, "storematch.php", address(i)) == 200) ++stored;
        });
    for (auto& t : racers) t.join();
    EXPECT_EQ(stored.load(), 1);
    EXPECT_EQ(text(record(b), "matches"), "1");
}

TEST_P(WitnessedResults, ResultsOutsideWhatAMatchCanHoldAreRefused) {
    struct Case {
        const char* what;
        FormFields change;
        int status;
    } cases[] = {
        {"winner not in the match", {{"winner", "999"}}, 400},
        {"more goals than 110 s hold", {{"player1_score", "40"}, {"player2_score", "24"}}, 400},
        {"a negative score", {{"player1_score", "-1"}}, 400},
        {"an unknown kind", {{"kind", "ranked"}}, 400},
        {"no match id", {{"match", ""}}, 400},
        {"a match id with spaces", {{"match", "a b"}}, 400},
        {"an overlong match id", {{"match", std::string(65, 'm')}}, 400},
        {"the same player twice", {{"player2", "@a"}}, 400},
        {"no such account", {{"player2", "999"}, {"winner", "999"}}, 409},
    };
    for (const auto& c : cases) {
        FormFields f = {{"match", "bad"},  {"player1", a.id},      {"player2", b.id},
                        {"winner", a.id},  {"player1_score", "1"}, {"player2_score", "0"},
                        {"kind", "random"}};
        for (const auto& [k, v] : c.change)
            for (auto& field : f)
                if (field.first == k) field.second = v == "@a" ? a.id : v;
        EXPECT_EQ(web->service("127.0.0.1", "ticket", f).status, c.status) << c.what;
    }
    // A forfeit may be won from behind, but not with more goals than a match holds.
    EXPECT_EQ(report(a, kBot, {a.id, "0", "1000"}), 400);
    EXPECT_EQ(report(a, kBot, {a.id, "33", "31"}), 400);
    EXPECT_EQ(report(a, kBot, {a.id, "0", "2"}), 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, WitnessedResults,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return backendName(info.param); });

}  // namespace
}  // namespace tiltaro::web::test
