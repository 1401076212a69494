/*
 * Tests the network client at two levels. In the first tests a scripted transport stands in for
 * the connection: the test queues what the service would say, runs a frame, and compares the
 * messages the client sent and the events it reported. The later ones run whole phones against the
 * in-process service, to check typed calls, streams and objects from sender to receiver. Queued
 * input has no effect until the receiving phone's next frame, so the order of queueing and frames
 * is part of each test.
 */
#include <gtest/gtest.h>

#include "RoomHarness.h"
#include "online/NetCatalogue.h"
#include "platform/net/NetClient.h"
#include "platform/net/RpcDef.h"

namespace tiltaro::testing {
namespace {

// A transport the test drives: it records what the client sends and delivers what the test
// says the service sent.
class ScriptedTransport : public INetTransport {
public:
    // Held jointly by the transport and the test, because the client takes ownership of the
    // transport and the test would otherwise have no way to reach it.
    struct Shared {
        std::vector<std::pair<std::string, std::uint16_t>> connects;
        std::vector<wire::ClientMessage> sent;
        std::vector<TransportEvent> incoming;
        int closes = 0;
    };
    explicit ScriptedTransport(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    void connect(const std::string& host, std::uint16_t port) override {
        s_->connects.emplace_back(host, port);
    }
    // Splits each packet into its messages, so the tests don't depend on how the client bundles
    // them. The channel is not recorded.
    void send(wire::Channel, std::span<const std::uint8_t> packet) override {
        wire::forEachMessage(packet, [&](std::span<const std::uint8_t> m) {
            s_->sent.push_back(*wire::decodeClientMessage(m).value);
        });
    }
    void flush() override {}
    // Only counts. No loss event follows by itself; a test that wants one has to queue it.
    void close() override { ++s_->closes; }
    // Hands over everything queued and empties the queue, so each event is delivered once.
    void poll(std::vector<TransportEvent>& events) override {
        for (auto& e : s_->incoming) events.push_back(std::move(e));
        s_->incoming.clear();
    }

private:
    std::shared_ptr<Shared> s_;
};

struct ScriptedPhone {
    ScriptedPhone() {
        app.log().setEcho(false);
        NetSettings settings{"127.0.0.1:5056", "tiltaro-local"};
        auto client =
            std::make_unique<NetClient>(app, settings, std::make_unique<ScriptedTransport>(wire));
        app.setNetwork(std::move(client));
        app.network().setGameVersion("1.09");
        sub = app.network().subscribe(events);
    }
    void connected() { wire->incoming.push_back(TransportEvent::connected()); }
    // Wraps a single message in the same framing a real packet has, so it takes the client's
    // normal decoding path.
    void from(const wire::ServerMessage& m) {
        std::vector<std::uint8_t> bundle;
        std::size_t start = wire::beginMessage(bundle);
        wire::encode(m, bundle);
        wire::endMessage(bundle, start);
        fromBytes(bundle);
    }
    void fromBytes(std::vector<std::uint8_t> packet) {
        wire->incoming.push_back(
            TransportEvent::received(wire::Channel::Reliable, std::move(packet)));
    }
    void frame() { app.tick(1.0f / 60.0f); }
    // Takes two exchanges: the connection makes the client send its Hello, and the Welcome puts it
    // on the master server. Afterwards the event log holds exactly one line, "connected".
    void toLobby() {
        app.network().connectUsingSettings();
        connected();
        frame();
        from(wire::Welcome{});
        frame();
    }

