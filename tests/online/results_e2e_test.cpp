// The results both phones witness, end to end: real tiltaro-web and tiltaro-rooms child processes
// and two game clients with their own HTTP and room connections. Each signs in as a player does,
// fetches its proof of account from tiltaro-web, meets the other through the room service and
// plays; the room service files the result both phones tell, and only the winner's report of it
// reaches the database, once per match.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include "OnlinePhones.h"
#include "RoomsProcess.h"
#include "core/ProfileStore.h"
#include "platform/ads/FailingAdsPlatform.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/net/enet/EnetTransport.h"
#include "tests/backend/WebServiceProcess.h"

namespace tiltaro::testing {
namespace {

constexpr const char* kGameToken = "TK-00000000000-0";
constexpr const char* kServiceToken = "online-e2e-service-token-0123456789abcdef";
constexpr double kSpeed = 2.0;

std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += {kHex[bytes[i] >> 4], kHex[bytes[i] & 15]};
    return out;
}

// tiltaro-web signs room proofs with a seed; tiltaro-rooms checks them with its public half.
struct ProofKey {
    ProofKey() {
        if (sodium_init() < 0) return;
        unsigned char seedBytes[crypto_sign_SEEDBYTES];
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        randombytes_buf(seedBytes, sizeof seedBytes);
        crypto_sign_seed_keypair(pk, sk, seedBytes);
        seed = hex(seedBytes, sizeof seedBytes);
        publicKey = hex(pk, sizeof pk);
    }
    std::string seed, publicKey;
};

struct Account {
    std::string id, name, password;
};

// Keeps the phones' virtual clock at most kSpeed times ahead of the wall clock.
struct Pacer {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double simulated = 0.0;
    void operator()() {
        simulated += HeadlessClient::kFrame;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(simulated / kSpeed));
    }
};

class ResultsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        web.emplace(TILTARO_WEB_EXE, kGameToken,
                    std::string("[server]\nservice_token = \"") + kServiceToken +
                        "\"\nroom_proof_key = \"" + key.seed + "\"\n");
        ASSERT_NE(web->port(), 0) << web->logText();
        // Every random match here is between the two phones.
        ASSERT_TRUE(web->admin({"set-bot-percentage", "0"})) << web->logText();
        rooms.emplace(TILTARO_ROOMS_EXE,
                      "[web]\nurl = \"http://127.0.0.1:" + std::to_string(web->port()) +
                          "/service/v1/\"\nservice_token = \"" + kServiceToken +
                          "\"\nproof_key = \"" + key.publicKey + "\"\n");
        ASSERT_NE(rooms->port(), 0) << rooms->logText();
    }

    // A sign-up as the registration screen sends it.
    Account signUp(const std::string& name) {
        httplib::Client http("127.0.0.1", web->port());
        const std::string password = "Secret123";
        auto reply =
            http.Post("/backend2/register.php", httplib::Params{{"username", name},
                                                                {"password", password},
                                                                {"email", name + "@example.org"},
                                                                {"country", "Turkey"},
                                                                {"token", kGameToken}});
        if (!reply || reply->status != 200) return {};
        auto j = nlohmann::json::parse(reply->body, nullptr, false);
        if (!j.is_object() || !j.contains("id")) return {};
        const auto& id = j["id"];
        return {id.is_string() ? id.get<std::string>() : std::to_string(id.get<long long>()), name,
                password};
    }

    // A phone of a signed-in player with its stored login (the session comes at its first
    // exchange), on the real services, entering the online scene in `mode`.
    PhoneSetup phone(std::uint64_t seed, const Account& who, std::string mode,
                     std::string code = {}) {
        const std::string webUrl = web->baseUrl();
        return {.seed = seed, .tune = [=](AppContext& app) {
                    app.setHttp(std::make_unique<CurlHttpClient>());
                    core::vars(app).backend_url = webUrl;
                    core::vars(app).GameTime = 20.0f;
                    core::vars(app).TimeToActivateBot = 60.0f;
                    // No interstitial between a match and its rematch.
                    app.setAds(std::make_unique<FailingAdsPlatform>());
                    IPreferences& p = app.prefs();
                    core::profile::writeKey(p, app.credentials(), "username", who.name);
                    core::profile::writeKey(p, app.credentials(), "password", who.password);
                    for (auto [key, value] : {std::pair{"id", who.id},
                                              {"rating", std::string("100")},
                                              {"level", std::string("2")},
                                              {"league_type", std::string("0")},
                                              {"country", std::string("Turkey")},
                                              {"skincolor", std::string("2")}})
                        p.setString(key, value);
                    p.setString("randomHostJoin", mode);
                    if (!code.empty()) p.setString("room_name", code);
                }};
    }

    // Matches the database holds, and how many of the room service's tickets were used by one.
    int stored(const char* table, const char* where = "1") {
        sqlite3* db = nullptr;
        const std::string path =
            web->logPath().substr(0, web->logPath().rfind('/')) + "/controller.db";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return -1;
        }
        sqlite3_stmt* q = nullptr;
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + where;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            n = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        sqlite3_close(db);
        return n;
    }

    NetworkMaker network() const {
        return [settings = rooms->settings()](AppContext& app) {
            return makeEnetNetwork(app, settings);
        };
    }

    ProofKey key;
    std::optional<WebServiceProcess> web;
    std::optional<RoomsProcess> rooms;
};

