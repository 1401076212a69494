// Match tickets end to end: real tiltaro-web and tiltaro-rooms child processes, and two game
// clients that sign up through the game's own backend client, hand their sessions to the room
// service as the game does, meet in a room and report the result.
#include <gtest/gtest.h>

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
           "\"\nproof_key = \"" + std::string(64, 'a') + "\"\n";
}

// One phone: the game's backend client, and its network as the desktop game installs it.
class Player {
public:
    Player(const std::string& webBase, const RoomsProcess& rooms)
        : backend(std::make_unique<CurlHttpClient>(), webBase) {
        AppContext& app = backend.app;
        NetSettings settings = rooms.settings();
        app.setNetwork(std::make_unique<NetClient>(app, settings, rooms.transport()));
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
    INetwork& net() { return backend.app.network(); }
    std::size_t stored() { return backend.logCount("Match Stored."); }
    std::size_t refused() { return backend.logCount("409"); }

    BackendApp backend;
    EventLog events;
    // Declared after the event log and the backend, so it is destroyed before them and the
    // subscription ends while both still exist.
    NetSubscription subscription;
    NetworkView* view = nullptr;
    int hellos = 0;
    std::string id;
};

// Steps every phone until `done` holds or `seconds` of wall time pass.
bool until(std::initializer_list<Player*> players, const std::function<bool()>& done,
           double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds succeeds without a tick.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Each pass advances the game by a sixtieth of a second but sleeps 2 ms, so game time may
        // run well ahead of the wall time that limits the wait. Players left out of the list stand
        // still meanwhile.
        for (Player* p : players) p->backend.app.tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// a creates the room, b joins it.
bool meet(Player& a, Player& b, const std::string& room) {
    a.net().connectUsingSettings();
    b.net().connectUsingSettings();
    // Both must be in the lobby before any room request goes out, and the room must exist before b
    // can join it by name.
    if (!until({&a, &b}, [&] { return a.events.has("connected") && b.events.has("connected"); }))
        return false;
    RoomOptions options;
    options.maxPlayers = 2;
    a.net().createRoom(room, options, "Globby");
    if (!until({&a, &b}, [&] { return a.events.has("joined"); })) return false;
    b.net().joinRoom(room);
    // Waiting for both sides matters: b knows it has joined, and a has seen player 2 enter, so a
    // call to the others sent next has somebody to reach.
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
    std::unique_ptr<Player> player() { return std::make_unique<Player>(web->baseUrl(), *rooms); }

    // The room service is declared after the web service and so is destroyed before it. The
    // players are locals of the test body and are gone before either.
    std::unique_ptr<WebServiceProcess> web;
    std::unique_ptr<RoomsProcess> rooms;
};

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

}  // namespace
}  // namespace tiltaro::testing
