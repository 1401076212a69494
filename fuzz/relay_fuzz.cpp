// A relay with two players in a room, fed arbitrary packets from one of them and from a
// connection that never entered: nothing crashes, and the room keeps its two members unless
// the fuzzed one left or was closed.
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"
#include "server/rooms/core/Outbox.h"
#include "server/rooms/core/Relay.h"

using namespace tiltaro;

namespace {

std::vector<std::uint8_t> bundleOf(const wire::ClientMessage& m) {
    std::vector<std::uint8_t> b;
    std::size_t start = wire::beginMessage(b);
    wire::encode(m, b);
    wire::endMessage(b, start);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rooms::ServiceRules rules;
    rooms::Outbox out;
    rooms::Relay relay(0, rules, out, {}, [](rooms::LobbyNotice&&) {});
    wire::Ticket t1{}, t2{};
    t1.fill(1), t2.fill(2);
    rooms::OpenRoom open{7,
                         "fuzz",
                         "Globby",
                         {2, true, true, {{"C0", 1}}, {"C0"}},
                         {t1, {"app", "1"}, wire::RoomOp::Create, true}};
    relay.command(std::move(open), 0);
    relay.command(rooms::ReserveSeat{7, {t2, {"app", "1"}, wire::RoomOp::Join, false}}, 0);
    relay.connected(0, 0);
    relay.connected(1, 0);
    relay.connected(2, 0);
    relay.received(0, bundleOf(wire::EnterRoom{t1, "a", {}}), 1);
    relay.received(1, bundleOf(wire::EnterRoom{t2, "b", {}}), 1);
    std::span<const std::uint8_t> packet(data, size);
    for (std::uint64_t now = 2; now < 5; ++now) {
        relay.received(1, packet, now);
        relay.received(2, packet, now);
        relay.tick(now);
    }
    out.drain(
        [](rooms::ConnId, std::span<const std::uint8_t>, std::span<const std::uint8_t>, bool) {});
    const rooms::Room* room = relay.room(7);
    if (!room || room->members().empty() || room->members().front().conn != 0) std::abort();
    return 0;
}
