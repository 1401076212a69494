// Several tiltaro-rooms nodes on one Redis lobby, on loopback with a throw-away redis-server:
// the whole scenario suite with phones spread over two nodes, searches that race for the last
// seats across nodes, a node that is killed, a Redis that goes away, and a broken room record.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RedisProcess.h"
#include "RoomScenarios.h"
#include "RoomsProcess.h"
#include "platform/net/NetClient.h"
#include "platform/net/enet/EnetTransport.h"

namespace tiltaro::testing {
namespace {

std::string nodeSettings(const RedisProcess& redis) {
    // The short time-to-live lets a killed node drop out of the lobby within a test's patience.
    // The two values depend on each other: the service requires a timeout of at least 50 ms that
    // is below the time-to-live.
    return "[redis]\naddress = \"" + redis.address() + "\"\nnode_ttl_ms = 1000\ntimeout_ms = 300\n";
}

bool waitFor(const std::function<bool()>& done, double seconds, const std::function<void()>& step) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition comes before the clock and before the first step, so one that already holds
    // returns at once. Callers waiting for another process alone pass an empty step.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// How many rooms the lobby offers to searches, as Redis answers it (":2").
std::string openRooms(const RedisProcess& redis) {
    // The script runs inside Redis and adds up the sizes of all sorted sets that match the
    // pattern, so sets of 1 and 2 rooms give ":3". The "0" below says that no keys are passed,
    // which makes the pattern ARGV[1].
    const std::string count =
        "local n = 0 for _, k in ipairs(redis.call('KEYS', ARGV[1])) do "
        "n = n + redis.call('ZCARD', k) end return n";
    return redis.command({"EVAL", count, "0", "tiltaro:open:*"});
}

// A node is ready for lobby requests once it has registered.
bool registered(const RoomsProcess& node) {
    // The log keeps its earlier lines, so this also succeeds for a node that registered before the
    // call.
    return waitFor(
        [&] { return node.logText().find("registered in the shared lobby") != std::string::npos; },
        10, [] {});
}

// Two nodes on one Redis; each new phone goes to the other node than the one before.
class TwoNodes : public Backend {
public:
    // `extra`: more settings for both nodes.
    explicit TwoNodes(const std::string& extra = {})
        : key(wire::secure::newKeyPair()),
          a(TILTARO_ROOMS_EXE, nodeSettings(redis) + extra, key),
          b(TILTARO_ROOMS_EXE, nodeSettings(redis) + extra, key) {}
    bool up() { return redis.port() && a.port() && b.port() && registered(a) && registered(b); }

    std::unique_ptr<INetwork> network(AppContext& app, const std::string& appId) override {
        const RoomsProcess& node = next_++ % 2 == 0 ? a : b;
        auto transport = node.transport();
        transports_[&app] =
            static_cast<EnetTransport*>(&static_cast<SecureTransport&>(*transport).inner());
        return std::make_unique<NetClient>(
            app, node.settings(appId.empty() ? "tiltaro-local" : appId), std::move(transport));
    }
    std::unique_ptr<INetTransport> transport() override { return b.transport(); }
    std::string lobbyHost() const override { return "127.0.0.1"; }
    std::uint16_t lobbyPort() const override { return static_cast<std::uint16_t>(b.port()); }
    void vanish(Phone& phone) override { transports_.at(&phone.app)->abandon(); }
    bool realTime() const override { return true; }
    std::string serviceLog() const override {
        return "node a:\n" + a.logText() + "node b:\n" + b.logText();
    }