    // This member shares its name with the namespace wire. Lookup before :: ignores variables, so
    // wire::Welcome still means the namespace while wire->sent means this member. The subscription
    // is declared last so that it ends before the event log and the app it refers to.
    std::shared_ptr<ScriptedTransport::Shared> wire = std::make_shared<ScriptedTransport::Shared>();
    AppContext app;
    EventLog events;
    NetSubscription sub;
};

TEST(NetClient, MalformedOrUnexpectedMessagesNeverReachGameCode) {
    ScriptedPhone p;
    p.toLobby();
    ASSERT_EQ(p.events.lines, std::vector<std::string>{"connected"});
    ASSERT_FALSE(p.wire->sent.empty());
    EXPECT_EQ(p.wire->sent.front(),
              wire::ClientMessage(wire::Hello{wire::kProtocolVersion, "tiltaro-local", "1.09"}));

    p.fromBytes({1, 0, 0xEE});                      // unknown message type
    p.fromBytes({9, 0, 84, 1});                     // length past the end
    p.fromBytes({3, 0, 82, 0x80, 0x80});            // truncated player number
    p.from(wire::PlayerEntered{{2, "ghost", {}}});  // not in a room
    p.from(wire::Joined{});                         // never asked to enter
    // All five are handled in this one frame. The log lines below show that a bad packet is
    // dropped by itself and does not stop the ones after it.
    p.frame();
    EXPECT_EQ(p.events.lines, std::vector<std::string>{"connected"});
    EXPECT_TRUE(p.app.log().contains("malformed message dropped (unknown message type)"));
    EXPECT_TRUE(p.app.log().contains("broken framing"));
    EXPECT_TRUE(p.app.log().contains("malformed message dropped (truncated)"));
    EXPECT_TRUE(p.app.log().contains("unexpected player entry"));
    // None of this costs the client its connection or moves it to another state.
    EXPECT_EQ(p.app.network().state(), NetState::ConnectedToMaster);
}

TEST(NetClient, AFailureAfterTheHandOverIsReportedBackOnTheMaster) {
    ScriptedPhone p;
    p.toLobby();
    ASSERT_TRUE(p.app.network().joinRoom("r"));
    EXPECT_FALSE(p.app.network().joinRoom("r")) << "one operation at a time";
    p.frame();
    wire::Ticket t{};
    t.fill(3);
    p.from(wire::GoToRoom{wire::RoomOp::Join, "r", "10.0.0.2", 6001, t});
    p.frame();
    // The hand-over makes the client leave the master and connect to the address it was given.
    ASSERT_EQ(p.wire->connects.back(), (std::pair<std::string, std::uint16_t>{"10.0.0.2", 6001}));
    p.connected();
    p.frame();
    EXPECT_EQ(p.wire->sent.back(), wire::ClientMessage(wire::EnterRoom{t, "", {}}));
    // The refusal and the closing of the connection are queued for the same frame. The closing
    // must not be reported as a disconnection, since the client is already on its way back.
    p.from(wire::OpFailed{wire::RoomOp::Join,
                          static_cast<std::int16_t>(wire::ReturnCode::RoomClosed), "Room closed"});
    p.wire->incoming.push_back(
        TransportEvent::lost(TransportEvent::Loss::ClosedByPeer));  // the relay closes right after
    p.frame();
    EXPECT_EQ(p.wire->connects.back(), (std::pair<std::string, std::uint16_t>{"127.0.0.1", 5056}));
    EXPECT_EQ(p.events.lines, std::vector<std::string>{"connected"})
        << "reported once back on the master";
    p.connected();
    p.frame();
    p.from(wire::Welcome{});
    p.frame();
    // 32764 is RoomClosed. There is no second "connected", because the return to the master
    // belongs to the failed join, unlike after leaving a room.
    EXPECT_EQ(p.events.lines, (std::vector<std::string>{"connected", "joinFailed 32764"}));
    EXPECT_EQ(p.app.network().state(), NetState::ConnectedToMaster);
}

TEST(NetClient, ARegisteredPlayersProofGoesWithEachRoomEntryOnly) {
    // The proof given to the client and what should go out with it. Text with a newline or of 600
    // characters is not sent at all, so that player enters as a guest.
    const struct {
        const char* what;
        std::string proof;
        std::optional<wire::AccountProof> sent;
    } cases[] = {
        {"guest", "", std::nullopt},
        {"registered", "12.1800000300.c2lnbmF0dXJl",
         wire::AccountProof{"12.1800000300.c2lnbmF0dXJl"}},
        {"with a newline", "12.1800000300.c2ln\n", std::nullopt},
        {"too long", std::string(600, 'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        ScriptedPhone p;
        p.app.network().setAccountProof(c.proof);
        p.toLobby();
        // Up to here the client has talked to the master only, which must not be given the proof.
        for (const auto& m : p.wire->sent)
            EXPECT_FALSE(std::holds_alternative<wire::EnterRoom>(m)) << c.what;
        // Two entries, to show that the proof is sent again and not used up by the first. The
        // tickets differ, so the second check can't be met by the first entry's message.
        for (int entry = 0; entry < 2; ++entry) {
            ASSERT_TRUE(p.app.network().joinOrCreateRoom("r", {}, "")) << c.what;
            p.frame();
            wire::Ticket t{};
            t.fill(static_cast<std::uint8_t>(entry));
            p.from(wire::GoToRoom{wire::RoomOp::JoinOrCreate, "r", "10.0.0.2", 6001, t});
            p.frame();
            p.connected();
            p.frame();
            EXPECT_EQ(p.wire->sent.back(), wire::ClientMessage(wire::EnterRoom{t, "", {}, c.sent}))
                << c.what;
            p.from(wire::Joined{
                wire::RoomOp::JoinOrCreate, true, {"r", "", {}}, 1, 1, {{1, "", {}}}, 10});
            p.frame();
            ASSERT_TRUE(p.app.network().leaveRoom());
            // Back to the master, from which the next entry has to start.
            p.connected();
            p.from(wire::Welcome{});
            p.frame();
        }
        // The log line is expected only where a proof was given but not sent. A guest with no
        // proof at all causes none.
        EXPECT_EQ(p.app.log().contains("entering as a guest"), !c.proof.empty() && !c.sent)
            << c.what;
    }
}

TEST(NetClient, DisconnectIsReportedBetweenFramesAndOnlyOnce) {
    ScriptedPhone p;
    p.toLobby();
    p.app.network().disconnect();
    EXPECT_EQ(p.events.lines.size(), 1u) << "not inside the call";
    EXPECT_EQ(p.wire->closes, 1);
    // The loss caused by the client's own disconnect arrives later and must not count as a second
    // one. Two frames are run so that a repeated report would show.
    p.wire->incoming.push_back(TransportEvent::lost(TransportEvent::Loss::ClosedByPeer));
    p.frame();
    p.frame();
    EXPECT_EQ(p.events.lines,
              (std::vector<std::string>{"connected", "disconnected DisconnectByClient"}));
    EXPECT_FALSE(p.app.network().joinRandomRoom({})) << "needs the master";
    EXPECT_TRUE(p.app.log().contains("joinRandomRoom needs a connection to the master"));
}

// Whole phones on the in-process service. The backend is declared first because the world is built
// on it and must be destroyed before it.
class NetClientInRooms : public ::testing::Test {
protected:
    LoopbackBackend backend;
    World world{backend};
};

TEST_F(NetClientInRooms, TypedCallsDropArgumentsOfTheWrongTypes) {
    auto [a, b] = world.pair("typed", 3);
    std::vector<std::pair<Vec2, int>> shots;
    for (Phone* p : {a, b}) {
        auto& v = p->sceneView(online::viewid::Coin, {});
        // Only the second phone listens. The first needs the view just to send from it.
        if (p == b)
            net::bind(v, online::rpc::ShootTheBall, [&](Vec2 s, const RpcInfo& info) {
                shots.emplace_back(s, info.senderNumber);
            });
    }
    net::send(*a->app.find("object")->getComponent<NetworkView>(), online::rpc::ShootTheBall,
              Vec2{0.5f, 2});
    RawClient& raw = world.raw();
    ASSERT_TRUE(world.rawEnter(raw, wire::JoinRoom{"typed"}));
    // Of the raw client's three calls, the first has the wrong type, the second one vector too
    // many, and the third is right.
    raw.send(wire::Rpc{RpcTarget::Others, online::viewid::Coin, "ShootTheBall", {std::int32_t{3}}});
    raw.send(wire::Rpc{RpcTarget::Others,
                       online::viewid::Coin,
                       "ShootTheBall",
                       {wire::Vec2{1, 1}, wire::Vec2{1, 1}}});
    raw.send(
        wire::Rpc{RpcTarget::Others, online::viewid::Coin, "ShootTheBall", {wire::Vec2{-1, 4}}});
    // The valid call was sent last, so once it has arrived the two bad ones have already been
    // dealt with.
    ASSERT_TRUE(world.until([&] { return shots.size() == 2; }));
    world.frames(10);
    EXPECT_EQ(shots, (std::vector<std::pair<Vec2, int>>{{{0.5f, 2}, 1}, {{-1, 4}, 3}}));
    EXPECT_TRUE(
        b->app.log().contains("Call ShootTheBall dropped: expected (2-vector), received (int)"));
    EXPECT_TRUE(b->app.log().contains("received (2-vector, 2-vector)"));
}

TEST_F(NetClientInRooms, AStreamOfTheWrongShapeLeavesTheReaderAsItWas) {
    auto [a, b] = world.pair("shape");
    a->sceneView(online::viewid::GoalSign, {});
    bool shown = true;
    float angle = 7;
    // The reader expects a bool and then a float. The starting values differ from what is sent, so
    // any change would show.
    b->sceneView(online::viewid::GoalSign, {}).observe([&](NetStream& s) {
        s.serialize(shown);
        s.serialize(angle);
    });
    // The master writes a float where the reader expects a bool.
    a->app.find("object")->getComponent<NetworkView>()->observe([](NetStream& s) {
        s.send(2.5f);
        s.send(1.0f);
    });
    ASSERT_TRUE(world.until([&] { return b->app.log().contains("Stream of \"object\" dropped"); }));
    EXPECT_TRUE(shown);
    // The second value sent, 1.0, would have been a valid angle, yet it is not used once the first
    // has failed.
    EXPECT_EQ(angle, 7.0f) << "nothing after the first bad value is read";
    EXPECT_TRUE(b->app.log().contains("value 1 is float"));
}

TEST_F(NetClientInRooms, CallsArriveOnlyInsideTheReceiversFrame) {
    auto [a, b] = world.pair("frames");
    auto& va = a->sceneView(1, {"Ping"});
    b->sceneView(1, {"Ping"});
    va.rpc("Ping", RpcTarget::Others);
    // The steps are run by hand, because running the whole world would give both phones their
    // frames and hide the moment this test is about.
    a->app.tick(1.0f / 60.0f);
    backend.service.pump();
    EXPECT_TRUE(b->calls.empty());
    b->app.tick(1.0f / 60.0f);
    EXPECT_EQ(b->calls, std::vector<std::string>{"Ping() from 1"});
}

TEST_F(NetClientInRooms, ObjectsNeedARoomATemplateAndGoWhenTheRoomIsLeft) {
    Phone& p = world.connected();
    EXPECT_EQ(p.net().instantiate("Hand", {}, {}), nullptr);
    EXPECT_TRUE(p.app.log().contains("Instantiation of \"Hand\" needs a room"));
    auto [a, b] = world.pair("objects");
    // Registered on the first phone only, so the second has to drop the same instantiation and log
    // it.
    a->net().registerTemplate("Hand", [a](const NetInstantiation&) {
        GameObject& o = a->app.createObject("Hand");
        o.addComponent<NetworkView>();
        return &o;
    });
    GameObject* hand = a->net().instantiate("Hand", {1, 2, -2}, Quat::aboutZ(180));
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getComponent<NetworkView>()->viewId(), 1001u);
    EXPECT_TRUE(hand->getComponent<NetworkView>()->isMine());
    ASSERT_TRUE(world.until([&] {
        return b->app.log().contains("Instantiation of unknown template \"Hand\" dropped");
    }));
    a->net().leaveRoom();
    world.frames(2);
    EXPECT_EQ(a->app.find("Hand"), nullptr);
}

TEST(NetValue, QuaternionsTurnAboutTheScreenAxis) {
    EXPECT_NEAR(Quat::aboutZ(180).angleZ(), 180.0f, 1e-3f);
    EXPECT_NEAR(Quat::fromEuler({0, 0, 90}).angleZ(), 90.0f, 1e-3f);
    // Compares components, not angles: a quaternion and its negative describe the same turn, so
    // this also settles the sign.
    Quat q = Quat::fromEuler({0, 0, -45});
    Quat r = Quat::aboutZ(-45);
    EXPECT_NEAR(q.z, r.z, 1e-6f);
    EXPECT_NEAR(q.w, r.w, 1e-6f);
}

}  // namespace
}  // namespace tiltaro::testing
