/*
 * Runs the room service as a separate process and drives it with real clients over loopback.
 * RealServiceBackend starts the process and plugs it into the shared RoomScenarios suite; the
 * tests after it cover relay spread, shutdown by signal, order of bundled calls, silent
 * connections and a service that is not there. Tests that need the service check its port first,
 * since 0 means it did not start, and then move phones forward through a World. Time is real here,
 * so waits poll for a condition up to a limit.
 */
#include <map>

#include "RoomScenarios.h"
#include "RoomsProcess.h"
#include "platform/net/NetClient.h"
#include "platform/net/enet/EnetTransport.h"

namespace tiltaro::testing {
namespace {

class RealServiceBackend : public Backend {
public:
    explicit RealServiceBackend(const std::string& toml = {}) : process(TILTARO_ROOMS_EXE, toml) {}

    // Remembers the ENet transport inside the secure one before ownership moves to the NetClient,
    // because vanish() needs it later. The stored pointer does not own anything and is good only
    // while that client keeps its transport.
    std::unique_ptr<INetwork> network(AppContext& app, const std::string& appId) override {
        auto transport = process.transport();
        transports_[&app] =
            static_cast<EnetTransport*>(&static_cast<SecureTransport&>(*transport).inner());
        return std::make_unique<NetClient>(
            app, process.settings(appId.empty() ? "tiltaro-local" : appId), std::move(transport));
    }
    std::unique_ptr<INetTransport> transport() override { return process.transport(); }
    std::string lobbyHost() const override { return "127.0.0.1"; }
    std::uint16_t lobbyPort() const override { return static_cast<std::uint16_t>(process.port()); }
    // Works for phones whose network came from network() above; at() throws for one that is not in
    // the map.
    void vanish(Phone& phone) override { transports_.at(&phone.app)->abandon(); }
    bool realTime() const override { return true; }
    std::string serviceLog() const override { return process.logText(); }