TEST_F(ResultsEndToEnd, ARandomMatchOfTwoAccountsIsStoredOnceWithTheResultBothPhonesSaw) {
    const Account ann = signUp("e2e_ann"), bob = signUp("e2e_bob");
    ASSERT_FALSE(ann.id.empty() || bob.id.empty()) << web->logText();
    OnlinePhones p(network(), phone(1, ann, "random"), phone(2, bob, "random"), -1.0f);
    Pacer pace;
    p.between = [&] { pace(); };
    p.startSecondAfter(1.0f);
    ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 15.0f))
        << p.logs() << rooms->logText() << web->logText();
    p.autoPlay({1.0f, 0.0f});
    ASSERT_TRUE(p.runUntil(
        [&] { return managerOf(p.a)->finished() && managerOf(p.second())->finished(); }, 60.0f))
        << p.logs();
    p.stopAutoPlay();
    auto& ma = *managerOf(p.a);
    HeadlessClient& winner = ma.myScore() > ma.oppoScore() ? p.a : p.second();
    ASSERT_TRUE(p.runUntil([&] { return winner.app.log().contains("Match Stored."); }, 8.0f))
        << p.logs() << rooms->logText() << web->logText();
    p.stepSeconds(2.0f);
    EXPECT_EQ(stored("matches"), 1) << web->logText();
    EXPECT_EQ(stored("match_tickets", "used_at IS NOT NULL"), 1);
    const auto& w = *managerOf(winner);
    EXPECT_EQ(
        stored("matches", ("winner = " + (&winner == &p.a ? ann.id : bob.id) +
                           " AND friendly = 0 AND player1_score = " + std::to_string(w.myScore()) +
                           " AND player2_score = " + std::to_string(w.oppoScore()))
                              .c_str()),
        1)
        << web->logText();
    EXPECT_FALSE(p.other(winner).app.log().contains("Match Stored."));
    EXPECT_EQ(web->logText().find("409"), std::string::npos) << web->logText();
}

// A friend match and its rematch: two friendly matches, each stored once, each won by the one who
// scored.
TEST_F(ResultsEndToEnd, AFriendMatchAndItsRematchAreStoredOnceEach) {
    const Account host = signUp("e2e_host"), guest = signUp("e2e_guest");
    ASSERT_FALSE(host.id.empty() || guest.id.empty()) << web->logText();
    OnlinePhones p(network(), phone(1, host, "host", "4242"), phone(2, guest, "join", "4242"),
                   -1.0f);
    Pacer pace;
    p.between = [&] { pace(); };
    ASSERT_TRUE(p.startSecondOnceTheFirstWaits(15.0f)) << p.logs();
    auto over = [&] { return managerOf(p.a)->finished() && managerOf(p.second())->finished(); };
    auto stores = [](HeadlessClient& c) {
        size_t n = 0;
        for (const auto& l : c.app.log().lines()) n += l.text == "Match Stored.";
        return n;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "the match" : "the rematch");
        ASSERT_TRUE(p.runUntil([&] { return p.bothPlaying(); }, 15.0f)) << p.logs();
        HeadlessClient& scorer = round == 0 ? p.a : p.second();
        ASSERT_TRUE(p.scoreGoal(scorer)) << p.logs();
        ASSERT_TRUE(p.runUntil(over, 40.0f)) << p.logs();
        ASSERT_TRUE(p.runUntil([&] { return stores(scorer) == 1u; }, 8.0f))
            << p.logs() << rooms->logText() << web->logText();
        EXPECT_EQ(stores(p.other(scorer)), round == 0 ? 0u : 1u) << "one report a match";
        if (round == 0) {
            ASSERT_TRUE(p.a.tap("RematchButton"));
            p.stepSeconds(0.5f);
            ASSERT_TRUE(p.second().tap("RematchButton"));
        }
    }
    p.stepSeconds(1.0f);
    EXPECT_EQ(stored("matches", "friendly = 1"), 2) << web->logText();
    EXPECT_EQ(stored("matches", ("friendly = 1 AND winner = " + host.id).c_str()), 1);
    EXPECT_EQ(stored("matches", ("friendly = 1 AND winner = " + guest.id).c_str()), 1);
    EXPECT_EQ(stored("matches"), 2);
}

}  // namespace
}  // namespace tiltaro::testing
