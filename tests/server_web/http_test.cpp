// The endpoints over real loopback sockets, against the service started in-process
// on SQLite and (with TILTARO_TEST_PG) PostgreSQL.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Admin.h"
#include "Form.h"
#include "HttpServer.h"
#include "Mailer.h"
#include "Service.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

using Json = nlohmann::json;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Starts the service inside the test process, with a storage, mailer and HTTP server of its own
// for each test, and drives it with a real client over a loopback port. Helpers build the form
// bodies that the game and the room service send and hand back status and body; tests check these
// and, where needed, the storage beneath. Time is a number the tests push forward, so limits and
// expiry need no waiting. The loopback address counts as a trusted proxy, which lets one test
// speak for many client addresses. The fixtures at the end shrink the hashing capacity to provoke
// refusals.
struct Res {
    int status = 0;
    std::string body;
    // With exceptions switched off, a body that is not JSON gives a discarded value instead of a
    // throw.
    Json json() const { return Json::parse(body, nullptr, false); }
};

// What a test needs to act as a registered player. The id stays text because it goes back into
// forms as text; tests convert it when they ask the storage directly.
struct Player {
    std::string id, name, password, session, device;
};

// Set as the service's token in SetUp and sent by serviceCall unless a test passes another one.
const char* const kServiceToken = "room-service-token-0123456789abcdef";

// The fields a registration answer must carry, each as a JSON string, even the numbers and flags.
const char* const kPlayerFields[] = {
    "id",         "username",    "password",        "country",        "email",
    "scored",     "received",    "rating",          "matches",        "wins",
    "status",     "losses",      "error",           "skincolor",      "league_ranking",
    "league",     "league_type", "country_ranking", "global_ranking", "winstreak",
    "losestreak", "tutored",     "matchtutored",    "askedtorate"};

