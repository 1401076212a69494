// A storm of match and rating writes, the service killed with SIGKILL in the
// middle, then restarted: every acknowledged write is there, nothing is half-written.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "Form.h"
#include "SqlConnection.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

constexpr const char* kToken = "TK-00000000000-0";

class ServiceProcess {
public:
    ServiceProcess(const std::string& config, const std::string& logPath) {
        int out[2];
        if (pipe(out) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(out[0]);
            execl(TILTARO_WEB_EXE, TILTARO_WEB_EXE, "--config", config.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        auto pos = line.rfind(' ');
        if (line.find("listening on port") != std::string::npos && pos != std::string::npos)
            m_port = std::stoi(line.substr(pos + 1));
    }
    ~ServiceProcess() { kill(SIGTERM); }

    int port() const { return m_port; }
    void kill(int sig) {
        if (m_pid <= 0) return;
        ::kill(m_pid, sig);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

struct Player {
    std::int64_t id = 0;
    std::string name, session;
};

std::string form(std::vector<std::pair<std::string, std::string>> fields) {
    fields.emplace_back("token", kToken);
    std::string body;
    for (const auto& [k, v] : fields) body += (body.empty() ? "" : "&") + k + "=" + encodeFormValue(v);
    return body;
}

TEST(CrashTest, AcknowledgedWritesSurviveSigkillWhole) {
    test::TestDatabase db(test::Backend::Sqlite);
    std::string config = db.dir() + "/web.toml";
    std::ofstream(config) << "[server]\nport = 0\nthreads = 8\n[database]\nsqlite = \"" << db.settings().sqlitePath
                          << "\"\n[mail]\noutbox = \"" << db.dir() << "/outbox\"\n[hash]\nopslimit = 1\nmemlimit = 8192\n";
    std::string logPath = db.dir() + "/service.log";

    constexpr int kPlayers = 8;
    std::vector<Player> players(kPlayers);
    std::vector<std::atomic<std::int64_t>> ackedRating(kPlayers), sentRating(kPlayers);
    std::vector<std::atomic<std::int64_t>> ackedMatches(kPlayers), sentMatches(kPlayers);
    std::atomic<int> acknowledged{0};
    {
        ServiceProcess service(config, logPath);
        ASSERT_GT(service.port(), 0) << "service did not start";
        httplib::Client c("127.0.0.1", service.port());
        for (int i = 0; i < kPlayers; ++i) {
            std::string name = "storm" + std::to_string(i);
            auto r = c.Post("/backend2/register.php",
                            form({{"username", name}, {"password", "secret1"}, {"email", name + "@x.org"}, {"country", "Turkey"}}),
                            "application/x-www-form-urlencoded");
            ASSERT_TRUE(r && r->status == 200);
            auto j = nlohmann::json::parse(r->body);
            players[i] = {std::stoll(j["id"].get<std::string>()), name, j["session"]};
        }

        std::atomic<bool> stop{false};
        std::vector<std::thread> storm;
        for (int t = 0; t < kPlayers; ++t) {
            storm.emplace_back([&, t] {
                httplib::Client cl("127.0.0.1", service.port());
                cl.set_connection_timeout(1);
                cl.set_read_timeout(2);
                std::mt19937 rng(static_cast<unsigned>(t));
                const Player& me = players[t];
                while (!stop) {
                    int opponent = static_cast<int>(rng() % (kPlayers + 1)) - 1;  // -1: the bot
                    if (opponent == t) opponent = -1;
                    if (rng() % 2) {
                        std::int64_t inc = 1 + rng() % 5;
                        sentRating[t] += inc;
                        auto r = cl.Post("/backend2/increaserating.php",
                                         form({{"playerid", std::to_string(me.id)}, {"increment", std::to_string(inc)},
                                               {"session", me.session}}),
                                         "application/x-www-form-urlencoded");
                        if (r && r->status == 200) ackedRating[t] += inc, ++acknowledged;
                        else if (!r) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    } else {
                        std::string p2 = opponent < 0 ? "0" : std::to_string(players[opponent].id);
                        sentMatches[t]++;
                        if (opponent >= 0) sentMatches[opponent]++;
                        auto r = cl.Post("/backend2/storematch.php",
                                         form({{"player1", std::to_string(me.id)}, {"player2", p2},
                                               {"winner", std::to_string(me.id)}, {"player1_score", "3"},
                                               {"player2_score", "1"}, {"session", me.session}}),
                                         "application/x-www-form-urlencoded");
                        if (r && r->status == 200) {
                            ackedMatches[t]++;
                            if (opponent >= 0) ackedMatches[opponent]++;
                            ++acknowledged;
                        } else if (!r) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        }
                    }
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        service.kill(SIGKILL);  // while the storm still runs
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
        for (auto& th : storm) th.join();
    }
    ASSERT_GT(acknowledged.load(), 50) << "the storm hardly ran";
    std::printf("%d writes acknowledged before SIGKILL\n", acknowledged.load());

    ServiceProcess restarted(config, logPath);
    ASSERT_GT(restarted.port(), 0) << "service did not restart";
    httplib::Client c("127.0.0.1", restarted.port());
    for (int i = 0; i < kPlayers; ++i) {
        auto r = c.Post("/backend2/getuser.php", form({{"username", players[i].name}, {"password", "secret1"}}),
                        "application/x-www-form-urlencoded");
        ASSERT_TRUE(r && r->status == 200);
        auto j = nlohmann::json::parse(r->body);
        std::int64_t rating = std::stoll(j["rating"].get<std::string>());
        std::int64_t matches = std::stoll(j["matches"].get<std::string>());
        EXPECT_GE(rating, ackedRating[i].load()) << players[i].name;
        EXPECT_LE(rating, sentRating[i].load()) << players[i].name;
        EXPECT_GE(matches, ackedMatches[i].load()) << players[i].name;
        EXPECT_LE(matches, sentMatches[i].load()) << players[i].name;
    }

    // Each match row and the counters of its accounts were written together.
    auto sql = connectSqlite(db.settings().sqlitePath);
    EXPECT_EQ(sql->query("PRAGMA integrity_check", {}).at(0).text(0), "ok");
    auto mismatched = sql->query(
        "SELECT p.id FROM players p WHERE p.matches <> (SELECT COUNT(*) FROM matches m WHERE m.player1 = p.id OR "
        "m.player2 = p.id) OR p.wins + p.losses <> p.matches",
        {});
    EXPECT_TRUE(mismatched.empty()) << mismatched.size() << " accounts disagree with the match rows";

    auto after = c.Post("/backend2/increaserating.php",
                        form({{"playerid", std::to_string(players[0].id)}, {"increment", "1"}, {"session", players[0].session}}),
                        "application/x-www-form-urlencoded");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

}  // namespace
}  // namespace tiltaro::web
