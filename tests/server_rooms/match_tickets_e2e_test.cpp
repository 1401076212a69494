// Match tickets end to end: real tiltaro-web and tiltaro-rooms child processes, and two game
// clients that sign up through the game's own backend client, hand their sessions to the room
// service as the game does, meet in a room and report the result.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include "RoomHarness.h"
#include "RoomsProcess.h"
#include "core/ProfileStore.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/net/NetClient.h"
#include "platform/net/enet/EnetTransport.h"
#include "tests/backend/BackendApp.h"
#include "tests/backend/WebServiceProcess.h"

namespace tiltaro::testing {
namespace {

constexpr const char* kGameToken = "TK-00000000000-0";
constexpr const char* kServiceToken = "rooms-e2e-service-token-0123456789abc";

std::string roomsSettings(const std::string& webUrl) {
    return "[web]\nurl = \"" + webUrl + "\"\nservice_token = \"" + kServiceToken +
           "\"\nticket_interval_seconds = 0\n";
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

// One phone: the game's backend client, and its network as the desktop game installs it.
class Player {
public:
    Player(const std::string& webBase, int roomsPort)
        : backend(std::make_unique<CurlHttpClient>(), webBase) {
        AppContext& app = backend.app;
        NetSettings settings{"127.0.0.1:" + std::to_string(roomsPort), "tiltaro-local"};
        settings.account = [&app]() -> std::optional<NetAccount> {
            auto stored = core::profile::storedAccountSession(app.prefs(), app.credentials());
            if (!stored) return std::nullopt;
            return NetAccount{stored->playerId, stored->session};
        };
        app.setNetwork(
            std::make_unique<NetClient>(app, settings, std::make_unique<EnetTransport>()));
        app.network().setGameVersion("1.09");
        subscription = app.network().subscribe(events);
        GameObject& manager = app.createObject("manager");
        view = &manager.addComponent<NetworkView>();
        view->setSceneViewId(5);
        app.flushPending();
        view->onRpc("Hello", [this](const NetArgs&, const RpcInfo&) { ++hellos; });
    }

    // Registers and keeps the profile as the login screen does; the session goes to the
    // credential store by the backend client itself.
    std::string signUp(const std::string& name) {
        const std::size_t before = backend.logins.size();
        backend.menu->registerAccount(name, "Secret123", name + "@example.org", "Turkey",
                                   backend.loginCallback());
        if (!backend.tickUntil([&] { return backend.logins.size() > before; })) return {};
        auto p = backend::parsePlayer(backend.logins.back().text);
        if (!p) return {};
        backend.prefs->setString("id", p->id);
        backend.prefs->setString("username", p->username);
        id = p->id;
        return id;
    }
    // A fake account the web service has never heard of.
    void pretend(const std::string& playerId) {
        backend.prefs->setString("id", playerId);
        backend.prefs->setString("username", "nobody" + playerId);
        backend.credentials->storeSecret(core::profile::kSessionSecret,
                                         "made-up-session-" + playerId);
        id = playerId;
    }

    INetwork& net() { return backend.app.network(); }
    std::size_t stored() { return backend.logCount("Match Stored."); }
    std::size_t refused() { return backend.logCount("409"); }

    BackendApp backend;
    EventLog events;
    NetSubscription subscription;
    NetworkView* view = nullptr;
    int hellos = 0;
    std::string id;
};

// Steps every phone until `done` holds or `seconds` of wall time pass.
bool until(std::initializer_list<Player*> players, const std::function<bool()>& done,
           double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        for (Player* p : players) p->backend.app.tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// a creates the room, b joins it.
bool meet(Player& a, Player& b, const std::string& room) {
    a.net().connectUsingSettings();
    b.net().connectUsingSettings();
    if (!until({&a, &b}, [&] { return a.events.has("connected") && b.events.has("connected"); }))
        return false;
    RoomOptions options;
    options.maxPlayers = 2;
    a.net().createRoom(room, options, "Globby");
    if (!until({&a, &b}, [&] { return a.events.has("joined"); })) return false;
    b.net().joinRoom(room);
    return until({&a, &b}, [&] { return b.events.has("joined") && a.events.has("entered 2"); });
}

class MatchTicketsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        web = std::make_unique<WebServiceProcess>(
            TILTARO_WEB_EXE, kGameToken,
            std::string("[server]\nservice_token = \"") + kServiceToken + "\"\n");
        ASSERT_NE(web->port(), 0) << web->logText();
        rooms = std::make_unique<RoomsProcess>(
            TILTARO_ROOMS_EXE,
            roomsSettings("http://127.0.0.1:" + std::to_string(web->port()) + "/service/v1/"));
        ASSERT_NE(rooms->port(), 0) << rooms->logText();
    }
    std::unique_ptr<Player> player() {
        return std::make_unique<Player>(web->baseUrl(), rooms->port());
    }

    std::unique_ptr<WebServiceProcess> web;
    std::unique_ptr<RoomsProcess> rooms;
};

TEST_F(MatchTicketsEndToEnd, TwoAccountsWhoMeetCanReportEachMatchOnce) {
    auto alice = player(), bob = player();
    ASSERT_FALSE(alice->signUp("e2e_alice").empty()) << web->logText();
    ASSERT_FALSE(bob->signUp("e2e_bob").empty()) << web->logText();

    // No match yet: a report naming Bob is refused.
    alice->backend.client().storeFriendlyMatch(alice->id, bob->id, alice->id, "3", "0");
    ASSERT_TRUE(until({alice.get()}, [&] { return alice->refused() == 1; })) << web->logText();
    EXPECT_EQ(alice->stored(), 0u);

    ASSERT_TRUE(meet(*alice, *bob, "duel")) << alice->events.text() << " / " << bob->events.text();
    const std::string filed =
        "ticket filed for the match in room duel (accounts " + alice->id + " and " + bob->id + ")";
    ASSERT_TRUE(until({alice.get(), bob.get()}, [&] {
        return rooms->logText().find(filed) != std::string::npos;
    })) << rooms->logText();

    alice->backend.client().storeFriendlyMatch(alice->id, bob->id, alice->id, "3", "1");
    ASSERT_TRUE(until({alice.get()}, [&] { return alice->stored() == 1; })) << web->logText();
    alice->backend.client().storeFriendlyMatch(alice->id, bob->id, alice->id, "3", "1");
    ASSERT_TRUE(until({alice.get()}, [&] { return alice->refused() == 2; }))
        << "one report per match";

    // A rematch in the same room: one more ticket, one more report, this time Bob's.
    alice->view->rpc("StartTheRematch", RpcTarget::All, {});
    bob->view->rpc("StartTheRematch", RpcTarget::All, {});
    ASSERT_TRUE(until({alice.get(), bob.get()}, [&] {
        return count(rooms->logText(), filed) >= 2;
    })) << rooms->logText();
    bob->backend.client().storeFriendlyMatch(bob->id, alice->id, bob->id, "2", "1");
    ASSERT_TRUE(until({bob.get()}, [&] { return bob->stored() == 1; })) << web->logText();

    const std::string log = rooms->logText() + web->logText();
    EXPECT_EQ(log.find(kServiceToken), std::string::npos) << "the token is never logged";
    EXPECT_EQ(log.find(bob->backend.credentials->readSecret("session").value_or("?")),
              std::string::npos)
        << "nor a session";
}

TEST_F(MatchTicketsEndToEnd, AGuestsMatchNeedsNoTicketAndGetsNone) {
    auto alice = player(), guest = player();
    ASSERT_FALSE(alice->signUp("e2e_host").empty()) << web->logText();
    ASSERT_TRUE(meet(*alice, *guest, "with-guest"));
    alice->view->rpc("Hello", RpcTarget::Others, {});
    ASSERT_TRUE(until({alice.get(), guest.get()}, [&] { return guest->hellos == 1; }));

    alice->backend.client().storeMatch(alice->id, "0", alice->id, "2", "0");
    ASSERT_TRUE(until({alice.get()}, [&] { return alice->stored() == 1; })) << web->logText();
    EXPECT_EQ(rooms->logText().find("ticket filed"), std::string::npos) << rooms->logText();
    EXPECT_EQ(rooms->logText().find("no ticket"), std::string::npos) << rooms->logText();
}

TEST(MatchTicketsWithoutTheWebService, TheMatchStillPlaysAndTheLogSaysWhy) {
    // A port nobody listens on.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const int deadPort = ntohs(a.sin_port);
    close(s);

    RoomsProcess rooms(
        TILTARO_ROOMS_EXE,
        roomsSettings("http://127.0.0.1:" + std::to_string(deadPort) + "/service/v1/"));
    ASSERT_NE(rooms.port(), 0) << rooms.logText();
    Player alice("http://127.0.0.1:9/backend2/", rooms.port()),
        bob("http://127.0.0.1:9/backend2/", rooms.port());
    alice.pretend("12");
    bob.pretend("13");
    ASSERT_TRUE(meet(alice, bob, "offline-web"));
    alice.view->rpc("Hello", RpcTarget::Others, {});
    ASSERT_TRUE(until({&alice, &bob}, [&] { return bob.hellos == 1; }));
    ASSERT_TRUE(until({&alice, &bob}, [&] {
        return count(rooms.logText(), "web: cannot check account") == 2;
    })) << rooms.logText();
    EXPECT_EQ(rooms.logText().find("ticket filed"), std::string::npos);
    EXPECT_EQ(rooms.logText().find("made-up-session"), std::string::npos);
}

}  // namespace
}  // namespace tiltaro::testing