// Parameterised by database backend, so each test written with it runs once for each backend its
// suite lists.
class HttpTest : public ::testing::TestWithParam<test::Backend> {
protected:
    void SetUp() override {
        // Skipping returns before anything is built, so TearDown has to cope with a missing server
        // and a thread that was never started.
        if (GetParam() == test::Backend::Postgres && !test::postgresConninfo())
            GTEST_SKIP() << "TILTARO_TEST_PG is not set";
        db = std::make_unique<test::TestDatabase>(GetParam());
        // A reference into the database object, so the values set here are the ones tests later
        // read through db->settings().
        Settings& s = db->settings();
        // The tests count up to these numbers: three wrong logins lock, and seven wrong reset
        // codes in a day hold back unknown devices. The 400 ms is how long a rating increase may
        // wait for its match report.
        s.limits.loginFailuresBeforeLock = 3;
        s.limits.ratingWaitMillis = 400;
        s.limits.resetFailuresPerDay = 7;
        // Requests reach the server from this address. Trusting it makes X-Real-IP count as the
        // client address; otherwise all simulated clients would share one set of limits.
        s.http.trustedProxies = {"127.0.0.1"};
        s.serviceToken = kServiceToken;
        // Short lists, so that the ranking test can see both of them cut off.
        s.globalListLength = 5;
        s.countryListLength = 10;
        // Runs after the defaults above and before anything is built from the settings, so a
        // derived fixture can still replace any of them.
        configure(s);
        storage = openStorage(s, databaseConnections(s));
        mailer = makeMailer(s.mail);
        // The clock reads the test's own counter at each call, so adding to it takes effect in the
        // running service at once.
        service = std::make_unique<Service>(s, *storage, *mailer, [this] { return now.load(); });
        server = std::make_unique<HttpServer>(s, *service);
        // Binding is separate from running, so the port is known, and a failure reported, before
        // the thread starts.
        auto bound = server->bind();
        ASSERT_TRUE(bound);
        port = *bound;
        serverThread = std::thread([this] { server->run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        // The thread may not be serving yet, and a failed request gives status 0. This asks up to
        // 200 times with 5 ms pauses, about a second of sleep, until a real call succeeds.
        for (int i = 0; i < 200 && post("getsystemvars.php", {}).status != 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    void TearDown() override {
        // The server must be told to stop before the join, or the join would wait on a loop that
        // goes on running.
        if (server) server->stop();
        if (serverThread.joinable()) serverThread.join();
    }

    virtual void configure(Settings&) {}

    // The lowest helper for game requests: it sends the body untouched, so tests can pass
    // malformed input. Without an answer the result has status 0 and an empty body, which fails a
    // status check instead of crashing.
    Res raw(const std::string& path, const std::string& body,
            const std::string& type = "application/x-www-form-urlencoded",
            const httplib::Headers& headers = {}) {
        auto r = client->Post(path.c_str(), headers, body, type.c_str());
        if (!r) return {};
        return {r->status, r->body};
    }

    // Fields in the order given, then the token, as the game sends them.
    Res post(const std::string& script, Fields fields,
             const std::string& token = "TK-00000000000-0") {
        return postFrom("", script, std::move(fields), token);
    }

    // As forwarded by the trusted proxy (this test's own address) for the client `address`.
    Res postFrom(const std::string& address, const std::string& script, Fields fields,
                 const std::string& token = "TK-00000000000-0") {
        std::string body;
        // An empty token leaves the field out altogether, which is how the tests send a request
        // without one.
        if (!token.empty()) fields.emplace_back("token", token);
        for (const auto& [k, v] : fields)
            body += (body.empty() ? "" : "&") + k + "=" + encodeFormValue(v);
        httplib::Headers headers;
        // With no address given the header is left out, and the request counts as coming from the
        // loopback address itself.
        if (!address.empty()) headers.emplace("X-Real-IP", address);
        return raw("/backend2/" + script, body, "application/x-www-form-urlencoded", headers);
    }

    // Does not check the status, so it also serves for guesses that are meant to fail. The device
    // field is sent when one is given, as from a phone the account may know.
    Json loginFrom(const std::string& address, const std::string& name, const std::string& password,
                   const std::string& device = "") {
        Fields f = {{"username", name}, {"password", password}};
        if (!device.empty()) f.emplace_back("device", device);
        return postFrom(address, "getuser.php", f).json();
    }

    // A call of the room service: its token in the Authorization header.
    Res serviceCall(const std::string& call, Fields fields,
                    const std::string& token = kServiceToken) {
        std::string body;
        for (const auto& [k, v] : fields)
            body += (body.empty() ? "" : "&") + k + "=" + encodeFormValue(v);
        // The room service proves itself with this header and sends no token field in the form,
        // unlike the game scripts.
        httplib::Headers headers{{"Authorization", "Bearer " + token}};
        auto r = client->Post(("/service/v1/" + call).c_str(), headers, body,
                              "application/x-www-form-urlencoded");
        if (!r) return {};
        return {r->status, r->body};
    }

    // What the room service files at the end of a match of a and b (a's score first).
    Res ticket(const Player& a, const Player& b, const std::string& winner, const char* scoreA,
               const char* scoreB, const char* kind = "random") {
        // Each ticket gets a new match id, m1, m2 and so on, so that two results of the same
        // players stay separate matches.
        return serviceCall("ticket", {{"match", "m" + std::to_string(++matches)},
                                      {"player1", a.id},
                                      {"player2", b.id},
                                      {"winner", winner},
                                      {"player1_score", scoreA},
                                      {"player2_score", scoreB},
                                      {"kind", kind}});
    }
    // Numbers the tickets of one test; it has nothing to do with the match counts of the accounts.
    int matches = 0;

    // The reporter is sent as player1 and s1 is the reporter's own score, whichever side the
    // ticket had them on. The session is the reporter's as well.
    Res report(const char* script, const Player& reporter, const std::string& opponentId,
               const std::string& winner, const char* s1 = "3", const char* s2 = "1") {
        return post(script, {{"player1", reporter.id},
                             {"player2", opponentId},
                             {"winner", winner},
                             {"player1_score", s1},
                             {"player2_score", s2},
                             {"session", reporter.session}});
    }

    Res increase(const Player& p, const std::string& increment) {
        return post("increaserating.php",
                    {{"playerid", p.id}, {"increment", increment}, {"session", p.session}});
    }

    Player registerPlayer(const std::string& name, const std::string& password = "secret1") {
        Res r = post("register.php", {{"username", name},
                                      {"password", password},
                                      {"email", name + "@example.org"},
                                      {"country", "Turkey"}});
        EXPECT_EQ(r.status, 200);
        Json j = r.json();
        EXPECT_EQ(j["status"], "1") << r.body;
        return {j["id"], name, password, j["session"], j["device"]};
    }

    Json login(const std::string& name, const std::string& password) {
        Res r = post("getuser.php", {{"username", name}, {"password", password}});
        EXPECT_EQ(r.status, 200);
        return r.json();
    }

    std::vector<std::string> outbox() {
        std::vector<std::string> mails;
        // With an error code the iterator does not throw: if the folder does not exist, the loop
        // sees no entries and the result is empty. The order of the files is unspecified, so
        // callers must not take the last one for the newest.
        std::error_code ec;
        for (const auto& e :
             std::filesystem::directory_iterator(db->settings().mail.outboxDir, ec)) {
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            mails.push_back(ss.str());
        }
        return mails;
    }

    // Finds the first run of exactly six digits. The neighbours are checked so that part of a
    // longer number is not taken for the code: in "20240101 code 042917" the eight digits are
    // passed over and 042917 is returned. Without such a run the result is empty.
    static std::string codeIn(const std::string& mail) {
        for (std::size_t i = 0; i + 6 <= mail.size(); ++i) {
            bool digits = true;
            for (std::size_t k = 0; k < 6; ++k)
                digits = digits && std::isdigit(static_cast<unsigned char>(mail[i + k]));
            bool bounded =
                (i == 0 || !std::isdigit(static_cast<unsigned char>(mail[i - 1]))) &&
                (i + 6 == mail.size() || !std::isdigit(static_cast<unsigned char>(mail[i + 6])));
            if (digits && bounded) return mail.substr(i, 6);
        }
        return {};
    }

    // Seconds, from a fixed start, so runs do not depend on the real date. It is atomic because
    // server threads read it while the test moves it on.
    std::atomic<std::int64_t> now{1'700'000'000};
    // Members are destroyed in reverse order, so the server goes before the service it was given,
    // the service before storage and mailer, and the storage before its database. Keep this order
    // when adding members.
    std::unique_ptr<test::TestDatabase> db;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Mailer> mailer;
    std::unique_ptr<Service> service;
    std::unique_ptr<HttpServer> server;
    std::thread serverThread;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
};

TEST_P(HttpTest, RegisterAndLoginAnswerTheFullPlayerWithASession) {
    Res r = post("register.php", {{"username", "Alice"},
                                  {"password", "secret1"},
                                  {"email", "alice@example.org"},
                                  {"country", "Turkey"}});
    ASSERT_EQ(r.status, 200);
    Json reg = r.json();
    // Being a string is the point here: a number in the JSON would fail even with the right value.
    for (const char* f : kPlayerFields) EXPECT_TRUE(reg[f].is_string()) << f;
    EXPECT_EQ(reg["status"], "1");
    EXPECT_EQ(reg["password"], "secret1");
    for (const char* f :
         {"rating", "league_type", "matches", "wins", "losses", "scored", "received", "winstreak",
          "losestreak", "tutored", "matchtutored", "askedtorate"})
        EXPECT_EQ(reg[f], "0") << f;
    EXPECT_EQ(reg["skincolor"], "1");
    EXPECT_EQ(reg["country"], "Turkey");
    EXPECT_GE(reg["session"].get<std::string>().size(), 43u);

    auto stored = storage->accountByName("Alice");
    ASSERT_TRUE(stored);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this
    // tests for the prefix.
    EXPECT_EQ(stored->passwordHash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(stored->passwordHash.find("secret1"), std::string::npos);

    // The lower-case name must find the account registered as "Alice".
    Json in = login("alice", "secret1");
    EXPECT_EQ(in["status"], "1");
    EXPECT_EQ(in["id"], reg["id"]);
    EXPECT_EQ(in["league"], reg["league"]);
    // The only account there is comes first in its league, its country and the world.
    for (const char* f : {"league_ranking", "country_ranking", "global_ranking"})
        EXPECT_EQ(in[f], "1") << f;
    // A login opens a session of its own and does not hand out the one from the registration.
    EXPECT_NE(in["session"], reg["session"]);
}

// Each row breaks a single rule and is otherwise a valid registration, so the message must name
// that rule. The two last rows collide with Alice's name and e-mail in different letter case.
TEST_P(HttpTest, RegistrationRefusalsSayWhy) {
    registerPlayer("Alice");
    struct Case {
        const char *name, *password, *email, *country, *errorPart;
    } cases[] = {
        {"Al", "secret1", "x@example.org", "Turkey", "username"},
        {"Bad Name", "secret1", "x@example.org", "Turkey", "username"},
        {"Bob", "secret1", "not-an-address", "Turkey", "e-mail"},
        {"Bob", "short", "x@example.org", "Turkey", "password"},
        {"Bob", "secret1", "x@example.org", "Narnia", "country"},
        {"ALICE", "secret1", "x@example.org", "Turkey", "already taken"},
        {"Bob", "secret1", "Alice@Example.org", "Turkey", "already taken"},
    };
    for (const auto& c : cases) {
        Res r = post("register.php", {{"username", c.name},
                                      {"password", c.password},
                                      {"email", c.email},
                                      {"country", c.country}});
        // A refused registration is still a 200; the refusal is in the status field "0" and the
        // error text.
        ASSERT_EQ(r.status, 200) << c.errorPart;
        Json j = r.json();
        EXPECT_EQ(j["status"], "0") << c.errorPart;
        EXPECT_NE(j["error"].get<std::string>().find(c.errorPart), std::string::npos) << j["error"];
    }
    // Alice is still the one account, so none of the refused registrations left a row behind.
    EXPECT_EQ(storage->globalList(100).size(), 1u);
}

TEST_P(HttpTest, WrongLoginsAreRefusedAndThenSlowedDown) {
    registerPlayer("Alice");
    // An existing name with a wrong password and an unknown name must get the same words, so the
    // answer does not tell which names exist.
    for (auto [name, pass] : {std::pair{"Alice", "wrong-pass"}, std::pair{"Nobody", "secret1"}}) {
        Json j = login(name, pass);
        EXPECT_EQ(j["status"], "0");
        EXPECT_EQ(j["error"], "Wrong username or password.");
        EXPECT_FALSE(j.contains("session"));
    }
    login("Alice", "wrong-again");
    // The third failure for Alice from this address, after the one in the loop and the one above.
    // It reaches the limit of 3, so the correct password that follows is refused too.
    login("Alice", "and-again");
    Res locked = post("getuser.php", {{"username", "Alice"}, {"password", "secret1"}});
    EXPECT_EQ(locked.status, 429);  // the game keeps its stored login and tries later
    EXPECT_NE(locked.body.find("wait"), std::string::npos);
    // Another name from the same address still gets the ordinary refusal, so the lock on Alice
    // does not shut out the whole address.
    EXPECT_EQ(login("Nobody2", "whatever")["error"], "Wrong username or password.");
}

TEST_P(HttpTest, WrongPasswordsFromManyAddressesDoNotLockOutTheOwnersDevice) {
    Player a = registerPlayer("Alice");
    // Twice the limit of 3 from one address. That address must then wait even with the right
    // password, while another address gets in.
    for (int i = 0; i < 6; ++i) loginFrom("198.51.100.7", "Alice", "guess" + std::to_string(i));
    EXPECT_EQ(
        postFrom("198.51.100.7", "getuser.php", {{"username", "Alice"}, {"password", "secret1"}})
            .status,
        429);
    EXPECT_EQ(loginFrom("203.0.113.20", "Alice", "secret1")["status"], "1");  // another address
    // Many addresses pause the name for devices it does not know; the owner's phone goes in.
    for (int n = 1; n <= 20; ++n)
        for (int i = 0; i < 3; ++i)
            loginFrom("198.51.100." + std::to_string(100 + n), "Alice", "guess");
    // Twenty addresses with three guesses each make 60 further failures for the name. A new
    // address with the right password is now refused as well, although it has not guessed once.
    EXPECT_EQ(
        postFrom("203.0.113.21", "getuser.php", {{"username", "Alice"}, {"password", "secret1"}})
            .status,
        429);
    // Same address and password as the refused login just above; the device value from the
    // registration is what lets this one through.
    EXPECT_EQ(loginFrom("203.0.113.21", "Alice", "secret1", a.device)["status"], "1");
}

// Spends the account's daily allowance of seven wrong reset codes from seven networks, then shows
// that a fresh, correct code works from the known device alone.
TEST_P(HttpTest, WrongResetCodesFromManyNetworksHoldBackUnknownDevicesOnly) {
    Player a = registerPlayer("Alice");
    auto request = [&] {
        post("passresetmail.php", {{"email", "alice@example.org"}, {"phrase", "000000"}});
    };
    auto reset = [&](const std::string& from, const std::string& code,
                     const std::string& device = "") {
        Fields f = {{"email", "alice@example.org"}, {"phrase", code}, {"pass", "brand-new"}};
        if (!device.empty()) f.emplace_back("device", device);
        return postFrom(from, "passresetaction.php", f).status;
    };
    std::set<std::string> seen;
    // The outbox has no reliable order, so the new mail is recognised as the one whose text was
    // not in the set yet. An empty result means that no new mail went out.
    auto newCode = [&] {  // the code of the one mail not seen before
        std::string code;
        for (const auto& m : outbox())
            if (seen.insert(m).second) code = codeIn(m);
        return code;
    };
    int network = 0;
    for (int round = 0; round < 2; ++round) {  // seven wrong codes, each from its own network
        request();
        std::string code = newCode();
        ASSERT_EQ(code.size(), 6u) << "a tried code is replaced at once";
        for (int i = 0; i < (round == 0 ? 5 : 2); ++i)
            EXPECT_EQ(reset("198.51." + std::to_string(network++) + ".1",
                            code == "111111" ? "222222" : "111111"),
                      400);
    }
    // This third code has not been tried by anyone, so the 429 below comes from the account's
    // failures and not from a spent code.
    request();
    std::string code = newCode();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(reset("203.0.113.5", code), 429);  // a phone the account does not know
    // The refused attempt before it must not have used up the code, or this one would fail.
    EXPECT_EQ(reset("203.0.113.5", code, a.device), 200);
}

// Hashing is the slow part of a reset. If one of these refusals ran none or two, its response time
// would tell whether an address has an account or an open code.
TEST_P(HttpTest, EveryRefusedResetCostsOneHashWhateverTheAddress) {
    registerPlayer("Alice");
    registerPlayer("Bob");
    post("passresetmail.php", {{"email", "bob@example.org"}, {"phrase", "000000"}});
    // Bob's is the one mail in the outbox, so taking the last entry is unambiguous here.
    std::string bobCode = codeIn(outbox().back());
    struct Case {
        const char* what;
        const char* email;
        std::string phrase;
    } cases[] = {
        {"no such account", "nobody@example.org", "123456"},
        {"an account without a code", "alice@example.org", "123456"},
        {"an account with a code, wrong code", "bob@example.org",
         bobCode == "123456" ? "654321" : "123456"},
    };
    for (const auto& c : cases) {
        // The difference of the counter before and after gives the hashes of this single request,
        // whatever ran earlier in the test.
        std::uint64_t before = service->hashesRun();
        EXPECT_EQ(post("passresetaction.php",
                       {{"email", c.email}, {"phrase", c.phrase}, {"pass", "brand-new"}})
                      .status,
                  400)
            << c.what;
        EXPECT_EQ(service->hashesRun() - before, 1u) << c.what;
    }
}

TEST_P(HttpTest, WrongOrMissingTokenIsForbidden) {
    Player a = registerPlayer("Alice");
    for (const char* script :
         {"getsystemvars.php", "versioncheck.php", "getgloballist.php", "getuser.php"}) {
        // The token differs from the right one in its last character alone, so a prefix comparison
        // would let it through.
        EXPECT_EQ(post(script, {{"username", "Alice"}, {"password", "secret1"}}, "TK-00000000000-1")
                      .status,
                  403)
            << script;
        EXPECT_EQ(post(script, {{"username", "Alice"}, {"password", "secret1"}}, "").status, 403)
            << script;
    }
    // The session is valid and just the letter case of the token is wrong, so a good session does
    // not make up for the token.
    EXPECT_EQ(post("setrated.php", {{"playerid", a.id}, {"session", a.session}}, "tk-00000000000-0")
                  .status,
              403);
}

TEST_P(HttpTest, RequestsNamingAPlayerNeedThatPlayersSession) {
    Player a = registerPlayer("Alice");
    Player b = registerPlayer("Bob");
    // The order of the rows matters: the bot win reported by the first one is what the later
    // increase of 10 points draws on.
    struct Case {
        const char* script;
        Fields fields;  // without "session"
    } cases[] = {
        {"storematch.php",
         {{"player1", a.id},
          {"player2", "0"},
          {"winner", a.id},
          {"player1_score", "2"},
          {"player2_score", "1"}}},
        {"storefriendlymatch.php",
         {{"player1", a.id},
          {"player2", b.id},
          {"winner", b.id},
          {"player1_score", "0"},
          {"player2_score", "1"}}},
        {"increaserating.php", {{"playerid", a.id}, {"increment", "10"}}},
        {"qualify.php", {{"id", a.id}, {"current_league", "1"}, {"current_league_id", "1"}}},
        {"getleague.php", {{"playerid", a.id}, {"league", "1"}}},
        {"getcountrylist.php",
         {{"playerid", a.id}, {"league", "1"}, {"country", "Turkey"}, {"country_ranking", "1"}}},
        {"changepassword.php", {{"pass", "newsecret"}, {"id", a.id}}},
        {"changeskin.php", {{"skin", "2"}, {"id", a.id}}},
        {"getskin.php", {{"id", a.id}}},
        {"changecountry.php", {{"country", "Chad"}, {"id", a.id}}},
        {"setmatchtutored.php", {{"playerid", a.id}}},
        {"settutored.php", {{"playerid", a.id}}},
        {"setrated.php", {{"playerid", a.id}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(post(c.script, c.fields).status, 403) << c.script << " without session";
        // Another player's valid session must be refused just like a made-up or an empty one: a
        // session speaks for its own account.
        for (const std::string& wrong : {b.session, std::string("forged"), std::string("")}) {
            Fields f = c.fields;
            f.emplace_back("session", wrong);
            EXPECT_EQ(post(c.script, f).status, 403) << c.script;
        }
        Fields f = c.fields;
        f.emplace_back("session", a.session);
        // With the right session a call may still fail for other reasons, such as 409 for a league
        // move without the streak, so the test asks for no more than "not 403".
        EXPECT_NE(post(c.script, f).status, 403) << c.script;
    }
    // Nothing that Bob's session tried was written for Alice.
    EXPECT_EQ(storage->accountById(std::stoll(a.id))->rating, 10);
}

TEST_P(HttpTest, MatchesAndRatingShowAtTheNextLogin) {
    Player a = registerPlayer("Alice");
    Player b = registerPlayer("Bob");
    // The ticket of the room service has to be there before the player's report, since a result
    // against another player is checked against it.
    ASSERT_EQ(ticket(a, b, a.id, "3", "1").status, 200);
    EXPECT_EQ(report("storematch.php", a, b.id, a.id, "3", "1").status, 200);
    EXPECT_EQ(increase(a, "5").status, 200);
    // Moves past the least time between two matches, so the next report is not refused as too
    // early.
    now += 120;
    // Here Bob is the ticket's player1 with 0 to 2, while Alice reports herself as player1 with 2
    // to 0. Both describe the same match, so the sides must be compared by player and not by
    // position.
    ASSERT_EQ(ticket(b, a, a.id, "0", "2").status, 200);
    EXPECT_EQ(report("storematch.php", a, b.id, a.id, "2", "0").status, 200);
    now += 120;
    ASSERT_EQ(ticket(a, b, b.id, "1", "4", "friendly").status, 200);
    EXPECT_EQ(report("storefriendlymatch.php", a, b.id, b.id, "1", "4").status, 200);
    now += 120;
    // A lost bot match: id 0 stands for the bot, as opponent and as winner, and no ticket is
    // needed.
    EXPECT_EQ(report("storematch.php", a, "0", "0", "0", "2").status, 200);

    Json ja = login("Alice", "secret1");
    // Alice's scores over the four matches add up as 3+2+1+0 = 6 scored and 1+0+4+2 = 7 received,
    // with two wins and two losses.
    EXPECT_EQ(ja["matches"], "4");
    EXPECT_EQ(ja["wins"], "2");
    EXPECT_EQ(ja["losses"], "2");
    EXPECT_EQ(ja["scored"], "6");
    EXPECT_EQ(ja["received"], "7");
    EXPECT_EQ(ja["winstreak"], "0");  // the bot match broke it; the friendly one did not
    EXPECT_EQ(ja["losestreak"], "1");
    // She won twice but claimed points for the first win alone; a win without an increase request
    // adds nothing.
    EXPECT_EQ(ja["rating"], "5");
    Json jb = login("Bob", "secret1");
    EXPECT_EQ(jb["matches"], "3");
    EXPECT_EQ(jb["wins"], "1");
    // Bob lost both random matches and won the friendly one, which counts as a win but leaves his
    // losing streak at 2.
    EXPECT_EQ(jb["losestreak"], "2");
    EXPECT_EQ(jb["global_ranking"], "2");
}

// The five calls that used to put a new account first with five million points.
TEST_P(HttpTest, ResultsAreBelievedOnlyAsFarAsTheGameCouldHaveProducedThem) {
    // Walks through false claims in turn. The 409s are results or points the stored state does not
    // support, the 429 a match that came too soon; the honest claim of 10 is the one increase that
    // goes through.
    Player mallory = registerPlayer("Mallory");
    Player victim = registerPlayer("Victim");
    EXPECT_EQ(increase(mallory, "1000000").status, 409);  // no win at all
    EXPECT_EQ(report("storematch.php", mallory, "0", mallory.id).status, 200);
    EXPECT_EQ(increase(mallory, "1000000").status, 409);  // more than a bot win gives
    EXPECT_EQ(increase(mallory, "10").status, 200);       // what a bot win at rating 0 gives
    EXPECT_EQ(increase(mallory, "10").status, 409);       // once per win
    EXPECT_EQ(report("storematch.php", mallory, "0", mallory.id).status,
              429);  // a match takes 110 s
    EXPECT_EQ(report("storematch.php", mallory, victim.id, mallory.id).status,
              409);  // never met the victim
    // Now enough time has passed, so the refusal that follows is due to the missing ticket and not
    // to the pace.
    now += 120;
    EXPECT_EQ(report("storefriendlymatch.php", mallory, victim.id, mallory.id).status, 409);
    EXPECT_EQ(post("qualify.php", {{"id", mallory.id},
                                   {"current_league", "1"},
                                   {"current_league_id", "1"},
                                   {"session", mallory.session}})
                  .status,
              409);  // one win, level 1
    Json top = post("getgloballist.php", {}).json();
    // Ten points after all attempts: the two claims of a million and the repeated one left nothing
    // behind.
    EXPECT_EQ(top["players"][0]["rating"], "10");
    Json v = login("Victim", "secret1");
    EXPECT_EQ(v["matches"], "0");
    EXPECT_EQ(v["losses"], "0");
}

TEST_P(HttpTest, AnIncreaseSentJustBeforeItsMatchReportWaitsForIt) {
    Player a = registerPlayer("Alice");
    Player b = registerPlayer("Bob");
    post("increaserating.php", {{"playerid", b.id}, {"increment", "5"}, {"session", b.session}});
    // Written straight to the storage, so that beating Bob is worth something: the 20 points
    // claimed below are a fifth of the gap between 100 and 0.
    storage->addRating(std::stoll(b.id), 100);
    ASSERT_EQ(ticket(a, b, a.id, "3", "1").status, 200);
    // As the game sends them: the increase first, the report at once after it.
    std::thread early([&] {
        // The early request needs a client of its own, because it has to stay open while the main
        // thread sends the report through the shared one.
        httplib::Client c("127.0.0.1", port);
        auto r = c.Post("/backend2/increaserating.php",
                        "playerid=" + a.id + "&increment=20&session=" + encodeFormValue(a.session) +
                            "&token=TK-00000000000-0",
                        "application/x-www-form-urlencoded");
        EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
    });
    // Gives the increase time to arrive first, and stays well inside the 400 ms it is allowed to
    // wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(report("storematch.php", a, b.id, a.id).status, 200);
    // Joined before the rating is read, since the points are credited while that request is being
    // answered.
    early.join();
    EXPECT_EQ(storage->accountById(std::stoll(a.id))->rating, 20);  // (100 - 0) / 5
}

TEST_P(HttpTest, TheRoomServiceFilesResultsWithItsOwnToken) {
    Player a = registerPlayer("Alice");
    Player b = registerPlayer("Bob");
    Fields result = {{"match", "m1"},   {"player1", a.id},      {"player2", b.id},
                     {"winner", b.id},  {"player1_score", "1"}, {"player2_score", "3"},
                     {"kind", "random"}};
    // The game's token and an empty one are refused alike, although the form itself is the valid
    // one filed successfully further down.
    for (const std::string& wrong : {std::string("TK-00000000000-0"), std::string("")})
        EXPECT_EQ(serviceCall("ticket", result, wrong).status, 403) << wrong;
    // The game's token opens no service call, and the service token no game script.
    EXPECT_EQ(post("getsystemvars.php", {}, kServiceToken).status, 403);
    // The token is right here, so the 404 is about the unknown call.
    EXPECT_EQ(serviceCall("nothing", {}).status, 404);
    EXPECT_EQ(serviceCall("checksession", {{"playerid", a.id}, {"session", a.session}}).status,
              404);  // proofs took its place

    Res filed = serviceCall("ticket", result);
    ASSERT_EQ(filed.status, 200);
    // The expiry is a JSON number, unlike the text fields of the game scripts. The test clock
    // stands still meanwhile, so the sum must match exactly.
    EXPECT_EQ(filed.json()["expires_at"], now.load() + db->settings().limits.ticketLifetimeSeconds);
    // Bob is player2 in the ticket with 1 to 3; his report puts him first with the default 3 to 1,
    // which is the same result seen from his side.
    EXPECT_EQ(report("storematch.php", b, a.id, b.id).status, 200);
    // Without this step the second report could be refused as too early, and the test would not
    // show that the ticket is used up.
    now += 120;
    EXPECT_EQ(report("storematch.php", b, a.id, b.id).status, 409);  // one report per ticket
}

TEST_P(HttpTest, LogoutEndsTheSessionOnTheServer) {
    Player a = registerPlayer("Alice");
    Json other = login("Alice", "secret1");
    EXPECT_EQ(post("logout.php", {{"playerid", a.id}, {"session", a.session}}).status, 200);
    EXPECT_EQ(post("getskin.php", {{"id", a.id}, {"session", a.session}}).status, 403);
    // Logging out ends the session that was named and leaves the other device signed in.
    EXPECT_EQ(post("getskin.php", {{"id", a.id}, {"session", other["session"]}}).status, 200);
    // The ended session is no longer good even for another logout.
    EXPECT_EQ(post("logout.php", {{"playerid", a.id}, {"session", a.session}}).status, 403);
}

TEST_P(HttpTest, SessionsExpireWhenIdleAndAfterTheirLifetime) {
    Player a = registerPlayer("Alice");
    // Uses the session once and reports the status. The extra write after it waits for the
    // session's time of last use to be stored, which the next check depends on.
    auto skin = [&](const std::string& session) {
        int status = post("getskin.php", {{"id", a.id}, {"session", session}}).status;
        storage->setMaintenance(
            "0");  // writes commit in order: the session's last use is written by now
        return status;
    };
    const auto& l = db->settings().limits;
    // Ten seconds short of the idle limit, so the session is still good, and this use starts the
    // idle time afresh.
    now += l.sessionIdleSeconds - 10;
    EXPECT_EQ(skin(a.session), 200);
    // Nearly two idle periods have passed since registration, so this succeeds because the use
    // just before it was recorded.
    now += l.sessionIdleSeconds - 10;  // used meanwhile, so not idle
    EXPECT_EQ(skin(a.session), 200);
    // One second beyond the idle limit since the last use, and the session is gone.
    now += l.sessionIdleSeconds + 1;
    EXPECT_EQ(skin(a.session), 403);
    std::string fresh = login("Alice", "secret1")["session"];
    // The steps add up to 29 days, with each gap below the idle limit, so the session's total age
    // becomes the one thing left to end it.
    for (int days : {6, 6, 6, 6, 5}) {
        now += days * 86400;
        EXPECT_EQ(skin(fresh), 200) << days;
    }
    now += 86400 + 1;  // 30 days and a second since the login, one day since the last use
    EXPECT_EQ(skin(fresh), 403);  // in use all along, but too old
}

TEST_P(HttpTest, MatchReportsThatMakeNoSenseAreRefused) {
    Player a = registerPlayer("Alice");
    Player b = registerPlayer("Bob");
    struct Case {
        std::string player2, winner, s1, s2;
    } cases[] = {
        {b.id, "12345", "1", "0"},  // winner not in the match
        {a.id, a.id, "1", "0"},     // against themselves
        {"999", a.id, "1", "0"},    // no such opponent
        {b.id, a.id, "-1", "0"},     {b.id, a.id, "2.5", "0"},
        {b.id, a.id, "1", "100000"}, {"bot", a.id, "1", "0"},
    };
    // Each row is refused with 400 because the form itself makes no sense, unlike the 409 for a
    // well-formed result that nobody has confirmed. A minus sign, a fraction, a huge score and an
    // opponent that is not a number are among them.
    for (const auto& c : cases) {
        Res r = post("storematch.php", {{"player1", a.id},
                                        {"player2", c.player2},
                                        {"winner", c.winner},
                                        {"player1_score", c.s1},
                                        {"player2_score", c.s2},
                                        {"session", a.session}});
        EXPECT_EQ(r.status, 400) << c.player2 << " " << c.winner << " " << c.s1;
    }
    EXPECT_EQ(post("increaserating.php",
                   {{"playerid", a.id}, {"increment", "-5"}, {"session", a.session}})
                  .status,
              400);
    // Neither side may have gained a match, as the refusal has to come before anything is written.
    EXPECT_EQ(storage->accountById(std::stoll(a.id))->matches, 0);
    EXPECT_EQ(storage->accountById(std::stoll(b.id))->matches, 0);
}

TEST_P(HttpTest, QualifyAndDropMoveTiersWhenTheStoredStreaksAllowAndAnswerTheNewGroup) {
    Player a = registerPlayer("Alice");
    std::int64_t id = std::stoll(a.id);
    auto move = [&](const char* script, const char* tier) {
        return post(script, {{"id", a.id},
                             {"current_league", tier},
                             {"current_league_id", "1"},
                             {"session", a.session}});
    };
    // Records bot matches straight in the storage with timestamps one second apart, which avoids
    // the waiting time between reports. The score is 1 to 0 even for a loss, since the winner is
    // what shapes the streak.
    auto botMatches = [&](int n, bool won) {
        for (int i = 0; i < n; ++i)
            storage->recordMatch({id, 0, won ? id : 0, 1, 0, false}, now + i, {});
    };
    EXPECT_EQ(move("drop.php", "0").status, 409);     // tier 0 cannot drop
    EXPECT_EQ(move("qualify.php", "1").status, 409);  // no win streak yet
    // Points are set directly so that the rating does not stand in the way; the two wins that
    // follow supply the streak for tier 1.
    storage->addRating(id, 100);
    botMatches(2, true);
    EXPECT_EQ(move("qualify.php", "2").status, 409);  // skips a tier
    Res up = move("qualify.php", "1");                // the new tier, as the client sends it
    ASSERT_EQ(up.status, 200);
    Json j = login("Alice", "secret1");
    EXPECT_EQ(j["league_type"], "1");
    // The answer is the id of the new group as bare text, and the next login must name the same
    // group.
    EXPECT_EQ(j["league"], up.body);
    EXPECT_EQ(move("qualify.php", "1").status, 409);  // already there
    EXPECT_EQ(move("qualify.php", "2").status,
              409);                                // tier 1 needs three wins in a row and level 4
    EXPECT_EQ(move("drop.php", "1").status, 409);  // no lose streak
    // Six losses in a row are enough to leave tier 1 and also wipe out the winning streak.
    botMatches(6, false);
    Res down = move("drop.php", "1");  // the old tier, as the client sends it
    ASSERT_EQ(down.status, 200);
    j = login("Alice", "secret1");
    EXPECT_EQ(j["league_type"], "0");
    EXPECT_EQ(j["league"], down.body);
    // A tier out of range is a malformed request, hence 400 and not the 409 of a move that is just
    // not earned.
    EXPECT_EQ(move("qualify.php", "7").status, 400);
}

TEST_P(HttpTest, ListsComeInRankOrderAndTheCountryListStartsWhereTheClientCounts) {
    Player a = registerPlayer("Alice");
    storage->addRating(std::stoll(a.id), 5);
    for (int i = 1; i <= 30; ++i) {
        // Created directly in the storage, which spares thirty password hashes. The stored hash
        // "h" is no real one, but nobody logs in to these accounts.
        auto r = storage->createAccount(
            {"g" + std::to_string(i), "g" + std::to_string(i) + "@x.org", "h", "Germany"}, 50,
            "s" + std::to_string(i), 1);
        // Ratings run from 10 for g1 to 300 for g30, so rank order is the reverse of the numbering
        // and Alice with 5 points comes last.
        storage->addRating(r.id, i * 10);
    }
    auto names = [](const Json& list) {
        std::vector<std::string> out;
        for (const auto& p : list["players"]) out.push_back(p["username"]);
        return out;
    };

    Json global = post("getgloballist.php", {}).json();
    // Five names because SetUp limits the global list to that length.
    EXPECT_EQ(names(global), (std::vector<std::string>{"g30", "g29", "g28", "g27", "g26"}));
    EXPECT_FALSE(global["players"][0].contains("email"));
    EXPECT_FALSE(global["players"][0].contains("password"));

    Json league = post("getleague.php", {{"playerid", a.id},
                                         {"league", login("Alice", "secret1")["league"]},
                                         {"session", a.session}})
                      .json();
    // The thirty German accounts and Alice share one league group, which is listed in full and is
    // not cut by the other lists' lengths.
    ASSERT_EQ(league["players"].size(), 31u);
    EXPECT_EQ(league["players"][0]["username"], "g30");
    EXPECT_EQ(league["players"][30]["username"], "Alice");
    EXPECT_EQ(league["players"][30]["league_ranking"], "31");

    // The rows fit a list that skips rank minus 25 places, but not fewer than 0. Rank 28 skips 3
    // and starts at g27; rank 50 skips 25 and leaves g5 to g1; rank 80 would skip 55 of 30 and
    // comes back empty. Ten rows is the length set in SetUp.
    struct Case {
        const char* rank;
        std::string firstName;
        std::size_t rows;
    } cases[] = {
        {"28", "g27", 10}, {"10", "g30", 10}, {"0", "g30", 10}, {"50", "g5", 5}, {"80", "", 0}};
    for (const auto& c : cases) {
        Res r = post("getcountrylist.php", {{"playerid", a.id},
                                            {"league", "1"},
                                            {"country", "Germany"},
                                            {"country_ranking", c.rank},
                                            {"session", a.session}});
        ASSERT_EQ(r.status, 200) << c.rank;
        Json j = r.json();
        ASSERT_EQ(j["players"].size(), c.rows) << c.rank;
        // An empty list has no first row to look at.
        if (c.rows) {
            EXPECT_EQ(j["players"][0]["username"], c.firstName) << c.rank;
        }
    }
    EXPECT_EQ(post("getcountrylist.php", {{"playerid", a.id},
                                          {"league", "1"},
                                          {"country", "Narnia"},
                                          {"country_ranking", "1"},
                                          {"session", a.session}})
                  .status,
              400);
}

TEST_P(HttpTest, ProfileEditsComeBackAtTheNextLogin) {
    Player a = registerPlayer("Alice");
    Json other = login("Alice", "secret1");  // a second device
    // Adds the session from the registration. It goes on working after the password change below,
    // while the session of the second device does not.
    auto send = [&](const char* script, Fields f) {
        f.emplace_back("session", a.session);
        return post(script, f);
    };
    EXPECT_EQ(send("changepassword.php", {{"pass", "abc"}, {"id", a.id}}).status, 400);
    EXPECT_EQ(send("changepassword.php", {{"pass", ""}, {"id", a.id}}).status, 400);
    Res changed = send("changepassword.php", {{"pass", "brand-new"}, {"id", a.id}});
    EXPECT_EQ(changed.status, 200);
    EXPECT_FALSE(changed.body.empty());
    // Changing the password signs out the other device, so someone who knew the old password does
    // not stay in.
    EXPECT_EQ(post("getskin.php", {{"id", a.id}, {"session", other["session"]}}).status, 403);

    EXPECT_EQ(send("getskin.php", {{"id", a.id}}).body, "1");
    // "02" is refused although its value would be 2, so the text itself must be a plain skin
    // number. 0 and 5 lie just outside what is allowed.
    for (const char* bad : {"0", "5", "x", "02", ""}) {
        EXPECT_EQ(send("changeskin.php", {{"skin", bad}, {"id", a.id}}).status, 400) << bad;
    }
    EXPECT_EQ(send("changeskin.php", {{"skin", "3"}, {"id", a.id}}).status, 200);
    EXPECT_EQ(send("getskin.php", {{"id", a.id}}).body, "3");

    EXPECT_EQ(send("changecountry.php", {{"country", "Narnia"}, {"id", a.id}}).status, 400);
    // This name has a comma and spaces, so it also shows that encoding and decoding leave a value
    // unchanged.
    EXPECT_EQ(send("changecountry.php", {{"country", "Korea, Republic of"}, {"id", a.id}}).status,
              200);
    for (const char* s : {"setmatchtutored.php", "settutored.php", "setrated.php"})
        EXPECT_EQ(send(s, {{"playerid", a.id}}).status, 200) << s;

    EXPECT_EQ(login("Alice", "secret1")["status"], "0");
    Json j = login("Alice", "brand-new");
    EXPECT_EQ(j["status"], "1");
    // The account stores a hash, so the password in the answer is the one the client has just
    // sent.
    EXPECT_EQ(j["password"], "brand-new");
    EXPECT_EQ(j["skincolor"], "3");
    EXPECT_EQ(j["country"], "Korea, Republic of");
    for (const char* f : {"tutored", "matchtutored", "askedtorate"}) EXPECT_EQ(j[f], "1") << f;
}

TEST_P(HttpTest, SwitchesAndVersionsFollowTheAdminCommands) {
    // Comparing whole documents also pins the types and the absence of extra fields: both values
    // are strings.
    EXPECT_EQ(post("getsystemvars.php", {}).json(),
              Json::parse(R"({"botpercentage":"50","maintenance":"0"})"));
    EXPECT_EQ(post("versioncheck.php", {}).json(), Json::parse(R"({"versions":[]})"));
    // Runs the command on the storage the live service uses, so its effect must show in the next
    // answer without a restart. The date is fixed to make the version list predictable, and the
    // return value is the exit code.
    auto admin = [&](std::vector<std::string> words, bool force = false) {
        CommandLine cl;
        cl.positional = std::move(words);
        cl.force = force;
        cl.date = "2026-12-01";
        std::ostringstream out, err;
        return runAdmin(cl, *storage, out, err);
    };
    EXPECT_EQ(admin({"admin", "set-bot-percentage", "75"}), 0);
    EXPECT_EQ(admin({"admin", "set-maintenance", "1"}), 0);
    EXPECT_EQ(admin({"admin", "publish-version", "1.10"}), 0);
    EXPECT_EQ(admin({"admin", "publish-version", "1.20"}, true), 0);
    // Out-of-range values, wrong formats and an unknown command all end with exit code 2.
    for (auto bad : std::vector<std::vector<std::string>>{{"admin", "set-bot-percentage", "101"},
                                                          {"admin", "set-bot-percentage", "many"},
                                                          {"admin", "set-maintenance", "2"},
                                                          {"admin", "publish-version", "v2"},
                                                          {"admin", "reboot"}})
        EXPECT_EQ(admin(bad), 2) << bad.back();
    // Read after the refused commands, so this also shows that they changed nothing: still 75 and
    // 1.
    EXPECT_EQ(post("getsystemvars.php", {}).json(),
              Json::parse(R"({"botpercentage":"75","maintenance":"1"})"));
    Json v = post("versioncheck.php", {}).json();
    ASSERT_EQ(v["versions"].size(), 2u);
    EXPECT_EQ(v["versions"][0]["version"], "1.10");
    // In this list forceupdate and id are numbers, while the system variables above are strings.
    EXPECT_EQ(v["versions"][0]["forceupdate"], 0);
    EXPECT_EQ(v["versions"][1]["version"], "1.20");
    EXPECT_EQ(v["versions"][1]["forceupdate"], 1);
    EXPECT_TRUE(v["versions"][1]["id"].is_number_integer());
    EXPECT_EQ(v["versions"][1]["date"], "2026-12-01");
}

TEST_P(HttpTest, PasswordResetAcceptsOnlyTheMailedCode) {
    Player a = registerPlayer("Alice");
    Res unknown =
        post("passresetmail.php", {{"email", "nobody@example.org"}, {"phrase", "123456"}});
    Res known = post("passresetmail.php", {{"email", "Alice@example.org"}, {"phrase", "123456"}});
    EXPECT_EQ(unknown.status, 200);
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(unknown.body, known.body);  // says nothing about which addresses have accounts
    auto mails = outbox();
    // One mail for two requests: the unknown address got the same answer but no message.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: <Alice@example.org>"), std::string::npos);
    std::string code = codeIn(mails[0]);
    ASSERT_EQ(code.size(), 6u);

    // The phrase the client proposed was 123456. Should the random code happen to be the same,
    // another phrase is tried, so the refusal below does not depend on luck.
    std::string clientPhrase = code == "123456" ? "654321" : "123456";
    auto reset = [&](const std::string& phrase, const std::string& pass) {
        return post("passresetaction.php",
                    {{"email", "alice@example.org"}, {"phrase", phrase}, {"pass", pass}});
    };
    EXPECT_EQ(reset(clientPhrase, "brand-new").status, 400);
    EXPECT_EQ(reset(code, "abc").status, 400);  // refused password, code kept
    Res done = reset(code, "brand-new");
    ASSERT_EQ(done.status, 200);
    // A successful reset answers with the account name, which the player may have forgotten.
    EXPECT_EQ(done.body, "Alice");
    EXPECT_EQ(reset(code, "another1").status, 400);  // used up
    EXPECT_EQ(login("Alice", "brand-new")["status"], "1");
    // The session from the registration is tried here; after a reset it must be gone, as the old
    // password may have been in other hands.
    EXPECT_EQ(post("getskin.php", {{"id", a.id}, {"session", a.session}}).status,
              403);  // old sessions ended
}

TEST_P(HttpTest, ResetCodeAllowsFewTriesAndExpiresAndTheNewestReplacesIt) {
    registerPlayer("Alice");
    auto request = [&] {
        return post("passresetmail.php", {{"email", "alice@example.org"}, {"phrase", "000000"}});
    };
    auto latestCode = [&] {
        auto mails = outbox();
        std::sort(mails.begin(), mails.end());
        return mails.empty() ? std::string() : codeIn(mails.back());
    };
    auto reset = [&](const std::string& from, const std::string& phrase) {
        return postFrom(from, "passresetaction.php",
                        {{"email", "alice@example.org"}, {"phrase", phrase}, {"pass", "brand-new"}})
            .status;
    };
    request();
    std::string code = latestCode();
    // Picked so that it differs from the real code whatever that is.
    std::string wrong = code == "111111" ? "222222" : "111111";
    // Five wrong tries from one address do two things at once: they use up the code and they put
    // the address on hold. The next two checks tell these apart by trying the right code from this
    // address and from a new one.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reset("198.51.100.1", wrong), 400);
    EXPECT_EQ(reset("198.51.100.1", code), 429);  // that address waits
    EXPECT_EQ(reset("198.51.100.2", code), 400);  // and the code has no tries left

    request();  // the last code was tried: a new one goes out at once
    ASSERT_EQ(outbox().size(), 2u);
    request();  // that one is untried and fresh: the owner has it
    EXPECT_EQ(outbox().size(), 2u);
    // Thirty-one minutes on, the newest code has expired. A third address is used so that earlier
    // failures cannot be the cause of the refusal.
    now += 31 * 60;
    EXPECT_EQ(reset("198.51.100.3", latestCode()), 400);  // expired
}

TEST_P(HttpTest, BadInputGetsAClearErrorAndNoCrash) {
    Player a = registerPlayer("Alice");
    const std::string t = "&token=TK-00000000000-0";
    // The status shows which check gave up: 404 for the path, 415 for the content type, 413 for
    // the size and 400 for the fields. The two 404 rows carry a wrong token, so the path is judged
    // before the token.
    struct Case {
        const char* what;
        std::string path, body, type;
        int status;
    } cases[] = {
        {"missing field", "/backend2/getuser.php", "username=Alice" + t, "", 400},
        {"unknown script", "/backend2/nothing.php", "token=x", "", 404},
        {"outside the base path", "/other/getuser.php", "token=x", "", 404},
        {"non-UTF-8", "/backend2/getuser.php", "username=%FF%FE&password=x" + t, "", 400},
        {"broken escape", "/backend2/getuser.php", "username=%Z1&password=x" + t, "", 400},
        {"repeated field", "/backend2/getuser.php", "username=a&username=b&password=x" + t, "",
         400},
        {"not a form", "/backend2/getsystemvars.php", "{\"token\":1}", "application/json", 415},
        {"oversized", "/backend2/getuser.php",
         "username=" + std::string(40000, 'a') + "&password=x" + t, "", 413},
        {"id not a number", "/backend2/getskin.php", "id=abc&session=" + a.session + t, "", 400},
        {"NUL byte", "/backend2/getuser.php", "username=Al%00ice&password=x" + t, "", 400},
    };
    for (const auto& c : cases) {
        Res r = raw(c.path, c.body, c.type.empty() ? "application/x-www-form-urlencoded" : c.type);
        EXPECT_EQ(r.status, c.status) << c.what;
        // Each refusal must also say something; a bare status is not enough.
        EXPECT_FALSE(r.body.empty()) << c.what;
    }
    // The path is right, but the scripts are served for POST alone, so a GET gets 405.
    auto get = client->Get("/backend2/getsystemvars.php");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_EQ(login("Alice", "secret1")["status"], "1");  // still serving
}

// Where sockets are opened with SO_REUSEPORT, two listeners can share a port and the system
// spreads clients between them. The second bind has to fail while the first server is still
// listening.
TEST_P(HttpTest, ASecondCopyCannotTakeTheSamePort) {
    Settings same = db->settings();
    same.port = port;
    HttpServer second(same, *service);
    EXPECT_FALSE(second.bind());
}

// One hash at a time and one waiting: a burst of logins is refused with 503
// at once rather than queued for seconds.
class HashQueueTest : public HttpTest {
    void configure(Settings& s) override {
        s.limits.concurrentHashes = 1;
        s.limits.hashQueue = 1;
        // Expensive enough that one hash is still running when the other requests of the burst
        // arrive.
        s.hashCost = {3, 16 * 1024 * 1024};
    }
};

// Twelve logins compete for one running and one waiting hash, so some must be turned away and some
// must get through.
TEST_P(HashQueueTest, LoginsBeyondTheHashQueueAreRefusedWith503) {
    std::vector<std::thread> burst;
    std::atomic<int> busy{0}, answered{0};
    for (int i = 0; i < 12; ++i)
        burst.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port);
            // A different address for each request, so the refusals come from the full queue and
            // not from a limit on one address.
            httplib::Headers h{{"X-Real-IP", "192.0.2." + std::to_string(i + 1)}};
            auto r = c.Post("/backend2/getuser.php", h,
                            "username=nobody&password=guess&token=TK-00000000000-0",
                            "application/x-www-form-urlencoded");
            if (r && r->status == 503) ++busy;
            if (r && r->status == 200) ++answered;
        });
    for (auto& t : burst) t.join();
    EXPECT_GT(busy.load(), 0);
    EXPECT_GT(answered.load(), 0);
    // A wrong login counts as answered, because it is a 200 with an error inside. The sum shows
    // that no request was dropped or ended with another status.
    EXPECT_EQ(busy + answered, 12);
}

// Room for eight waiting hashes, but one address may only have two in at once.
class OneAddressFloodTest : public HttpTest {
    void configure(Settings& s) override {
        // Two hashes run and eight may wait. The flood below has ten clients, enough to take every
        // place if one address were allowed to.
        s.limits.concurrentHashes = 2;
        s.limits.hashQueue = 8;
        s.hashCost = {3, 16 * 1024 * 1024};
    }
};

// Ten clients keep logging in from one address while Alice signs in from three others, and each of
// her logins must succeed during the flood.
TEST_P(OneAddressFloodTest, AFloodFromOneAddressLeavesTheHashQueueToOthers) {
    registerPlayer("Alice");
    std::atomic<bool> stop{false};
    std::atomic<int> turnedAway{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < 10; ++i)
        flood.emplace_back([&, i] {
            httplib::Client c("127.0.0.1", port);
            httplib::Headers h{{"X-Real-IP", "198.51.100.9"}};
            // Each request names another user, so the guesses do not pile up on a single name and
            // the pressure stays on the hash queue.
            for (int n = 0; !stop; ++n) {
                auto r = c.Post("/backend2/getuser.php", h,
                                "username=user" + std::to_string(i * 1000 + n) +
                                    "&password=guess&token=TK-00000000000-0",
                                "application/x-www-form-urlencoded");
                if (r && r->status == 503) ++turnedAway;
            }
        });
    // Lets the flood get going, so that Alice's logins meet a busy queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loginFrom("203.0.113." + std::to_string(i + 1), "Alice", "secret1")["status"],
                  "1");
    // Set after Alice's logins, so the flood lasts through all of them. The threads must be joined
    // before the locals they refer to go away.
    stop = true;
    for (auto& t : flood) t.join();
    // Shows that the flood did hit a limit; without refusals the good logins above would prove
    // nothing.
    EXPECT_GT(turnedAway.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, OneAddressFloodTest, ::testing::Values(test::Backend::Sqlite),
                         [](const auto& info) { return test::backendName(info.param); });

INSTANTIATE_TEST_SUITE_P(Backends, HashQueueTest, ::testing::Values(test::Backend::Sqlite),
                         [](const auto& info) { return test::backendName(info.param); });

// The full suite runs on both databases. The PostgreSQL half skips itself in SetUp when no
// connection is configured, and the backend's name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Backends, HttpTest,
                         ::testing::Values(test::Backend::Sqlite, test::Backend::Postgres),
                         [](const auto& info) { return test::backendName(info.param); });

}  // namespace
}  // namespace tiltaro::web
