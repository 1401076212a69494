// The room transport seen from the network: someone on the path records every datagram of a
// player's way from the lobby into a room, and a client meets a service that is not the one its
// settings pin, or speaks to the service in clear.
#include <gtest/gtest.h>

#include <algorithm>

#include "LossyLink.h"
#include "RoomHarness.h"
#include "RoomsProcess.h"
#include "platform/net/NetClient.h"
#include "platform/net/SecureTransport.h"
#include "platform/net/enet/EnetTransport.h"

namespace tiltaro::testing {
namespace {

// Each datagram is searched on its own, so a needle split over two datagrams is not found. An
// empty needle would match the first non-empty datagram, so callers must pass real values.
bool contains(const std::vector<std::vector<std::uint8_t>>& datagrams,
              std::span<const std::uint8_t> needle) {
    for (const auto& d : datagrams)
        if (std::search(d.begin(), d.end(), needle.begin(), needle.end()) != d.end()) return true;
    return false;
}

// The span borrows the string's bytes, so the string has to outlive it; the loop below uses it
// within a single expression.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A service on 127.0.0.2 whose clients reach it through a recording link on 127.0.0.1.
struct Overheard {
    // The order matters: the service's settings need the relay ports before it starts, and the
    // link needs the service's own port, which is known only afterwards.
    Overheard() {
        relays = LossyLink::freePorts(2);
        process.emplace(TILTARO_ROOMS_EXE,
                        "listen = \"127.0.0.2\"\npublic_host = \"127.0.0.1\"\n"
                        "relay_port_base = " +
                            std::to_string(relays) + "\n");
        // On failure the link stays empty, up() returns false and the test stops at its first
        // assertion.
        if (process->port() == 0 || relays == 0) return;
        // The link covers the lobby port and both relay ports: with relays = 40000 it gets 40000
        // and 40001 besides the service port.
        link.emplace(std::vector<std::uint16_t>{static_cast<std::uint16_t>(process->port()), relays,
                                                static_cast<std::uint16_t>(relays + 1)},
                     0.0, 1);
        // Recording begins before any client connects, so the very first datagrams are included.
        link->record();
    }
    bool up() const { return link && link->ok(); }
    // Members are destroyed in reverse order, so the link goes away before the process it forwards
    // to.
    std::uint16_t relays = 0;
    std::optional<RoomsProcess> process;
    std::optional<LossyLink> link;
};

// Walks one client through Hello, Welcome, JoinOrCreate, GoToRoom, EnterRoom and Joined, waiting
// for each reply before the next step, then searches the recording for what was said.
TEST(RoomTransport, NothingAPlayerSaysOnItsWayIntoARoomCanBeReadOnTheWay) {
    Overheard net;
    ASSERT_TRUE(net.up());
    Crowd crowd;
    RawClient& player = crowd.add(net.process->transport());
    // These values are long and unusual, so finding one in the recording cannot be a coincidence.
    const std::string session = "session-Zq8Xv1Lm4Pk7Rt2Wy9";
    const std::string nickname = "Nickname-Wolfgang-77";
    const std::string roomName = "room-named-Hyacinth";
    player.connect("127.0.0.1", static_cast<std::uint16_t>(net.process->port()));
    ASSERT_TRUE(crowd.until([&] { return player.connected; }));
    player.send(wire::Hello{wire::kProtocolVersion, "tiltaro-local", "1.09"});
    ASSERT_TRUE(crowd.until([&] { return player.last<wire::Welcome>(); }));
    player.send(wire::JoinOrCreate{roomName, "Globby", {2, true, true, {}, {}}});
    ASSERT_TRUE(crowd.until([&] { return player.last<wire::GoToRoom>(); }));
    // Copied out of the client, because the ticket is still needed after more messages have
    // arrived.
    const wire::GoToRoom go = *player.last<wire::GoToRoom>();
    player.connect(go.host, go.port);
    ASSERT_TRUE(crowd.until([&] { return player.connected; }));
    player.send(wire::EnterRoom{go.ticket,
                                nickname,
                                {{"country", std::string("Atlantis")}},
                                wire::AccountProof{"424242.1800000000." + session}});
    ASSERT_TRUE(crowd.until([&] { return player.last<wire::Joined>(); }));
    player.send(
        wire::Rpc{RpcTarget::Others, 7, "CallNamedPelican", {std::string("argument-Okapi")}});
    // The predicate never holds, so this only keeps the client running for a moment, giving the
    // Rpc time to pass the link. The result is ignored on purpose.
    crowd.until([] { return false; }, 0.3);

    const auto seen = net.link->recorded();
    // Without this check an empty recording would pass all the searches below.
    ASSERT_GT(seen.size(), 6u);
    for (const std::string& secret :
         {session, nickname, roomName, std::string("Atlantis"), std::string("424242"),
          std::string("CallNamedPelican"), std::string("argument-Okapi"),
          std::string("tiltaro-local"), std::string("Globby")})
        EXPECT_FALSE(contains(seen, bytesOf(secret))) << "\"" << secret << "\" went in clear";
    // The ticket is already raw bytes, so it is searched for as it was received.
    EXPECT_FALSE(contains(seen, go.ticket)) << "the room ticket went in clear";
}

TEST(RoomTransport, AServiceThatCannotProveThePinnedKeyIsNotTrusted) {
    RoomsProcess service(TILTARO_ROOMS_EXE);
    ASSERT_NE(service.port(), 0);
    // The game pins another service's key: the one at this address is an impostor to it.
    AppContext app;
    app.log().setEcho(false);
    EventLog events;
    NetSettings pinned = service.settings();
    // Only the public half of a fresh pair is kept, so the running service cannot hold the
    // matching secret key. The other settings stay the service's own, so the client still reaches
    // it.
    pinned.serviceKey = wire::secure::keyText(wire::secure::newKeyPair().publicKey);
    app.setNetwork(makeEnetNetwork(app, pinned));
    auto sub = app.network().subscribe(events);
    app.network().setGameVersion("1.09");
    ASSERT_TRUE(app.network().connectUsingSettings());
    Crowd crowd;
    // No client is in the crowd yet; until() serves as the waiting loop, and the tick inside the
    // predicate drives the app.
    ASSERT_TRUE(crowd.until([&] {
        app.tick(1.0f / 60.0f);
        return !events.lines.empty();
    }));
    // The whole list is compared, so a connected event before the disconnect would fail the test
    // too.
    EXPECT_EQ(events.lines, std::vector<std::string>{"disconnected ServiceNotTrusted"});
    EXPECT_TRUE(app.log().contains("did not prove the service key"));

    // A game without the key (or from before encryption) is told in words it can read.
    RawClient& plain = crowd.add(std::make_unique<EnetTransport>());
    plain.connect("127.0.0.1", static_cast<std::uint16_t>(service.port()));
    ASSERT_TRUE(crowd.until([&] { return plain.connected; }));
    plain.send(wire::Hello{wire::kProtocolVersion, "tiltaro-local", "1.09"});
    // Waiting for the loss first shows that the refusal was delivered before the connection ended.
    ASSERT_TRUE(crowd.until([&] { return plain.lost; }));
    ASSERT_NE(plain.last<wire::Refused>(), nullptr);
    EXPECT_EQ(plain.last<wire::Refused>()->code, code(wire::ReturnCode::ProtocolMismatch));
    EXPECT_EQ(plain.last<wire::Welcome>(), nullptr);
}

}  // namespace
}  // namespace tiltaro::testing