    RoomsProcess process;

private:
    std::map<AppContext*, EnetTransport*> transports_;
};

// Returns null when the process has no port, which tells the suite that this backend is
// unavailable.
std::unique_ptr<Backend> realService() {
    auto b = std::make_unique<RealServiceBackend>();
    if (b->process.port() == 0) return nullptr;
    return b;
}

INSTANTIATE_TEST_SUITE_P(OnLoopbackPorts, RoomScenarios,
                         ::testing::Values(BackendParam{"RealService", realService}), backendName);

TEST(RoomService, RoomsSpreadOverTheRelaysAndTheLogSaysWhen) {
    RealServiceBackend backend;
    ASSERT_NE(backend.process.port(), 0);
    World world(backend);
    std::vector<std::pair<Phone*, Phone*>> pairs;
    for (int i = 0; i < 4; ++i) pairs.push_back(world.pair("room-" + std::to_string(i)));
    std::map<std::uint16_t, int> relayPorts;
    for (auto& [a, b] : pairs) {
        ASSERT_TRUE(b->net().inRoom());
        a->net().leaveRoom();
        b->net().leaveRoom();
    }
    // Waits for four closing lines in the log, so the openings checked below are there as well.
    // Stepping at past each hit keeps the same line from being counted twice.
    ASSERT_TRUE(world.until([&] {
        std::string log = backend.process.logText();
        int closed = 0;
        for (std::size_t at = 0; (at = log.find("room closed room-", at)) != std::string::npos;
             ++at)
            ++closed;
        return closed == 4;
    })) << backend.process.logText();
    const std::string log = backend.process.logText();
    // With four rooms, relays 0 and 1 must each have opened at least one.
    EXPECT_NE(log.find("relay 0: room opened room-"), std::string::npos);
    EXPECT_NE(log.find("relay 1: room opened room-"), std::string::npos);
    EXPECT_NE(log.find("players, "), std::string::npos);
}

TEST(RoomService, ShutdownLetsRoomsFinishThenTellsEveryone) {
    RealServiceBackend backend("[rooms]\nmax_rooms_per_relay = 1\n");
    ASSERT_NE(backend.process.port(), 0);
    World world(backend);
    auto [a, b] = world.pair("last-match");
    Phone& c = world.connected();
    c.net().createRoom("second", {}, "");
    // Waits for any answer after the first event, so a refusal shows up in the check below at once
    // and not as a timeout.
    ASSERT_TRUE(world.until([&] { return c.events.has("joined") || c.events.lines.size() > 1; }));
    // Two relays of one room each: the second room fits, a third does not.
    EXPECT_TRUE(c.events.has("joined"));
    Phone& d = world.connected();
    d.net().createRoom("", {}, "");
    ASSERT_TRUE(world.until([&] { return d.events.lines.size() > 1; }));
    EXPECT_TRUE(d.events.has("createFailed " + std::to_string(code(wire::ReturnCode::ServerFull))))
        << d.events.text();
    EXPECT_NE(d.net().lastServiceMessage().find("The room service is full"), std::string::npos);

    // The order is the point: d, which has no room, is dropped first, while a and b are still in
    // theirs. They are disconnected later with the same reason, and the process then exits with 0.
    backend.process.signal(SIGTERM);
    ASSERT_TRUE(world.until([&] { return !d.net().isConnected(); }));
    EXPECT_TRUE(d.events.has("disconnected ServerShuttingDown")) << d.events.text();
    EXPECT_TRUE(a->net().inRoom()) << "a running match goes on while the service drains";
    ASSERT_TRUE(
        world.until([&] { return !a->net().isConnected() && !b->net().isConnected(); }, 10.0));
    EXPECT_TRUE(a->events.has("disconnected ServerShuttingDown")) << a->events.text();
    EXPECT_EQ(backend.process.waitExit(5.0), 0);
    EXPECT_NE(backend.process.logText().find("stopped"), std::string::npos);
}

// A relay sends each recipient one bundle per tick, ENet's acknowledgements held back for it;
// bundles that outgrow a datagram are fragmented. Nothing may be lost or reordered.
TEST(RoomService, CallsGatheredIntoBundlesArriveAllAndInOrder) {
    RealServiceBackend backend;
    ASSERT_NE(backend.process.port(), 0);
    World world(backend);
    auto [a, b] = world.pair("bundles");
    auto& va = a->sceneView(7, {"Hit"});
    auto& vb = b->sceneView(7, {"Hit"});
    const std::string pad(40, 'x');  // 30 calls a frame make a bundle bigger than a datagram
    constexpr int kFrames = 12, kPerFrame = 30;
    for (int f = 0; f < kFrames; ++f) {
        for (int i = 0; i < kPerFrame; ++i) {
            // AllViaServer brings the sender its own call back through the relay, so both phones
            // see the calls of both players and can be held to the same lists.
            va.rpc("Hit", RpcTarget::AllViaServer, {std::int32_t{f * kPerFrame + i}, pad});
            if (i % 3 == 0)
                vb.rpc("Hit", RpcTarget::AllViaServer, {std::int32_t{f * kPerFrame + i}, pad});
        }
        world.step();
    }
    // 12 frames of 30 give 360 calls from a, and every third one makes 120 from b, so each phone
    // must receive 480.
    const std::size_t fromA = kFrames * kPerFrame, fromB = kFrames * kPerFrame / 3;
    ASSERT_TRUE(world.until(
        [&] { return a->calls.size() >= fromA + fromB && b->calls.size() >= fromA + fromB; }, 10.0))
        << a->calls.size() << " " << b->calls.size();
    // Gives a surplus or repeated call time to arrive, which the exact comparison below would then
    // show.
    world.settle();
    for (Phone* p : {a, b}) {
        std::vector<std::string> seenA, seenB, wantA, wantB;
        // Order is checked per sender, because how the two streams interleave is not fixed.
        for (const auto& c : p->calls) (c.ends_with("from 1") ? seenA : seenB).push_back(c);
        for (int i = 0; i < kFrames * kPerFrame; ++i) {
            wantA.push_back("Hit(" + std::to_string(i) + "," + pad + ") from 1");
            // Testing the running number works because kPerFrame is a multiple of 3: f * 30 + i
            // leaves the same remainder as i. Another frame size would need the sending loop's own
            // index here.
            if (i % 3 == 0) wantB.push_back("Hit(" + std::to_string(i) + "," + pad + ") from 2");
        }
        EXPECT_EQ(seenA, wantA);
        EXPECT_EQ(seenB, wantB);
    }
}

// A phone that stops answering keeps its seat until the peer timeout, but its opponent hears of
// it after a second of silence, and only a player away for the whole countdown can be kicked.
TEST(RoomService, AnOpponentIsToldOfASilentConnectionAndKicksOnlyAfterTheCountdown) {
    // The two limits are set well apart: a countdown of 1 s and a peer timeout of 4 s, so the
    // notice of silence can be seen long before the seat is given up.
    RealServiceBackend backend("peer_timeout_ms = 4000\n[rooms]\nabsence_seconds = 1\n");
    ASSERT_NE(backend.process.port(), 0);
    World world(backend);
    auto [a, b] = world.pair("absence");
    backend.vanish(*b);
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(world.until([&] { return a->events.has("interrupted 2"); }, 3.0))
        << a->events.text();
    const double told =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count();
    EXPECT_LT(told, 1.5) << "the opponent hears of the silence within 1.5 s";
    EXPECT_GT(told, 0.6) << "a live connection is never called interrupted";
    EXPECT_FALSE(a->events.has("playerLeft 2")) << "the seat is kept meanwhile";
    ASSERT_TRUE(world.until([&] { return a->events.has("playerLeft 2"); }, 6.0));

    // The away call starts the countdown as silence does; the kick waits for its end.
    Phone& kicker = world.connected();
    kicker.net().createRoom("kick", {}, "");
    ASSERT_TRUE(world.until([&] { return kicker.events.has("joined"); }));
    NetworkView& focus = kicker.sceneView(4, {});
    // A raw client keeps the messages it received, so the test can look for the KickMe event
    // itself.
    RawClient& away = world.raw();
    ASSERT_TRUE(world.rawEnter(away, wire::JoinRoom{"kick"}));
    away.send(wire::Rpc{RpcTarget::Others, 4, "StartCountDown", {}});
    // 0.2 s is inside the 1 s countdown, so the first kick is refused with an InvalidOperation
    // notice.
    world.settle(0.2);
    focus.rpc("KickMe", RpcTarget::OthersBuffered, {});
    ASSERT_TRUE(world.until([&] {
        return kicker.events.has("notice " +
                                 std::to_string(code(wire::ReturnCode::InvalidOperation)));
    }));
    // Together with the 0.2 s before, this puts the second kick at least 1.2 s after the away
    // call, past the countdown, and it reaches the other client.
    world.settle(1.0);
    focus.rpc("KickMe", RpcTarget::OthersBuffered, {});
    ASSERT_TRUE(world.until([&] {
        for (const auto& m : away.received)
            if (auto* c = std::get_if<wire::RpcEvent>(&m); c && c->method == "KickMe") return true;
        return false;
    })) << kicker.events.text();
}

TEST(RoomService, NoServiceMeansCannotConnect) {
    AppContext app;
    app.log().setEcho(false);
    EventLog events;
    app.setNetwork(makeEnetNetwork(
        app, {"127.0.0.1:9", "tiltaro-local", 1000, wire::secure::keyText(wire::secure::Key{})}));
    auto sub = app.network().subscribe(events);
    app.network().setGameVersion("1.09");
    // Returns true although nothing answers: it reports that the attempt began, and the failure
    // comes later as an event.
    ASSERT_TRUE(app.network().connectUsingSettings());
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Relies on isConnected() staying true while the attempt is pending. The ticks drive the
    // client, and the 10 s limit ends a hang.
    while (app.network().isConnected() && std::chrono::steady_clock::now() < end) {
        app.tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Compares the whole list, so an earlier "connected" or a second disconnect would fail the
    // test too.
    EXPECT_EQ(events.lines, std::vector<std::string>{"disconnected CannotConnect"});
}

}  // namespace
}  // namespace tiltaro::testing
