// The client over real loopback sockets against a backend that misbehaves: HTTP errors, refusals,
// garbage, a dead port and an answer that never comes.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/ProfileStore.h"
#include "platform/http/CurlHttpClient.h"
#include "tests/backend/BackendApp.h"
#include "tests/backend/FaultServer.h"

namespace tiltaro::testing {
namespace {

// A loopback port nobody listens on.
int closedPort() {
    // Binding to port 0 lets the system pick a free port, and getsockname reads back which one.
    // The socket is closed without ever listening, so a connection to that port finds nobody
    // there.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 9;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    // The socket address holds the port in network byte order; the URL needs the host's.
    return ntohs(addr.sin_port);
}

// A client with the real HTTP stack, already holding a player id and a session so that its
// requests go out as those of a logged-in player. It comes in a unique_ptr, which lets a test
// close it in the middle of a request.
std::unique_ptr<BackendApp> clientOf(const std::string& baseUrl) {
    auto client = std::make_unique<BackendApp>(std::make_unique<CurlHttpClient>(), baseUrl);
    client->prefs->setString("id", "42");
    client->credentials->storeSecret("session", "s-42");
    return client;
}

// One reply of the server and the login answer the client must make of it.
struct FaultCase {
    const char* name;
    int status;
    std::string body;
    LoginAnswer callback;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// The HTTP status alone doesn't settle the outcome: three of the four rows are a 200. A readable
// body with status "0" is a refusal and passes on the service's own text, while a body that can't
// be read gets the general message.
const FaultCase kFaults[] = {
    {"Http500", 500, "database down",
     LoginAnswer{0, backend::outcomeMessage(backend::WebOutcome::Broken),
                 backend::WebOutcome::Broken}},
    {"Refused", 200, R"({"status":"0","error":"No such player."})",
     LoginAnswer{0, "No such player.", backend::WebOutcome::Refused}},
    {"Garbage", 200, "}{ not json",
     LoginAnswer{0, backend::outcomeMessage(backend::WebOutcome::Unreadable),
                 backend::WebOutcome::Unreadable}},
    {"HtmlPage", 200, "<!DOCTYPE html><p>maintenance</p>",
     LoginAnswer{0, backend::outcomeMessage(backend::WebOutcome::Unreadable),
                 backend::WebOutcome::Unreadable}},
};

class FaultServerTest : public ::testing::TestWithParam<FaultCase> {};

// Whatever goes wrong, the login callback must run exactly once, with status 0 and a text to show.
// The stored session has to survive each of these faults.
TEST_P(FaultServerTest, LoginCheckReportsOrLogsTheFault) {
    const FaultCase& c = GetParam();
    FaultServer server;
    server.reply("getuser.php", c.status, c.body);
    auto client = clientOf(server.baseUrl());
    client->menu->checkLogin("ann", "pw1234", client->loginCallback());
    ASSERT_TRUE(client->tickUntilIdle());
    ASSERT_EQ(client->logins.size(), 1u);
    EXPECT_EQ(client->logins[0].status, c.callback.status);
    EXPECT_EQ(client->logins[0].text, c.callback.text);
    EXPECT_EQ(client->logins[0].outcome, c.callback.outcome);
    // Compares two truths, so it fails in both directions: when an unreadable reply goes unlogged
    // and when a 500 or a plain refusal is logged as unreadable.
    EXPECT_EQ(client->app.log().contains("getuser.php: unreadable reply"),
              c.callback.outcome == backend::WebOutcome::Unreadable);
    EXPECT_EQ(client->credentials->readSecret("session"), "s-42");
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultServerTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The session "a+b/c=d" is made of characters that mean something in a form body. They must arrive
// as %2B, %2F and %3D; a bare plus, for one, would be read as a space. The whole body is compared
// as one string, which also pins the order of the fields.
TEST(FaultServerTest, FormArrivesEncodedInOrderWithSessionAndTokenLast) {
    FaultServer server;
    server.reply("storematch.php", 200, "");
    auto client = clientOf(server.baseUrl());
    client->credentials->storeSecret("session", "a+b/c=d");
    client->client().storeMatch("42", "0", "42", "3", "1");
    ASSERT_TRUE(client->tickUntilIdle());
    auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].script, "storematch.php");
    EXPECT_EQ(got[0].body,
              "player1=42&player2=0&winner=42&player1_score=3&player2_score=1&session=a%2Bb%2Fc%3Dd"
              "&token=TK-00000000000-0");
    // The empty 200 reply counts as success for this call.
    EXPECT_EQ(client->logCount("Match Stored."), 1u);
}

// Two different exchanges fail on the same dead port. The wording of the error isn't fixed here,
// but it must not be empty, and the list has to show the same text as the login after its own
// opening words.
TEST(FaultServerTest, DeadPortGivesTheClientsErrorText) {
    auto client = clientOf("http://127.0.0.1:" + std::to_string(closedPort()) + "/backend2/");
    client->menu->checkLogin("ann", "pw1234", client->loginCallback());
    client->menu->fetchLeagueList("42", "7");
    ASSERT_TRUE(client->tickUntilIdle());
    ASSERT_EQ(client->logins.size(), 1u);
    EXPECT_EQ(client->logins[0].status, 0);
    EXPECT_FALSE(client->logins[0].text.empty());
    EXPECT_EQ(client->listState[0]->text, "Couldn't load the list. " + client->logins[0].text);
}

// The stored login checked at the menu's start, over real sockets: only the service's "wrong
// login" forgets it. A dead port, a busy or throttling service, a page that is no answer of the
// service and silence all keep it for the next try.
struct StoredLoginCase {
    const char* name;
    int status;  // 0: the request is held and never answered
    std::string body;
    // The client is given a closed port instead of the server's address, so status and body play
    // no part in such a row.
    bool deadPort = false;
    // Whether the stored login must be gone after the check.
    bool forgets = false;
};
void PrintTo(const StoredLoginCase& c, std::ostream* os) { *os << c.name; }

const StoredLoginCase kStoredLogins[] = {
    {"DeadPort", 200, "", true},
    {"Busy503", 503, "the service is busy, please try again in a moment"},
    {"TooMany429", 429, "too many requests"},
    {"WrongLogin", 200, R"({"status":"0","error":"Wrong username or password."})", false, true},
    {"PortalPage", 200, "<!DOCTYPE html><title>Sign in to the Wi-Fi</title>"},
    {"Silence", 0, ""},
};

class StoredLoginTest : public ::testing::TestWithParam<StoredLoginCase> {};

// Stores a user name and password, runs the menu's login check against one fault, and then looks
// at whether the login is still stored.
TEST_P(StoredLoginTest, OnlyTheServicesWrongLoginForgetsIt) {
    const StoredLoginCase& c = GetParam();
    FaultServer server;
    if (c.status == 0)
        server.hold("getuser.php");
    else
        server.reply("getuser.php", c.status, c.body);
    auto client =
        clientOf(c.deadPort ? "http://127.0.0.1:" + std::to_string(closedPort()) + "/backend2/"
                            : server.baseUrl());
    client->prefs->setString("username", "ann");
    core::profile::writeKey(*client->prefs, *client->credentials, "password", "pw1234");
    client->menu->startLoginCheck();
    // Ended within the wait of a screen, in game time, whatever the service does.
    const double start = client->app.time().unscaledTime;
    // Waits on the client's own count of open exchanges, because in the silent case no reply will
    // ever end the check; the client's wait limit has to.
    ASSERT_TRUE(client->tickUntil([&] { return client->client().waiting() == 0; }));
    // The 0.1 allows for time moving in ticks, which can carry the end slightly past the limit.
    EXPECT_LE(client->app.time().unscaledTime - start, backend::BackendClient::kScreenWait + 0.1);
    EXPECT_EQ(core::profile::hasStoredLogin(*client->prefs, *client->credentials), !c.forgets);
    // The two results go together: a login that was kept is marked unconfirmed, and one that was
    // forgotten isn't.
    EXPECT_EQ(backend::menuSession(client->app).loginUnconfirmed, !c.forgets);
    // Stops the server while the client still exists. Left to the end of the scope, the client
    // would go first, since it was declared later.
    server.shutdown();
}

INSTANTIATE_TEST_SUITE_P(Faults, StoredLoginTest, ::testing::ValuesIn(kStoredLogins),
                         [](const auto& info) { return std::string(info.param.name); });

// The body breaks off after the maintenance key, although botpercentage 10 can already be read in
// it. The percentage must stay at 50: a damaged reply is dropped whole and not applied in part.
TEST(FaultServerTest, SystemStatusGarbageKeepsTheSwitches) {
    FaultServer server;
    server.reply("getsystemvars.php", 200, R"({"botpercentage":"10","maintenance")");
    auto client = clientOf(server.baseUrl());
    client->menu->fetchSystemStatus();
    ASSERT_TRUE(client->tickUntilIdle());
    EXPECT_FLOAT_EQ(core::vars(client->app).PercentageOfBotMatches, 50.0f);
    EXPECT_FALSE(client->maintenancePrompt->activeSelf());
    EXPECT_TRUE(client->app.log().contains("getsystemvars.php: unreadable reply"));
}

TEST(FaultServerTest, AnswerThatNeverComesLeavesTheGameRunning) {
    FaultServer server;
    server.hold("getuser.php");
    server.reply("getsystemvars.php", 200, R"({"botpercentage":"25","maintenance":"1"})");
    auto client = clientOf(server.baseUrl());
    client->menu->checkLogin("ann", "pw1234", client->loginCallback());
    // Ticks until the login request has reached the server, so that the following steps really run
    // beside a held exchange.
    ASSERT_TRUE(client->tickUntil([&] { return server.waiting() == 1; }));

    // Other exchanges go on meanwhile; the login neither gives up nor answers itself.
    client->menu->fetchSystemStatus();
    ASSERT_TRUE(client->tickUntil([&] { return client->maintenancePrompt->activeSelf(); }));
    client->tick(120);
    // After another 120 ticks the login is still held at the server, the second exchange has been
    // applied, and the one request in flight is the login.
    EXPECT_EQ(server.waiting(), 1);
    EXPECT_FLOAT_EQ(core::vars(client->app).PercentageOfBotMatches, 25.0f);
    EXPECT_TRUE(client->logins.empty());
    EXPECT_EQ(client->app.http().inFlight(), 1u);

    // The server goes away under the waiting request: the login ends as a plain failure.
    server.shutdown();
    // The dropped connection, not a time limit, is what ends the login here, and it must report
    // once like any other failure.
    ASSERT_TRUE(client->tickUntilIdle());
    ASSERT_EQ(client->logins.size(), 1u);
    EXPECT_EQ(client->logins[0].status, 0);
    EXPECT_FALSE(client->logins[0].text.empty());
    client->tick(10);
}

// A client closed with its answer still pending takes nothing down with it: the answer arriving
// afterwards reaches nobody, and another client in the process keeps working.
TEST(FaultServerTest, ClientClosedWhileAnAnswerIsPending) {
    FaultServer server;
    server.hold("getleague.php");
    server.reply("getgloballist.php", 200, R"({"players":[{"username":"top"}]})");
    auto other = clientOf(server.baseUrl());
    auto client = clientOf(server.baseUrl());
    client->menu->fetchLeagueList("42", "7");
    // The request has to be at the server before the client is destroyed; otherwise there would be
    // no pending answer to test.
    ASSERT_TRUE(client->tickUntil([&] { return server.waiting() == 1; }));
    client.reset();
    // Sends the answer after its client is gone. The other client's list request then shows that
    // the process still works.
    server.release("getleague.php", 200, R"({"players":[{"username":"ann"}]})");
    other->menu->fetchGlobalList();
    ASSERT_TRUE(other->tickUntil([&] { return other->globalRows->rowCount() == 1; }));
    // This client never asked for the league, so a row here would mean that the late answer had
    // landed in the wrong client.
    EXPECT_EQ(other->leagueRows->rowCount(), 0);
}

// The league is asked for first but held, so the global list must fill up without waiting for it.
// The league's two rows appear once its answer is released, which shows that replies are handled
// as they complete and not as they were sent.
TEST(FaultServerTest, SeveralInFlightCompleteInCompletionOrder) {
    FaultServer server;
    server.hold("getleague.php");
    server.reply("getgloballist.php", 200, R"({"players":[{"username":"top"}]})");
    auto client = clientOf(server.baseUrl());
    client->menu->fetchLeagueList("42", "7");
    client->menu->fetchGlobalList();
    ASSERT_TRUE(client->tickUntil([&] { return client->globalRows->rowCount() == 1; }));
    // Checked before the release: the global answer must not have been taken for the league's.
    EXPECT_EQ(client->leagueRows->rowCount(), 0);
    server.release("getleague.php", 200, R"({"players":[{"username":"ann"},{"username":"bob"}]})");
    ASSERT_TRUE(client->tickUntil([&] { return client->leagueRows->rowCount() == 2; }));
    EXPECT_EQ(BackendApp::names(client->leagueRows), (std::vector<std::string>{"ann", "bob"}));
}

}  // namespace
}  // namespace tiltaro::testing
