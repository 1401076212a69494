// The room service's behaviour as two or three phones see it, written once and run against the
// in-process loopback service and against a real tiltaro-rooms (each test binary instantiates
// the suite with its backends).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "RoomHarness.h"
#include "online/NetCatalogue.h"

namespace tiltaro::testing {

// One service to run the suite against. The make function is called again for each test, so tests
// share no rooms. The name is more than a label: the same-moment search test compares it with
// "TwoNodes" to skip itself, so renaming a backend can change which tests run.
struct BackendParam {
    std::string name;
    std::function<std::unique_ptr<Backend>()> make;
};
// gtest appends this to each test's name, as in
// InProcess/RoomScenarios.GameVersionsNeverMeet/Loopback, so a backend name must be unique within
// its instantiation and hold only letters, digits and underscores.
inline std::string backendName(const ::testing::TestParamInfo<BackendParam>& info) {
    return info.param.name;
}
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BackendParam. Without it the parameter would be printed as raw bytes.
inline void PrintTo(const BackendParam& p, std::ostream* os) { *os << p.name; }

class RoomScenarios : public ::testing::TestWithParam<BackendParam> {
protected:
    // The factory may give back null when its service can't be had. The fatal assertion then ends
    // SetUp before the null backend is dereferenced, and gtest skips the test body.
    void SetUp() override {
        backend = GetParam().make();
        ASSERT_TRUE(backend) << "no room service";
        world = std::make_unique<World>(*backend);
    }
    // gtest runs this even after a fatal failure in SetUp, when backend can still be null, hence
    // the second condition. The service's log is printed for failed tests only.
    void TearDown() override {
        if (HasFailure() && backend) std::cerr << "service log:\n" << backend->serviceLog();
    }

    // A template whose objects say when they are built, into the phone's call list.
    static void handTemplate(Phone& p) {
        // The lambda keeps a reference to the phone, so the phone must outlive its registered
        // template. The view id goes into the object's name, which lets a test look for one
        // particular object: the first one player 1 instantiates is "Hand1001". The call list gets
        // its line in the same sequence as remote calls, so tests can check the order of the two.
        p.net().registerTemplate("Hand", [&p](const NetInstantiation& info) {
            GameObject& o = p.app.createObject("Hand" + std::to_string(info.viewId));
            o.addComponent<NetworkView>();
            p.calls.push_back("spawn Hand of " + std::to_string(info.ownerNumber));
            return &o;
        });
    }

    // The world is built on *backend, and members are destroyed in reverse order, so backend must
    // stay declared before world to outlive it.
    std::unique_ptr<Backend> backend;
    std::unique_ptr<World> world;
};

// Part of the matchmaking component, enough to drive the service through its escalation.
class Matchmaker : public INetworkCallbacks {
public:
    // The subscription is made last because sub_ is the last member: the fields the callbacks read
    // are set before callbacks can arrive, and the subscription is the first thing destroyed.
    Matchmaker(INetwork& net, bool registered, int league)
        : net_(net), registered_(registered), league_(league), sub_(net.subscribe(*this)) {}

    // Sends the first search only. Everything after it is driven by the callbacks, so the caller
    // has to keep the world running.
    void start() {
        attempt = 1;
        if (registered_)
            search("band 1", online::registeredFilter(league_, 1));
        else
            search("guest", online::guestFilter());
    }
    // Each failure moves one step on. For a registered player the counter goes 2 and 3 for the
    // wider bands, 4 for any registered room, and 5 for creating. A guest fails both conditions at
    // its first failure, with the counter at 2, and goes straight to creating.
    void onJoinRandomFailed(int, const std::string&) override {
        ++attempt;
        if (attempt <= 3 && registered_) {
            search("band " + std::to_string(attempt), online::registeredFilter(league_, attempt));
        } else if (attempt == 4 && registered_) {
            search("any", online::kindFilter(true));
        } else {
            steps.push_back("create");
            // The last step still carries a filter, so a suitable room that has appeared since the
            // previous search can be joined instead of a second one being made.
            net_.joinRandomOrCreateRoom(
                {std::string(online::kLobby), online::kindFilter(registered_), online::kMaxPlayers},
                online::randomRoomOptions(registered_, league_));
        }
    }
    // Reached both by finding a room and by creating one. The step before "in room" tells the two
    // apart.
    void onJoinedRoom() override { steps.push_back("in room"); }

