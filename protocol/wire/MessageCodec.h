// Encoding and range-checked decoding of every message. A decoder accepts a message only when
// every field is within its limits and nothing is left over; otherwise it says why.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/wire/ByteReader.h"
#include "protocol/wire/ByteWriter.h"
#include "protocol/wire/Messages.h"

namespace tiltaro::wire {

template <class T>
struct Decoded {
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

void encode(const ClientMessage& message, std::vector<std::uint8_t>& out);
void encode(const ServerMessage& message, std::vector<std::uint8_t>& out);
Decoded<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes);
Decoded<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes);

void writeValue(ByteWriter& w, const Value& v);
void writeProperties(ByteWriter& w, const Properties& props);
void readProperties(ByteReader& r, Properties& props);
// Reads one value; with out == nullptr it only checks it.
void readValue(ByteReader& r, Value* out);

// The relay's hot path: a call or stream is checked in full but not copied into objects; its
// body (everything after the target) is forwarded byte for byte behind the sender's number.
struct RpcView {
    RpcTarget target = RpcTarget::Others;
    std::uint32_t viewId = 0;
    std::string_view method;
    std::span<const std::uint8_t> body;
};
struct StreamView {
    std::uint32_t viewId = 0;
    std::uint32_t sequence = 0;
    std::span<const std::uint8_t> body;
};
// bytes must start with the message type; nullopt and a reason when malformed.
std::optional<RpcView> viewRpc(std::span<const std::uint8_t> bytes, std::string& error);
std::optional<StreamView> viewStream(std::span<const std::uint8_t> bytes, std::string& error);
// Appends the relayed form (type, sender, body) without a bundle length.
void writeRpcEvent(std::vector<std::uint8_t>& out, std::uint32_t sender,
                   std::span<const std::uint8_t> body);
void writeStreamEvent(std::vector<std::uint8_t>& out, std::uint32_t sender,
                      std::span<const std::uint8_t> body);

}  // namespace tiltaro::wire