    RedisProcess redis;
    wire::secure::KeyPair key;  // one service: both nodes prove the same key
    RoomsProcess a, b;

private:
    std::map<AppContext*, EnetTransport*> transports_;
    int next_ = 0;
};

std::unique_ptr<Backend> twoNodes() {
    auto n = std::make_unique<TwoNodes>();
    if (!n->up()) return nullptr;
    return n;
}

INSTANTIATE_TEST_SUITE_P(OnTwoNodesOfOneRedisLobby, RoomScenarios,
                         ::testing::Values(BackendParam{"TwoNodes", twoNodes}), backendName);

// Raw clients on the nodes' lobbies, stepped together.
struct NodeCrowd : Crowd {
    explicit NodeCrowd(const RoomsProcess& service) : service(service) {}
    const RoomsProcess& service;  // whose key the clients pin (the nodes of a lobby share it)
    using Crowd::add;
    RawClient& add() { return add(service.transport()); }
};

bool hello(Crowd& crowd, const std::vector<RawClient*>& who, const std::vector<int>& ports) {
    // Clients take the ports in turn: with two ports, even positions go to the first and odd ones
    // to the second. With a single port all go to the same node.
    for (std::size_t i = 0; i < who.size(); ++i)
        who[i]->connect("127.0.0.1", static_cast<std::uint16_t>(ports[i % ports.size()]));
    if (!crowd.until([&] {
            return std::all_of(who.begin(), who.end(), [](RawClient* c) { return c->connected; });
        }))
        return false;
    // Hello may be sent once the connection stands, and room requests once Welcome has come back,
    // hence the two waits.
    for (RawClient* c : who) c->send(wire::Hello{wire::kProtocolVersion, "tiltaro-local", "1.09"});
    return crowd.until([&] {
        return std::all_of(who.begin(), who.end(),
                           [](RawClient* c) { return c->last<wire::Welcome>() != nullptr; });
    });
}

// Follows each client's hand-over into its room.
bool enter(Crowd& crowd, const std::vector<RawClient*>& who) {
    // Each client must already hold a GoToRoom, which is why tests wait for one before calling
    // this. The messages are copied out, so nothing below depends on what a client keeps when it
    // connects anew.
    std::vector<wire::GoToRoom> go;
    for (RawClient* c : who) go.push_back(*c->last<wire::GoToRoom>());
    for (std::size_t i = 0; i < who.size(); ++i) who[i]->connect(go[i].host, go[i].port);
    if (!crowd.until([&] {
            return std::all_of(who.begin(), who.end(), [](RawClient* c) { return c->connected; });
        }))
        return false;
    // The ticket from the hand-over claims the reserved seat; Joined is the relay's confirmation
    // that it was accepted.
    for (std::size_t i = 0; i < who.size(); ++i)
        who[i]->send(wire::EnterRoom{go[i].ticket, "p", {}});
    return crowd.until([&] {
        return std::all_of(who.begin(), who.end(),
                           [](RawClient* c) { return c->last<wire::Joined>() != nullptr; });
    });
}

// Two places, one of which the creator takes, so each such room has a single seat to give away.
// Both properties are 0, which matches the filters of the searches below.
const wire::RoomOptions kGuestRoom{2, true, true, {{"C0", 0}, {"C1", 0}}, {"C0", "C1"}};

TEST(SharedLobby, APlayerOnOneNodeFindsARoomCreatedThroughTheOther) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    World world(nodes);
    Phone& host = world.connected();   // node a
    Phone& guest = world.connected();  // node b
    host.net().createRoom("", online::friendRoomOptions("4711"), std::string(online::kLobby));
    ASSERT_TRUE(world.until([&] { return host.events.has("joined"); })) << host.events.text();
    guest.net().joinRandomRoom({std::string(online::kLobby), online::friendFilter("4711"), 2});
    ASSERT_TRUE(world.until([&] {
        return guest.events.has("joined") && host.events.has("entered 2");
    })) << guest.events.text()
        << nodes.serviceLog();
    EXPECT_EQ(guest.net().currentRoom()->name, host.net().currentRoom()->name);
    EXPECT_EQ(guest.events.lines, (std::vector<std::string>{"connected", "joined"}))
        << "nothing but joined";

    host.sceneView(3, {"Ping"});
    NetworkView& view = guest.sceneView(3, {"Ping"});
    view.rpc("Ping", RpcTarget::Others, {NetValue(7)});
    ASSERT_TRUE(world.until([&] { return host.calls.size() == 1; }));
    EXPECT_EQ(host.calls.front(), "Ping(7) from 2");

