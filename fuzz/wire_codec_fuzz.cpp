// The wire codec on arbitrary packets: nothing crashes, and whatever decodes encodes back to
// bytes that decode to the same message.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

using namespace tiltaro::wire;

namespace {

template <class Message, class Decode>
void roundTrip(std::span<const std::uint8_t> bytes, Decode decode) {
    auto first = decode(bytes);
    if (!first) return;
    std::vector<std::uint8_t> again;
    encode(Message(*first.value), again);
    auto second = decode(std::span<const std::uint8_t>(again));
    if (!second || !(*second.value == *first.value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> packet(data, size);
    forEachMessage(packet, [](std::span<const std::uint8_t> m) {
        roundTrip<ClientMessage>(m, decodeClientMessage);
        roundTrip<ServerMessage>(m, decodeServerMessage);
        std::string error;
        auto call = viewRpc(m, error);
        // The hot path accepts exactly what the full decoder accepts.
        auto full = decodeClientMessage(m);
        bool isCall = full && std::holds_alternative<Rpc>(*full.value);
        if (call.has_value() != isCall) std::abort();
        auto stream = viewStream(m, error);
        bool isStream = full && std::holds_alternative<Stream>(*full.value);
        if (stream.has_value() != isStream) std::abort();
    });
    return 0;
}
