// A storm of match and rating writes, the service killed with SIGKILL in the
// middle, then restarted: every acknowledged write is there, nothing is half-written.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Form.h"
#include "ServiceProcess.h"
#include "SqlConnection.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

// Runs eight writer threads against a real service process on a SQLite file, kills it with SIGKILL
// under load, then restarts it on the same config and compares the stored accounts with what the
// threads saw. Two pairs of counters bracket each player's true values: "sent" rises before a
// request that may write, "acked" after a 200, so the stored number must lie between them. The
// tables are then read directly to see that counters and match rows agree, and a last request
// shows that the restarted service still takes writes.
constexpr const char* kToken = "TK-00000000000-0";
// Goes into the config's service_token and into the Bearer header of the ticket call, so both ends
// must keep using this one constant.
constexpr const char* kServiceToken = "crash-test-service-token-0123456789ab";
constexpr const char* kForm = "application/x-www-form-urlencoded";

struct Player {
    std::int64_t id = 0;
    std::string name, session;
};

// Takes the fields by value because it appends the game token as the last one. Values are
// form-encoded, keys go in as they are: {"player2", "0"} becomes player2=0&token= followed by the
// token.
std::string form(std::vector<std::pair<std::string, std::string>> fields) {
    fields.emplace_back("token", kToken);
    std::string body;
    for (const auto& [k, v] : fields)
        body += (body.empty() ? "" : "&") + k + "=" + encodeFormValue(v);
    return body;
}