    // Leaving brings the guest back to its own node's lobby, where the next request goes.
    guest.net().leaveRoom();
    ASSERT_TRUE(world.until([&] { return guest.events.count("connected") == 2; }))
        << guest.events.text();
    ASSERT_TRUE(world.until([&] { return host.events.has("playerLeft 2"); }));
    // The relay's report of the free seat reaches the lobby a moment later; until then the
    // room is full.
    const std::string roomFull = "joinFailed " + std::to_string(code(wire::ReturnCode::RoomFull));
    for (int tries = 0; tries < 50 && guest.events.count("joined") < 2; ++tries) {
        const int failed = guest.events.count(roomFull);
        guest.net().joinRoom(host.net().currentRoom()->name);
        ASSERT_TRUE(world.until([&] {
            return guest.events.count("joined") == 2 || guest.events.count(roomFull) > failed;
        })) << guest.events.text();
        if (guest.events.count("joined") < 2) world.settle(0.05);
    }
    ASSERT_EQ(guest.events.count("joined"), 2) << guest.events.text();
    const std::string log = nodes.a.logText();
    EXPECT_NE(log.find("room opened"), std::string::npos);
    EXPECT_EQ(nodes.b.logText().find("room opened"), std::string::npos)
        << "the room lives on node a only";
}

TEST(SharedLobby, HundredSearchersOnTwoNodesFillFiftySeatsExactly) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    const std::vector<int> ports = {nodes.a.port(), nodes.b.port()};
    NodeCrowd crowd(nodes.a);
    std::vector<RawClient*> hosts, searchers;
    for (int i = 0; i < 50; ++i) hosts.push_back(&crowd.add());
    for (int i = 0; i < 100; ++i) searchers.push_back(&crowd.add());

    ASSERT_TRUE(hello(crowd, hosts, ports));
    for (RawClient* h : hosts) h->send(wire::CreateRoom{"", "Globby", kGuestRoom});
    ASSERT_TRUE(crowd.until([&] {
        return std::all_of(hosts.begin(), hosts.end(),
                           [](RawClient* c) { return c->last<wire::GoToRoom>(); });
    }));
    ASSERT_TRUE(enter(crowd, hosts));
    ASSERT_TRUE(hello(crowd, searchers, ports));
    // The relays' reports of their hosts reach the lobby within a few ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    for (RawClient* s : searchers) s->send(wire::JoinRandom{"Globby", "C0 = 0 AND C1 = 0", 2});
    ASSERT_TRUE(crowd.until([&] {
        return std::all_of(searchers.begin(), searchers.end(), [](RawClient* c) {
            return c->last<wire::GoToRoom>() || c->last<wire::OpFailed>();
        });
    }));
    std::vector<RawClient*> seated;
    std::multiset<std::string> rooms;
    int noMatch = 0;
    for (RawClient* s : searchers) {
        if (const auto* go = s->last<wire::GoToRoom>()) {
            seated.push_back(s);
            rooms.insert(go->roomName);
        } else if (s->last<wire::OpFailed>()->code == code(wire::ReturnCode::NoMatchFound)) {
            ++noMatch;
        }
    }
    EXPECT_EQ(seated.size(), 50u);
    EXPECT_EQ(noMatch, 50);
    EXPECT_EQ(std::set<std::string>(rooms.begin(), rooms.end()).size(), rooms.size())
        << "no room got two";

    ASSERT_TRUE(enter(crowd, seated));
    for (RawClient* s : seated) EXPECT_EQ(s->last<wire::Joined>()->players.size(), 2u);
    ASSERT_TRUE(crowd.until([&] {
        return std::all_of(hosts.begin(), hosts.end(),
                           [](RawClient* c) { return c->last<wire::PlayerEntered>(); });
    })) << "every host got its opponent";
}

// A burst of join-or-create requests on node A, half of them for rooms node B made: A holds a
// relay for each until it learns whether it joined, so at its limit it must ask again rather than
// refuse players while its relays still have space.
TEST(SharedLobby, JoinOrCreateBurstIsNotRefusedForRelaysHeldByJoiners) {
    TwoNodes nodes("[rooms]\nmax_rooms_per_relay = 13\n");  // 26 rooms a node
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    NodeCrowd crowd(nodes.a);
    std::vector<RawClient*> makers, burst;
    for (int i = 0; i < 20; ++i) makers.push_back(&crowd.add());
    for (int i = 0; i < 40; ++i) burst.push_back(&crowd.add());
    auto pair = [](int k) { return "pair-" + std::to_string(k); };
    auto answered = [&](const std::vector<RawClient*>& who) {
        return crowd.until([&] {
            return std::all_of(who.begin(), who.end(), [](RawClient* c) {
                return c->last<wire::GoToRoom>() || c->last<wire::OpFailed>();
            });
        });
    };

    ASSERT_TRUE(hello(crowd, makers, {nodes.b.port()}));
    for (int k = 0; k < 20; ++k) makers[k]->send(wire::JoinOrCreate{pair(k), "Globby", kGuestRoom});
    ASSERT_TRUE(answered(makers));
    ASSERT_TRUE(hello(crowd, burst, {nodes.a.port()}));
    for (int k = 0; k < 40; ++k) burst[k]->send(wire::JoinOrCreate{pair(k), "Globby", kGuestRoom});
    ASSERT_TRUE(answered(burst));

    int refused = 0;
    for (RawClient* c : makers) refused += c->last<wire::OpFailed>() != nullptr;
    for (RawClient* c : burst)
        if (const auto* f = c->last<wire::OpFailed>()) {
            ++refused;
            ADD_FAILURE() << "refused: " << f->message;
        }
    ASSERT_EQ(refused, 0);
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(burst[k]->last<wire::GoToRoom>()->roomName,
                  makers[k]->last<wire::GoToRoom>()->roomName);
}