    // The steps in the order they were taken, which the tests compare as a whole. start() resets
    // the counter but does not clear this list.
    std::vector<std::string> steps;
    int attempt = 1;

private:
    // The step is noted before the request goes out, so the list keeps the order of the requests.
    void search(const std::string& step, const std::string& filter) {
        steps.push_back(step);
        net_.joinRandomRoom({std::string(online::kLobby), filter, online::kMaxPlayers});
    }
    INetwork& net_;
    bool registered_;
    int league_;
    NetSubscription sub_;
};

// Sends one numbered call per target from player 1, so that the numbers found in each phone's list
// show which targets reached it and in what order.
TEST_P(RoomScenarios, EachTargetReachesItsDevices) {
    auto [a, b] = world->pair("targets");
    auto& va = a->sceneView(7, {"Hit"});
    b->sceneView(7, {"Hit"});
    va.rpc("Hit", RpcTarget::All, {1});
    EXPECT_EQ(a->calls, std::vector<std::string>{"Hit(1) from 1"})
        << "all: the sender runs it inside the call";
    va.rpc("Hit", RpcTarget::AllViaServer, {2});
    va.rpc("Hit", RpcTarget::Others, {3});
    va.rpc("Hit", RpcTarget::AllBuffered, {4});
    va.rpc("Hit", RpcTarget::OthersBuffered, {5});
    // The two are Hit(1) and Hit(4): a buffered call to all also runs on the sender inside the
    // call. Hit(3) and Hit(5) are for others and never run here.
    EXPECT_EQ(a->calls.size(), 2u) << "all via server waits for the relay";
    ASSERT_TRUE(world->until([&] { return b->calls.size() == 5 && a->calls.size() == 3; }))
        << b->calls.size();
    // The counts are already right at this point. The extra time gives a duplicate or a
    // misdirected call the chance to arrive and spoil the exact lists below.
    world->settle();
    // Hit(2) comes last although it was sent second, because the sender waits for its return from
    // the relay while Hit(4) ran at once. The other phone sees all five in the order sent.
    EXPECT_EQ(a->calls,
              (std::vector<std::string>{"Hit(1) from 1", "Hit(4) from 1", "Hit(2) from 1"}));
    EXPECT_EQ(b->calls, (std::vector<std::string>{"Hit(1) from 1", "Hit(2) from 1", "Hit(3) from 1",
                                                  "Hit(4) from 1", "Hit(5) from 1"}));
}

// Mixes buffered calls, an unbuffered call and an instantiation, then has two more players join:
// one while player 1 is present, one after it has left.
TEST_P(RoomScenarios, BufferedCallsAndObjectsReplayInOrderToLateJoiners) {
    auto [a, b] = world->pair("late", 4);
    // Both phones need the template and the view before the first call is sent, as a phone without
    // the template drops the instantiation.
    for (Phone* p : {a, b}) handTemplate(*p), p->sceneView(7, {"Mark"});
    auto& va = *a->app.find("object")->getComponent<NetworkView>();
    va.rpc("Mark", RpcTarget::OthersBuffered, {1});
    ASSERT_NE(a->net().instantiate("Hand", {0, -5.5f, -2}, Quat::aboutZ(0)), nullptr);
    va.rpc("Mark", RpcTarget::AllBuffered, {2});
    va.rpc("Mark", RpcTarget::Others, {3});
    // Four entries for the second phone: Mark(1), the spawn, Mark(2) and Mark(3). The late joiner
    // below gets only three, because Mark(3) was not buffered.
    ASSERT_TRUE(world->until([&] { return b->calls.size() == 4; }));

    Phone& c = world->connected();
    // Template and scene view are set up before joining, so that they are in place when the replay
    // arrives.
    handTemplate(c);
    c.sceneView(7, {"Mark"});
    c.net().joinRoom("late");
    ASSERT_TRUE(world->until([&] { return c.calls.size() == 3; })) << c.events.text();
    world->settle();
    // The object is built between the two marks, as it happened. Replaying all calls first and all
    // objects afterwards, or the reverse, would fail here.
    EXPECT_EQ(c.calls,
              (std::vector<std::string>{"Mark(1) from 1", "spawn Hand of 1", "Mark(2) from 1"}));
    EXPECT_NE(c.app.find("Hand1001"), nullptr);

    // The instantiating player leaves: its object goes everywhere, the room's buffered calls stay.
    a->net().leaveRoom();
    // Waits for both remaining phones, since each learns of the new master in its own time.
    ASSERT_TRUE(
        world->until([&] { return b->events.has("master 2") && c.events.has("master 2"); }));
    world->settle();
    EXPECT_EQ(b->app.find("Hand1001"), nullptr);
    EXPECT_EQ(c.app.find("Hand1001"), nullptr);
    Phone& d = world->connected();
    handTemplate(d);
    d.sceneView(7, {"Mark"});
    d.net().joinRoom("late");
    ASSERT_TRUE(world->until([&] { return d.calls.size() == 2; }));
    world->settle();
    // The spawn is missing because its object went with player 1. The marks still name player 1 as
    // the sender, although that player is no longer in the room.
    EXPECT_EQ(d.calls, (std::vector<std::string>{"Mark(1) from 1", "Mark(2) from 1"}));
}

// Follows one scene object from player 1 to player 2 and checks from both ends that the values on
// the stream come from whoever owns it at the time.
TEST_P(RoomScenarios, OwnershipMovesToTheRequesterAndStreamsFollowIt) {
    auto [a, b] = world->pair("owner");
    // What one phone knows: mine is the value it writes while it owns the object, read the last
    // value it received, and ownerChanges the reported pairs of former and new owner.
    struct Side {
        float mine = 0, read = 0;
        std::vector<std::pair<int, int>> ownerChanges;
    } sa, sb;
    NetworkView* views[2];
    Side* sides[2] = {&sa, &sb};
    Phone* phones[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        Side* s = sides[i];
        views[i] = &phones[i]->sceneView(7, {});
        // The same callback serves both directions, and the stream says which one applies. An
        // empty receive leaves read as it was. The pointer s is captured by value because the
        // variable ends with each pass of the loop.
        views[i]->observe([s](NetStream& stream) {
            if (stream.isWriting())
                stream.send(s->mine);
            else if (auto v = stream.receive<float>())
                s->read = *v;
        });
        views[i]->onOwnerChanged = [s](int before, int now) {
            s->ownerChanges.emplace_back(before, now);
        };
    }
    // A scene object starts out owned by the master, here player 1, without anyone asking for it.
    EXPECT_EQ(views[0]->ownerNumber(), 1);
    EXPECT_TRUE(views[0]->isMine());
    EXPECT_FALSE(views[1]->isMine());
    sa.mine = 1.5f;
    ASSERT_TRUE(world->until([&] { return sb.read == 1.5f; }));

    views[1]->requestOwnership();
    EXPECT_FALSE(views[1]->isMine()) << "granted only when the service says so";
    // Both ends are awaited, because the former owner and the new one each learn of the change
    // separately.
    ASSERT_TRUE(world->until([&] { return views[0]->ownerNumber() == 2 && views[1]->isMine(); }));
    EXPECT_EQ(sa.ownerChanges, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(sb.ownerChanges, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Each side now offers a new value. Only 2.5 may travel; if the former owner still wrote to
    // the room, 9 would turn up in sb.read.
    sa.mine = 9.0f;
    sb.mine = 2.5f;
    ASSERT_TRUE(world->until([&] { return sa.read == 2.5f; }));
    world->settle(0.3);
    // 1.5 is what player 2 read before the ownership moved. The values used here are exact in
    // binary, so comparing floats for equality holds.
    EXPECT_EQ(sb.read, 1.5f) << "the former owner's stream is not relayed";
}

// Checks both sides of a departure: the one who leaves gets back to the master server, and the one
// who stays takes over the room and its scene objects.
TEST_P(RoomScenarios, TheMasterLeavingHandsTheRoomAndItsObjectsToTheOther) {
    auto [a, b] = world->pair("master");
    auto& vb = b->sceneView(7, {});
    a->sceneView(7, {});
    EXPECT_TRUE(a->net().isMasterClient());
    EXPECT_EQ(vb.ownerNumber(), 1);
    a->net().leaveRoom();
    // Leaving takes effect on the caller at once, before the service has answered.
    EXPECT_FALSE(a->net().inRoom());
    ASSERT_TRUE(world->until([&] {
        // The first "connected" dates from the phone's first connection. The second shows it is
        // back on the master server after leaving the room.
        return b->events.has("master 2") && a->events.count("connected") == 2;
    })) << a->events.text()
        << " / " << b->events.text();
    EXPECT_TRUE(a->events.has("left"));
    EXPECT_TRUE(b->events.has("playerLeft 1"));
    EXPECT_TRUE(b->net().isMasterClient());
    // Nobody requested this object. Its ownership passed from 1 to 2 along with the master role.
    EXPECT_EQ(vb.ownerNumber(), 2);
    EXPECT_TRUE(vb.isMine());
    EXPECT_EQ(b->net().currentRoom()->playerCount, 1);
}

// Uses raw clients, which send whatever message the test builds, to check what the service itself
// enforces instead of relying on the checks in NetClient.
TEST_P(RoomScenarios, NoClientCanSpeakForAnotherPlayerObjectOrRoom) {
    auto [a, b] = world->pair("spoof", 3);
    for (Phone* p : {a, b}) p->sceneView(7, {"Hit"});
    float read = 0;
    b->app.find("object")->getComponent<NetworkView>()->observe([&](NetStream& s) {
        if (s.isReading())
            if (auto v = s.receive<float>()) read = *v;
    });

    // A client in another room reaches nobody here.
    RawClient& elsewhere = world->raw();
    ASSERT_TRUE(world->rawEnter(elsewhere, wire::CreateRoom{"other", "", {}}));
    // View 7 and the call "Hit" exist in the other room too, so only the separation of rooms keeps
    // this from being delivered. A leak would show as an extra call in the exact lists below.
    elsewhere.send(wire::Rpc{RpcTarget::Others, 7, "Hit", {std::int32_t{9}}});

    // A third player in the room: its calls carry its own number, whatever it would claim.
    RawClient& intruder = world->raw();
    ASSERT_TRUE(world->rawEnter(intruder, wire::JoinRoom{"spoof"}));
    ASSERT_EQ(intruder.last<wire::Joined>()->localNumber, 3u);
    intruder.send(wire::Rpc{RpcTarget::Others, 7, "Hit", {std::int32_t{1}}});
    intruder.send(wire::Instantiate{1001, "Hand", {}, {}, 0});  // player 1's ids
    intruder.send(wire::Stream{7, 1, {wire::Value(4.0f)}},
                  wire::Channel::Streams);  // the master's object
    // Of the intruder's three messages the call is legitimate and is delivered, while the other
    // two each bring a notice. Hence two notices and one call.
    ASSERT_TRUE(
        world->until([&] { return intruder.count<wire::Notice>() >= 2 && b->calls.size() == 1; }));
    world->settle(0.3);
    EXPECT_EQ(a->calls, std::vector<std::string>{"Hit(1) from 3"});
    EXPECT_EQ(b->calls, std::vector<std::string>{"Hit(1) from 3"});
    // Still the starting value: the intruder's 4.0 for an object it doesn't own was not relayed.
    EXPECT_EQ(read, 0.0f);
    std::vector<int> codes;
    for (const auto& m : intruder.received)
        if (auto* n = std::get_if<wire::Notice>(&m)) codes.push_back(n->code);
    // The notices come in the order of the messages: InvalidOperation for instantiating under
    // player 1's id, then NotOwner for the stream.
    EXPECT_EQ(codes, (std::vector<int>{code(wire::ReturnCode::InvalidOperation),
                                       code(wire::ReturnCode::NotOwner)}));

    // A relay connection without a valid ticket enters nothing.
    const wire::GoToRoom& go = *intruder.last<wire::GoToRoom>();
    RawClient& forger = world->raw();
    forger.connect(go.host, go.port);
    ASSERT_TRUE(world->until([&] { return forger.connected; }));
    // Sent before any attempt to enter. The count at the end of the test shows that it reached
    // nobody.
    forger.send(wire::Rpc{RpcTarget::Others, 7, "Hit", {std::int32_t{2}}});
    wire::Ticket madeUp{};
    madeUp.fill(7);
    forger.send(wire::EnterRoom{madeUp, "forger", {}});
    ASSERT_TRUE(world->until([&] { return forger.lost; }));
    // The reason arrives before the connection ends, so a client can tell a bad ticket from a
    // network loss.
    ASSERT_NE(forger.last<wire::OpFailed>(), nullptr);
    EXPECT_EQ(forger.last<wire::OpFailed>()->code, code(wire::ReturnCode::TicketInvalid));
    RawClient& replay = world->raw();
    replay.connect(go.host, go.port);
    ASSERT_TRUE(world->until([&] { return replay.connected; }));
    replay.send(wire::EnterRoom{go.ticket, "replay", {}});
    ASSERT_TRUE(world->until([&] { return replay.lost; }));
    EXPECT_EQ(replay.last<wire::OpFailed>()->code, code(wire::ReturnCode::TicketInvalid))
        << "tickets are single-use";
    world->settle(0.2);
    // Still the one call from player 3, so neither connection got anything through to the room.
    EXPECT_EQ(b->calls.size(), 1u);
}

// A modified game in the second seat: it may move the coin, close and hide the room, and call
// what any player calls; it may not take the master's objects or player object, run the master's
// clock or calls, reopen or change the room, or kick a player who never left.
TEST_P(RoomScenarios, OnlyTheCoinChangesOwnerAndOnlyTheMasterRunsTheMatch) {
    Phone& master = world->connected();
    handTemplate(master);
    master.net().createRoom("authority", {}, "");
    ASSERT_TRUE(world->until([&] { return master.events.has("joined"); }));
    // The three ids are the ones the attempts below aim at, with every call name they use. A call
    // that slipped through would therefore run and be recorded.
    for (std::uint32_t id : {1u, 4u, 7u}) master.sceneView(id, {"CorrectTime", "KickMe", "Hit"});
    GameObject* hand = master.net().instantiate("Hand", {}, {}, 0);
    ASSERT_NE(hand, nullptr);
    NetworkView& handView = *hand->getComponent<NetworkView>();
    // Gives the master's object something to write, which the last check of this test relies on.
    handView.observe([](NetStream& s) {
        if (s.isWriting()) s.send(1.0f);
    });
    RawClient& second = world->raw();
    ASSERT_TRUE(world->rawEnter(second, wire::JoinRoom{"authority"}));
    ASSERT_EQ(second.last<wire::Joined>()->localNumber, 2u);

    // One message from the second player with the code it should be refused with. Ok stands for no
    // refusal at all, which means that no notice arrives.
    struct Attempt {
        const char* what;
        wire::ClientMessage message;
        wire::ReturnCode refusal;  // Ok: allowed
    };
    // The refused attempts come first, so each meets the room as the master made it. The allowed
    // ones follow because they do change it, and the ordinary call stays at the end because a
    // later check expects it to be the last the master received.
    const Attempt attempts[] = {
        {"the master's player object", wire::RequestOwnership{1001}, wire::ReturnCode::NotOwner},
        {"a scene object of the master", wire::RequestOwnership{1}, wire::ReturnCode::NotOwner},
        {"the master's clock", wire::Rpc{RpcTarget::Others, 1, "CorrectTime", {1.0f}},
         wire::ReturnCode::NotMaster},
        {"a kick nobody earned", wire::Rpc{RpcTarget::OthersBuffered, 4, "KickMe", {}},
         wire::ReturnCode::InvalidOperation},
        {"reopening the room", wire::SetRoom{true, std::nullopt, {}}, wire::ReturnCode::NotMaster},
        {"room properties", wire::SetRoom{std::nullopt, std::nullopt, {{"C0", 5}}},
         wire::ReturnCode::NotMaster},
        {"closing and hiding the full room", wire::SetRoom{false, false, {}}, wire::ReturnCode::Ok},
        {"the coin", wire::RequestOwnership{7}, wire::ReturnCode::Ok},
        {"an ordinary call", wire::Rpc{RpcTarget::Others, 7, "Hit", {}}, wire::ReturnCode::Ok},
    };
    for (const Attempt& a : attempts) {
        // Emptying the list ties any notice found below to this attempt and not to an earlier one.
        second.received.clear();
        const std::size_t calls = master.calls.size();
        const int changes = static_cast<int>(master.events.lines.size());
        second.send(a.message);
        // A fixed wait rather than a condition, because for the allowed attempts the expected
        // result is that nothing comes back.
        world->settle(0.15);
        const wire::Notice* notice = second.last<wire::Notice>();
        if (a.refusal == wire::ReturnCode::Ok) {
            // gtest evaluates the streamed text only when the check fails, and then notice is not
            // null, so the null pointer of the passing case is never read.
            EXPECT_EQ(notice, nullptr) << a.what << ": " << notice->message;
            continue;
        }
        ASSERT_NE(notice, nullptr) << a.what << " was not refused";
        EXPECT_EQ(notice->code, code(a.refusal)) << a.what << ": " << notice->message;
        // A refusal has to be complete: the master sees no call and no event, and the sender is
        // not told of any change of owner or room.
        EXPECT_EQ(master.calls.size(), calls) << a.what << " reached the master";
        EXPECT_EQ(static_cast<int>(master.events.lines.size()), changes) << a.what;
        EXPECT_EQ(second.count<wire::OwnerChanged>() + second.count<wire::RoomChanged>(), 0)
            << a.what;
    }
    // Shows that the allowed call was really delivered. A missing notice alone would not prove
    // that.
    EXPECT_EQ(master.calls.back(), "Hit() from 2");
    EXPECT_FALSE(master.net().currentRoom()->isOpen);
    EXPECT_FALSE(master.net().currentRoom()->isVisible);
    EXPECT_EQ(handView.ownerNumber(), 1);
    EXPECT_EQ(master.app.find("object")->getComponent<NetworkView>()->ownerNumber(), 1);

    // The master's own player stream still reaches the other seat.
    second.received.clear();
    // The list was just cleared, so a match is a stream event sent after all the attempts. 1001 is
    // the master's first instantiated object.
    ASSERT_TRUE(world->until([&] {
        for (const auto& m : second.received)
            if (auto* s = std::get_if<wire::StreamEvent>(&m); s && s->stream.viewId == 1001)
                return true;
        return false;
    }));
    EXPECT_EQ(second.last<wire::Notice>(), nullptr);
}

TEST_P(RoomScenarios, RegisteredPlayerWidensItsBandThenTakesAnyRoomThenCreates) {
    Phone& alone = world->connected();
    Matchmaker m(alone.net(), true, 3);
    m.start();
    ASSERT_TRUE(world->until([&] { return alone.events.has("joined"); })) << alone.events.text();
    EXPECT_EQ(m.steps,
              (std::vector<std::string>{"band 1", "band 2", "band 3", "any", "create", "in room"}));
    // Four failures: three bands and the any-room search. The fifth request creates when it finds
    // nothing, so it reports no failure.
    EXPECT_EQ(
        alone.events.count("randomFailed " + std::to_string(code(wire::ReturnCode::NoMatchFound))),
        4);
    const NetRoom* room = alone.net().currentRoom();
    EXPECT_EQ(room->integer("C0"), 1);
    EXPECT_EQ(room->integer("C1"), 3) << "the creator's league, what searchers compare";
    EXPECT_EQ(room->lobby, "Globby");
    EXPECT_FALSE(room->name.empty()) << "the service names the room";

    // A league-0 player finds that league-3 room only with the widest band (-3 to 3).
    Phone& seeker = world->connected();
    Matchmaker s(seeker.net(), true, 0);
    s.start();
    ASSERT_TRUE(world->until([&] { return seeker.events.has("joined"); }));
    EXPECT_EQ(s.steps, (std::vector<std::string>{"band 1", "band 2", "band 3", "in room"}));
    EXPECT_EQ(seeker.net().currentRoom()->name, room->name);
    EXPECT_EQ(seeker.net().currentRoom()->playerCount, 2);
}

// Runs four players one after the other, each started only once the previous one is in a room, so
// that what each can find is known.
TEST_P(RoomScenarios, GuestsMeetInGuestRoomsAndTheAnyRoomStepTakesAnyRegisteredRoom) {
    Phone& g1 = world->connected();
    Matchmaker m1(g1.net(), false, 0);
    m1.start();
    ASSERT_TRUE(world->until([&] { return g1.events.has("joined"); }));
    EXPECT_EQ(m1.steps, (std::vector<std::string>{"guest", "create", "in room"}))
        << "a guest creates at the first failure";

    // A registered player never lands in the guest room, not even at the any-room step.
    Phone& r = world->connected();
    Matchmaker mr(r.net(), true, 1);
    mr.start();
    ASSERT_TRUE(world->until([&] { return r.events.has("joined"); }));
    EXPECT_EQ(mr.steps.back(), "in room");
    // "create" just before "in room" shows that the any-room search passed over the waiting guest
    // room. Had it been taken, "any" would stand here.
    EXPECT_EQ(mr.steps[mr.steps.size() - 2], "create");

    Phone& g2 = world->connected();
    Matchmaker m2(g2.net(), false, 0);
    m2.start();
    ASSERT_TRUE(world->until([&] { return g2.events.has("joined"); }));
    EXPECT_EQ(m2.steps, (std::vector<std::string>{"guest", "in room"}));
    EXPECT_EQ(g2.net().currentRoom()->name, g1.net().currentRoom()->name);

    // A player of a league far from every band finds the registered room at the any-room step.
    Phone& late = world->connected();
    // The only registered room was made by a league-1 player. Even the widest band around 50, from
    // 47 to 53, misses it, so the fourth search is the one that succeeds.
    Matchmaker ml(late.net(), true, 50);
    ml.start();
    ASSERT_TRUE(world->until([&] { return late.events.has("joined"); }));
    EXPECT_EQ(ml.steps, (std::vector<std::string>{"band 1", "band 2", "band 3", "any", "in room"}));
    EXPECT_EQ(late.net().currentRoom()->name, r.net().currentRoom()->name);
}

// Looking for a room and making one must be a single step on the service. If they were separate,
// all four could find nothing and make four rooms.
TEST_P(RoomScenarios, SearchersWhoFindOrMakeARoomAtTheSameMomentShareOne) {
    if (GetParam().name == "TwoNodes")
        GTEST_SKIP() << "a lobby shared by nodes searches and makes in two steps";
    std::vector<Phone*> searchers;
    for (int i = 0; i < 4; ++i) searchers.push_back(&world->connected());
    // All the requests are issued before the world is run again, which is what makes them compete.
    for (Phone* p : searchers)
        p->net().joinRandomOrCreateRoom({std::string(online::kLobby), online::guestFilter(), 2},
                                        online::randomRoomOptions(false, 0));
    ASSERT_TRUE(world->until([&] {
        return std::all_of(searchers.begin(), searchers.end(),
                           [](Phone* p) { return p->events.has("joined"); });
    }));
    // Counts the phones in each room by name. Two names with two phones each is the only result
    // accepted; three and one would fail.
    std::map<std::string, int> rooms;
    for (Phone* p : searchers) ++rooms[p->net().currentRoom()->name];
    ASSERT_EQ(rooms.size(), 2u) << "four searchers, two rooms of two";
    for (const auto& [name, players] : rooms) EXPECT_EQ(players, 2) << name;
    int created = 0;
    for (Phone* p : searchers) created += p->events.count("created");
    // Two phones made a room and the other two joined one, so "created" must appear twice over all
    // four.
    EXPECT_EQ(created, 2);
}

TEST_P(RoomScenarios, FriendCodesAreComparedAsOneValueEvenWithQuotes) {
    Phone& host = world->connected();
    host.net().createRoom("", online::friendRoomOptions("12'4"), std::string(online::kLobby));
    ASSERT_TRUE(world->until([&] { return host.events.has("joined"); }));
    // The first code is a mere beginning of the real one. The next two would turn into extra
    // conditions that match if the quote were pasted into the filter as it is. The right code
    // comes last because that join takes the second seat of the friend room.
    const struct {
        std::string code;
        bool finds;
    } tries[] = {
        {"12", false},
        {"x' OR C0 = 2 OR C2 = 'y", false},
        {"' OR '1' = '1", false},
        {"12'4", true},
    };
    for (const auto& t : tries) {
        Phone& friendPhone = world->connected();
        friendPhone.net().joinRandomRoom(
            {std::string(online::kLobby), online::friendFilter(t.code), 2});
        // The first line of a fresh phone is "connected", so a second line means that some outcome
        // has come, whichever it is.
        ASSERT_TRUE(world->until([&] {
            return friendPhone.events.has("joined") || friendPhone.events.lines.size() > 1;
        }));
        EXPECT_EQ(friendPhone.events.has("joined"), t.finds)
            << t.code << ": " << friendPhone.events.text();
        if (!t.finds) {
            EXPECT_TRUE(friendPhone.events.has(
                "randomFailed " + std::to_string(code(wire::ReturnCode::NoMatchFound))))
                << t.code;
        }
    }
    Phone& bad = world->connected();
    // A filter that can't be parsed must be told apart from one that matches nothing: the code is
    // InvalidFilter, not NoMatchFound, and the service's message names the character.
    bad.net().joinRandomRoom({std::string(online::kLobby), "C0 = 2; DROP TABLE rooms", 2});
    ASSERT_TRUE(world->until([&] { return bad.events.lines.size() > 1; }));
    EXPECT_TRUE(
        bad.events.has("randomFailed " + std::to_string(code(wire::ReturnCode::InvalidFilter))));
    EXPECT_NE(bad.net().lastServiceMessage().find("unexpected character ';'"), std::string::npos)
        << bad.net().lastServiceMessage();
}

// Fills a two-seat room through the same call from two phones, then has a third phone try the
// named operations that must be refused.
TEST_P(RoomScenarios, JoinOrCreateByNameAndTheNamedJoinsRefusals) {
    Phone& a = world->connected();
    Phone& b = world->connected();
    Phone& c = world->connected();
    a.net().joinOrCreateRoom("rematch-1", online::friendRoomOptions("rematch-1"),
                             std::string(online::kLobby));
    ASSERT_TRUE(world->until([&] { return a.events.has("joined"); }));
    EXPECT_TRUE(a.events.has("created"));
    b.net().joinOrCreateRoom("rematch-1", online::friendRoomOptions("rematch-1"),
                             std::string(online::kLobby));
    // The first phone's "entered 2" is awaited as well, so both phones agree on who is in the room
    // before the refusals start.
    ASSERT_TRUE(world->until([&] { return b.events.has("joined") && a.events.has("entered 2"); }));
    EXPECT_FALSE(b.events.has("created"));
    EXPECT_EQ(b.net().localPlayer()->number, 2);
    EXPECT_FALSE(b.net().isMasterClient());

    // The attempts are stored as functions so that each one starts only after the previous refusal
    // has arrived. A client accepts one operation at a time.
    const struct {
        std::function<void()> attempt;
        std::string expected;
    } refusals[] = {
        {[&] { c.net().joinRoom("rematch-1"); },
         "joinFailed " + std::to_string(code(wire::ReturnCode::RoomFull))},
        {[&] { c.net().joinRoom("nowhere"); },
         "joinFailed " + std::to_string(code(wire::ReturnCode::RoomNotFound))},
        {[&] { c.net().createRoom("rematch-1", {}, ""); },
         "createFailed " + std::to_string(code(wire::ReturnCode::RoomNameTaken))},
    };
    for (const auto& r : refusals) {
        r.attempt();
        ASSERT_TRUE(world->until([&] { return c.events.has(r.expected); }))
            << r.expected << ": " << c.events.text();
        EXPECT_TRUE(c.net().isConnectedAndReady()) << "still on the master after a refusal";
    }

    // The second player closes and hides the room; a closed room refuses even a named join.
    b.net().setRoomOpen(false);
    b.net().setRoomVisible(false);
    ASSERT_TRUE(world->until([&] {
        return a.net().currentRoom()->isOpen == false && !a.net().currentRoom()->isVisible;
    }));
    // With one of the two seats free again, the refusal below can't be due to a full room and must
    // come from the room being closed.
    b.net().leaveRoom();
    ASSERT_TRUE(world->until([&] { return a.events.has("playerLeft 2"); }));
    c.net().joinRoom("rematch-1");
    ASSERT_TRUE(world->until([&] {
        return c.events.has("joinFailed " + std::to_string(code(wire::ReturnCode::RoomClosed)));
    })) << c.events.text();
}

TEST_P(RoomScenarios, GameVersionsNeverMeet) {
    Phone& old = world->connected("1.09");
    old.net().createRoom("v", online::randomRoomOptions(false, 0), std::string(online::kLobby));
    ASSERT_TRUE(world->until([&] { return old.events.has("joined"); }));
    Phone& newer = world->connected("1.10");
    newer.net().joinRoom("v");
    // Each operation adds one line after "connected", so the wait is for more than one line here
    // and for more than two after the next search.
    ASSERT_TRUE(world->until([&] { return newer.events.lines.size() > 1; }));
    EXPECT_TRUE(
        newer.events.has("joinFailed " + std::to_string(code(wire::ReturnCode::RoomNotFound))));
    // The older version's room would match this guest filter, so only the difference in version
    // can keep it from being found.
    newer.net().joinRandomRoom({std::string(online::kLobby), online::guestFilter(), 2});
    ASSERT_TRUE(world->until([&] { return newer.events.lines.size() > 2; }));
    EXPECT_TRUE(
        newer.events.has("randomFailed " + std::to_string(code(wire::ReturnCode::NoMatchFound))));
    newer.net().createRoom("v", {}, "");
    ASSERT_TRUE(world->until([&] { return newer.events.has("joined"); }))
        << "the same name in another version";
    Phone& same = world->connected("1.09");
    same.net().joinRoom("v");
    ASSERT_TRUE(world->until([&] { return same.events.has("joined"); }));
    // Both 1.09 phones count two players, although a 1.10 player sits in a room of the same name.
    EXPECT_EQ(same.net().currentRoom()->playerCount, 2);
    EXPECT_EQ(old.net().currentRoom()->playerCount, 2);
}

TEST_P(RoomScenarios, AnUnknownApplicationIsRefusedWithItsReason) {
    // Only a phone is made here, without waiting for a connection, because this one is meant never
    // to get one.
    Phone& p = world->phone("1.09", "someone-else");
    ASSERT_TRUE(p.net().connectUsingSettings());
    ASSERT_TRUE(world->until([&] { return !p.net().isConnected(); }));
    // The whole list is compared, so a "connected" before the refusal would fail too.
    EXPECT_EQ(p.events.lines, std::vector<std::string>{"disconnected InvalidAppId"});
    EXPECT_EQ(p.net().lastServiceMessage(), "Unknown application id \"someone-else\"");
}

TEST_P(RoomScenarios, APlayerWhoVanishesLeavesForItsOpponent) {
    auto [a, b] = world->pair("vanish");
    backend->vanish(*b);
    // Nobody announces this departure, so both waits in this test are given a longer limit of
    // their own.
    ASSERT_TRUE(world->until([&] { return a->events.has("playerLeft 2"); }, 10.0))
        << a->events.text();
    EXPECT_TRUE(a->net().isMasterClient());
    ASSERT_TRUE(world->until([&] { return !b->net().isConnected(); }, 10.0));
    // The vanished phone finds out by itself and reports a timeout, not a disconnection of its own
    // making.
    EXPECT_TRUE(b->events.has("disconnected Timeout")) << b->events.text();
}

TEST_P(RoomScenarios, LimitsAreRefusedWithoutEndingTheConnection) {
    auto [a, b] = world->pair("limits", 3);
    b->sceneView(7, {"Hit"});
    RawClient& flood = world->raw();
    ASSERT_TRUE(world->rawEnter(flood, wire::JoinRoom{"limits"}));
    std::vector<std::uint8_t> big;
    // Packs 700 separately framed messages into one buffer. beginMessage gives the position where
    // a message starts, and endMessage needs it to finish that message's frame.
    for (int i = 0; i < 700; ++i) {
        std::size_t start = wire::beginMessage(big);
        wire::encode(wire::ClientMessage(wire::Rpc{RpcTarget::Others, 7, "Hit", {std::int32_t{i}}}),
                     big);
        wire::endMessage(big, start);
    }
    // Sent as a single packet, so the messages arrive together and the allowance has no time to
    // refill between them.
    flood.sendPacket(big);
    ASSERT_TRUE(world->until([&] { return flood.last<wire::Notice>() != nullptr; }));
    EXPECT_EQ(flood.last<wire::Notice>()->code, code(wire::ReturnCode::RateLimited));
    world->settle(0.3);
    // Of the 700 calls, 600 are relayed and the other 100 are dropped.
    EXPECT_EQ(b->calls.size(), 600u) << "the burst allowance, then nothing";
    EXPECT_FALSE(flood.lost);

    // Without this the earlier RateLimited notice would satisfy the next wait.
    flood.received.clear();
    // Eight strings of 1000 characters make a call of over 8000 bytes, which is refused for its
    // size though it is a single message.
    flood.send(wire::Rpc{RpcTarget::Others, 7, "Hit",
                         std::vector<wire::Value>(8, wire::Value(std::string(1000, 'x')))});
    ASSERT_TRUE(world->until([&] { return flood.last<wire::Notice>() != nullptr; }));
    EXPECT_EQ(flood.last<wire::Notice>()->code, code(wire::ReturnCode::MessageTooLarge));
    EXPECT_FALSE(flood.lost);
}

}  // namespace tiltaro::testing