TEST(CrashTest, AcknowledgedWritesSurviveSigkillWhole) {
    test::TestDatabase db(test::Backend::Sqlite);
    std::string config = db.dir() + "/web.toml";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the service reads it. Port 0 lets the system choose a free port, a zero match interval lets
    // a player report back to back, and the low hash cost keeps the logins quick.
    std::ofstream(config) << "[server]\nport = 0\nthreads = 8\nservice_token = \"" << kServiceToken
                          << "\"\n[database]\nsqlite = \"" << db.settings().sqlitePath
                          << "\"\n[mail]\noutbox = \"" << db.dir()
                          << "/outbox\"\n[hash]\nopslimit = 1\nmemlimit = 8192\n"
                          << "[limits]\nmatch_interval_seconds = 0\nbot_matches_per_day = 0\n";
    std::string logPath = db.dir() + "/service.log";

    constexpr int kPlayers = 8;
    std::vector<Player> players(kPlayers);
    // Sized at construction because atomics can be neither copied nor moved; the elements start at
    // zero. They live outside the block below since the checks after the restart still read them.
    std::vector<std::atomic<std::int64_t>> ackedRating(kPlayers), sentRating(kPlayers);
    std::vector<std::atomic<std::int64_t>> ackedMatches(kPlayers), sentMatches(kPlayers);
    std::atomic<int> acknowledged{0};
    {
        test::ServiceProcess service(TILTARO_WEB_EXE, config, logPath);
        ASSERT_GT(service.port(), 0) << "service did not start";
        httplib::Client c("127.0.0.1", service.port());
        for (int i = 0; i < kPlayers; ++i) {
            std::string name = "storm" + std::to_string(i);
            auto r = c.Post("/backend2/register.php",
                            form({{"username", name},
                                  {"password", "secret1"},
                                  {"email", name + "@x.org"},
                                  {"country", "Turkey"}}),
                            "application/x-www-form-urlencoded");
            // The result is false when no answer came at all, so it must be tested before its
            // status is read.
            ASSERT_TRUE(r && r->status == 200);
            auto j = nlohmann::json::parse(r->body);
            players[i] = {std::stoll(j["id"].get<std::string>()), name, j["session"]};
        }

        std::atomic<bool> stop{false};
        std::vector<std::thread> storm;
        storm.reserve(kPlayers);
        for (int t = 0; t < kPlayers; ++t) {
            // The thread number is captured by value because the loop goes on changing it. The
            // rest is captured by reference, which holds because the threads are joined before
            // this block ends.
            storm.emplace_back([&, t] {
                httplib::Client cl("127.0.0.1", service.port());
                // Short timeouts keep a thread from hanging on the killed service, so the join
                // below comes to an end.
                cl.set_connection_timeout(1);
                cl.set_read_timeout(2);
                // Seeded with the thread number, so each thread draws the same opponents in every
                // run.
                std::mt19937 rng(static_cast<unsigned>(t));
                const Player& me = players[t];
                while (!stop) {
                    // The draw modulo 9 gives 0 to 8, and minus one gives -1 to 7: a 0 means the
                    // bot, an 8 means player 7.
                    int opponent = static_cast<int>(rng() % (kPlayers + 1)) - 1;  // -1: the bot
                    if (opponent == t) opponent = -1;
                    std::string p2 = opponent < 0 ? "0" : std::to_string(players[opponent].id);
                    // A bot match needs no ticket. The match id joins the thread number and its
                    // sent count, which rises after each ticket, so storm-3-0 is not used again
                    // for a later match.
                    if (opponent >= 0) {
                        // The room service files the result at the match's end.
                        auto ticket =
                            cl.Post("/service/v1/ticket",
                                    {{"Authorization", std::string("Bearer ") + kServiceToken}},
                                    form({{"match", "storm-" + std::to_string(t) + "-" +
                                                        std::to_string(sentMatches[t].load())},
                                          {"player1", std::to_string(me.id)},
                                          {"player2", p2},
                                          {"winner", std::to_string(me.id)},
                                          {"player1_score", "3"},
                                          {"player2_score", "1"},
                                          {"kind", "random"}}),
                                    kForm);
                        if (!ticket) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            continue;
                        }
                    }
                    // Counted before the request: the kill may fall between the commit and the
                    // answer, and then the row exists unacknowledged. With 10 sent and 9
                    // acknowledged, a stored 9 or 10 is right.
                    sentMatches[t]++;
                    // One match row counts for both accounts, so threads also raise each other's
                    // counters; this is why they are atomic.
                    if (opponent >= 0) sentMatches[opponent]++;
                    auto r = cl.Post("/backend2/storematch.php",
                                     form({{"player1", std::to_string(me.id)},
                                           {"player2", p2},
                                           {"winner", std::to_string(me.id)},
                                           {"player1_score", "3"},
                                           {"player2_score", "1"},
                                           {"session", me.session}}),
                                     kForm);
                    // Without an answer the outcome is unknown: the sent count stays raised and
                    // the acknowledged one does not move.
                    if (!r) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        continue;
                    }
                    if (r->status != 200) continue;
                    ackedMatches[t]++;
                    if (opponent >= 0) ackedMatches[opponent]++;
                    ++acknowledged;
                    // Every win allows at least five points.
                    sentRating[t] += 5;
                    auto up = cl.Post("/backend2/increaserating.php",
                                      form({{"playerid", std::to_string(me.id)},
                                            {"increment", "5"},
                                            {"session", me.session}}),
                                      kForm);
                    // The comma joins both additions under the one condition, so neither happens
                    // without a 200.
                    if (up && up->status == 200) ackedRating[t] += 5, ++acknowledged;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // SIGKILL cannot be caught, so the process gets no chance to flush or close anything.
        service.kill(SIGKILL);  // while the storm still runs
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Set after the kill, so that the writers are still sending when the process dies.
        stop = true;
        for (auto& th : storm) th.join();
    }
    // With few acknowledged writes the bounds below would hold without proving much.
    ASSERT_GT(acknowledged.load(), 50) << "the storm hardly ran";
    std::printf("%d writes acknowledged before SIGKILL\n", acknowledged.load());

    test::ServiceProcess restarted(TILTARO_WEB_EXE, config, logPath);
    ASSERT_GT(restarted.port(), 0) << "service did not restart";
    // The restarted service chooses its port anew, so the old client cannot be reused.
    httplib::Client c("127.0.0.1", restarted.port());
    for (int i = 0; i < kPlayers; ++i) {
        auto r = c.Post("/backend2/getuser.php",
                        form({{"username", players[i].name}, {"password", "secret1"}}),
                        "application/x-www-form-urlencoded");
        ASSERT_TRUE(r && r->status == 200);
        auto j = nlohmann::json::parse(r->body);
        std::int64_t rating = std::stoll(j["rating"].get<std::string>());
        std::int64_t matches = std::stoll(j["matches"].get<std::string>());
        // A value below the acknowledged one is a lost write; one above the sent one is a write
        // applied twice.
        EXPECT_GE(rating, ackedRating[i].load()) << players[i].name;
        EXPECT_LE(rating, sentRating[i].load()) << players[i].name;
        EXPECT_GE(matches, ackedMatches[i].load()) << players[i].name;
        EXPECT_LE(matches, sentMatches[i].load()) << players[i].name;
    }

    // Each match row and the counters of its accounts were written together.
    auto sql = connectSqlite(db.settings().sqlitePath);
    // SQLite answers with the single row "ok" when it finds no damage in the file.
    EXPECT_EQ(sql->query("PRAGMA integrity_check", {}).at(0).text(0), "ok");
    // Finds accounts whose counter differs from the rows naming them on either side, or whose wins
    // and losses do not add up to their matches.
    auto mismatched = sql->query(
        "SELECT p.id FROM players p WHERE p.matches <> (SELECT COUNT(*) FROM matches m WHERE "
        "m.player1 = p.id OR "
        "m.player2 = p.id) OR p.wins + p.losses <> p.matches",
        {});
    EXPECT_TRUE(mismatched.empty())
        << mismatched.size() << " accounts disagree with the match rows";
    // Each increase in the storm is worth five points, so seven claimed wins must mean a rating of
    // 35. A claim mark saved without its points, or the reverse, shows up here.
    auto unclaimed = sql->query(
        "SELECT p.id FROM players p WHERE p.rating <> 5 * (SELECT COUNT(*) FROM matches m WHERE "
        "m.winner = p.id AND "
        "m.rating_claimed = 1)",
        {});
    EXPECT_TRUE(unclaimed.empty()) << unclaimed.size() << " ratings disagree with the claimed wins";

    // A lost bot match, sent with a session from before the kill: the session must have survived
    // as well.
    auto after = c.Post("/backend2/storematch.php",
                        form({{"player1", std::to_string(players[0].id)},
                              {"player2", "0"},
                              {"winner", "0"},
                              {"player1_score", "0"},
                              {"player2_score", "1"},
                              {"session", players[0].session}}),
                        kForm);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

}  // namespace
}  // namespace tiltaro::web