// Rooms playing a match are no search's business: the open set holds only rooms with a place,
// so a search never reads past the full ones, however many matches are running.
TEST(SharedLobby, AFullRoomLeavesTheSearchIndexAndARoomWithAPlaceReturns) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    auto open = [&] { return openRooms(nodes.redis); };
    auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    NodeCrowd crowd(nodes.a);
    RawClient& host = crowd.add();
    RawClient& guest = crowd.add();
    ASSERT_TRUE(hello(crowd, {&host}, {nodes.a.port()}));
    host.send(wire::CreateRoom{"", "Globby", kGuestRoom});
    ASSERT_TRUE(crowd.until([&] { return host.last<wire::GoToRoom>(); }));
    ASSERT_TRUE(enter(crowd, {&host}));
    settle();
    EXPECT_EQ(open(), ":1");

    ASSERT_TRUE(hello(crowd, {&guest}, {nodes.b.port()}));
    guest.send(wire::JoinRandom{"Globby", "C0 = 0 AND C1 = 0", 2});
    ASSERT_TRUE(crowd.until([&] { return guest.last<wire::GoToRoom>(); }));
    ASSERT_TRUE(enter(crowd, {&guest}));
    settle();
    EXPECT_EQ(open(), ":0") << "a full room is left out of the search index";

    guest.send(wire::LeaveRoom{});
    ASSERT_TRUE(crowd.until([&] { return host.last<wire::PlayerLeft>(); }));
    settle();
    EXPECT_EQ(open(), ":1") << "the room is found again once a place is free";
}

// A room whose last place is handed out is not offered to searches while that seat may still be
// taken (at a few thousand joins a second every search would read past such rooms); once the
// seat has run out unused, searches find the room again.
TEST(SharedLobby, ARoomWhoseHandedOutSeatGoesUnusedIsFoundAgain) {
    TwoNodes nodes("[rooms]\nticket_seconds = 1\n");
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    auto open = [&] { return openRooms(nodes.redis); };
    NodeCrowd crowd(nodes.a);
    // Waits with every connection kept alive (a relay drops a connection silent for a second).
    auto wait = [&](int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        crowd.until([&] { return std::chrono::steady_clock::now() >= end; });
    };
    RawClient& host = crowd.add();
    ASSERT_TRUE(hello(crowd, {&host}, {nodes.a.port()}));
    host.send(wire::CreateRoom{"", "Globby", kGuestRoom});
    ASSERT_TRUE(crowd.until([&] { return host.last<wire::GoToRoom>(); }));
    ASSERT_TRUE(enter(crowd, {&host}));
    wait(300);

    auto search = [&]() -> RawClient& {
        RawClient& c = crowd.add();
        EXPECT_TRUE(hello(crowd, {&c}, {nodes.b.port()}));
        c.send(wire::JoinRandom{"Globby", "C0 = 0 AND C1 = 0", 2});
        EXPECT_TRUE(
            crowd.until([&] { return c.last<wire::GoToRoom>() || c.last<wire::OpFailed>(); }));
        return c;
    };
    RawClient& noShow = search();  // gets the seat and never goes to the relay
    ASSERT_NE(noShow.last<wire::GoToRoom>(), nullptr);
    EXPECT_EQ(open(), ":0");
    RawClient& second = search();
    ASSERT_NE(second.last<wire::OpFailed>(), nullptr) << "the only place is handed out";
    EXPECT_EQ(second.last<wire::OpFailed>()->code, code(wire::ReturnCode::NoMatchFound));

    wait(1300);
    RawClient& third = search();
    ASSERT_NE(third.last<wire::GoToRoom>(), nullptr) << "the unused seat ran out";
    EXPECT_EQ(third.last<wire::GoToRoom>()->roomName, noShow.last<wire::GoToRoom>()->roomName);
}

TEST(SharedLobby, AKilledNodeLeavesTheLobbyAndItsPlayersAreDisconnected) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    AppContext app;
    app.log().setEcho(false);
    EventLog events;
    NetSettings s = nodes.b.settings();
    s.timeoutMillis = 1500;
    app.setNetwork(std::make_unique<NetClient>(app, s, nodes.b.transport(1500)));
    auto sub = app.network().subscribe(events);
    app.network().setGameVersion("1.09");
    auto step = [&] { app.tick(1.0f / 60.0f); };
    app.network().connectUsingSettings();
    ASSERT_TRUE(waitFor([&] { return events.has("connected"); }, 5, step));
    app.network().createRoom("doomed", {}, "");
    ASSERT_TRUE(waitFor([&] { return events.has("joined"); }, 5, step));

    // Seen from node a, by name.
    auto lookUp = [&] {
        NodeCrowd crowd(nodes.a);
        RawClient& c = crowd.add();
        if (!hello(crowd, {&c}, {nodes.a.port()})) return -1;
        c.send(wire::JoinRoom{"doomed"});
        if (!crowd.until([&] { return c.last<wire::GoToRoom>() || c.last<wire::OpFailed>(); }))
            return -1;
        return c.last<wire::GoToRoom>() ? 0 : static_cast<int>(c.last<wire::OpFailed>()->code);
    };
    ASSERT_EQ(lookUp(), 0);

    nodes.b.signal(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        waitFor([&] { return lookUp() == code(wire::ReturnCode::RoomNotFound); }, 10, [] {}))
        << nodes.a.logText();
    const double gone =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    EXPECT_LT(gone, 4.0) << "the room left the lobby within the node's time-to-live and a reap";
    EXPECT_NE(nodes.a.logText().find("stopped renewing"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return events.has("disconnected Timeout"); }, 5, step))
        << events.text();
}

TEST(SharedLobby, WithRedisGoneRequestsAreRefusedMatchesPlayOnAndRoomsComeBackWithIt) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    World world(nodes);
    auto [a, b] = world.pair("steady");
    // A room with a free place that exists before Redis goes, so the end of the test can see
    // whether it comes back.
    Phone& waiting = world.connected();
    waiting.net().createRoom("waiting", {}, "");
    ASSERT_TRUE(world.until([&] { return waiting.events.has("joined"); }));
    nodes.redis.stop();
    // Connecting works without Redis, since the phone talks to the node. What fails is the request
    // that needs the lobby.
    Phone& late = world.connected();
    late.net().joinRoom("steady");
    ASSERT_TRUE(world.until([&] { return late.events.lines.size() > 1; })) << late.events.text();
    EXPECT_TRUE(
        late.events.has("joinFailed " + std::to_string(code(wire::ReturnCode::ServerFull))));
    EXPECT_EQ(late.net().lastServiceMessage(), "The lobby is unavailable; try again shortly");

    // The relay passes calls between the players by itself, so a call made now must arrive
    // although Redis is down.
    a->sceneView(3, {"Ping"});
    b->sceneView(3, {"Ping"}).rpc("Ping", RpcTarget::Others, {NetValue(1)});
    ASSERT_TRUE(world.until([&] { return a->calls.size() == 1; }));
    world.settle(0.5);
    EXPECT_TRUE(a->net().inRoom() && b->net().inRoom());

    // An empty Redis in its place: the nodes register again and put their rooms back.
    ASSERT_TRUE(nodes.redis.restart());
    Phone& back = world.connected();
    // Requests may fail until the nodes have put their rooms back, so the join is repeated
    // whenever the phone is in the lobby again and has not joined yet.
    ASSERT_TRUE(world.until(
        [&] {
            if (back.net().state() == NetState::ConnectedToMaster && !back.events.has("joined"))
                back.net().joinRoom("waiting");
            return back.events.has("joined");
        },
        10))
        << back.events.text() << nodes.serviceLog();
    // The host that waited all along sees the newcomer, so this is its old room and not a new one
    // of the same name.
    ASSERT_TRUE(world.until([&] { return waiting.events.has("entered 2"); }));
}

// A ticket is a seat in one room of one node: handed out for a room on node A, it must not seat
// its bearer in whatever room happens to have the same number on node B.
TEST(SharedLobby, ATicketForAnotherNodesRoomIsRefusedAtThisNodesRelay) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    NodeCrowd crowd(nodes.a);
    RawClient& victim = crowd.add();
    RawClient& owner = crowd.add();
    RawClient& intruder = crowd.add();
    ASSERT_TRUE(hello(crowd, {&victim}, {nodes.b.port()}));
    victim.send(wire::CreateRoom{"private", "", wire::RoomOptions{2, true, false, {}, {}}});
    ASSERT_TRUE(crowd.until([&] { return victim.last<wire::GoToRoom>(); }));
    ASSERT_TRUE(enter(crowd, {&victim}));
    const wire::GoToRoom victimRelay = *victim.last<wire::GoToRoom>();

    ASSERT_TRUE(hello(crowd, {&owner}, {nodes.a.port()}));
    owner.send(wire::CreateRoom{"mine", "", kGuestRoom});
    ASSERT_TRUE(crowd.until([&] { return owner.last<wire::GoToRoom>(); }));
    ASSERT_TRUE(enter(crowd, {&owner}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    // A seat in the own room on node A, taken through node B's lobby, shown at node B's relay.
    ASSERT_TRUE(hello(crowd, {&intruder}, {nodes.b.port()}));
    intruder.send(wire::JoinRoom{"mine"});
    ASSERT_TRUE(crowd.until([&] { return intruder.last<wire::GoToRoom>(); }));
    const wire::Ticket ticket = intruder.last<wire::GoToRoom>()->ticket;
    intruder.connect(victimRelay.host, victimRelay.port);
    ASSERT_TRUE(crowd.until([&] { return intruder.connected; }));
    intruder.send(wire::EnterRoom{ticket, "intruder", {}});
    ASSERT_TRUE(crowd.until([&] {
        return intruder.last<wire::Joined>() || intruder.last<wire::OpFailed>() || intruder.lost;
    }));
    EXPECT_EQ(intruder.last<wire::Joined>(), nullptr)
        << "seated in " << intruder.last<wire::Joined>()->room.name;
    ASSERT_NE(intruder.last<wire::OpFailed>(), nullptr);
    EXPECT_EQ(intruder.last<wire::OpFailed>()->code, code(wire::ReturnCode::TicketInvalid));
    crowd.until([] { return false; }, 0.3);
    EXPECT_EQ(victim.count<wire::PlayerEntered>(), 0);
}

// A room record someone wrote by hand: the search skips it and says so; the node stays up.
TEST(SharedLobby, AMalformedRoomInRedisIsSkippedWithALogLine) {
    TwoNodes nodes;
    ASSERT_TRUE(nodes.up()) << nodes.serviceLog();
    NodeCrowd crowd(nodes.a);
    RawClient& host = crowd.add();
    ASSERT_TRUE(hello(crowd, {&host}, {nodes.a.port()}));
    host.send(wire::CreateRoom{"broken", "Globby", kGuestRoom});
    ASSERT_TRUE(crowd.until([&] { return host.last<wire::GoToRoom>(); }));
    ASSERT_TRUE(enter(crowd, {&host}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const std::string key =
        "tiltaro:room:" + nodes.redis.text({"GET", "tiltaro:name:18:tiltaro-local\n1.09broken"});
    ASSERT_EQ(nodes.redis.command({"HSET", key, "props", "\xff\xff\xff"}), ":0");

    RawClient& searcher = crowd.add();
    ASSERT_TRUE(hello(crowd, {&searcher}, {nodes.b.port()}));
    searcher.send(wire::JoinRandom{"Globby", "C0 = 0", 2});
    ASSERT_TRUE(crowd.until(
        [&] { return searcher.last<wire::OpFailed>() || searcher.last<wire::GoToRoom>(); }));
    ASSERT_NE(searcher.last<wire::OpFailed>(), nullptr);
    EXPECT_EQ(searcher.last<wire::OpFailed>()->code, code(wire::ReturnCode::NoMatchFound));
    EXPECT_NE(nodes.b.logText().find("in the lobby is malformed; skipped"), std::string::npos)
        << nodes.b.logText();

    RawClient& byName = crowd.add();
    ASSERT_TRUE(hello(crowd, {&byName}, {nodes.b.port()}));
    byName.send(wire::JoinRoom{"broken"});
    ASSERT_TRUE(crowd.until([&] { return byName.last<wire::GoToRoom>() != nullptr; }))
        << "still there by name";
}

}  // namespace
}  // namespace tiltaro::testing
