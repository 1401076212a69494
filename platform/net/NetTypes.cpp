/*
 * Looks up typed values in the property maps of players and rooms, and gives printable names to
 * connection states and disconnect causes. The member lookups go through two shared helpers, so
 * players and rooms follow one rule: an absent key and a value of another type both give nullopt,
 * and a caller cannot tell which it was.
 */
#include "platform/net/NetTypes.h"

namespace tiltaro {
namespace {

// Nothing is converted: 5 stored as an int gives nullopt here and 5 from integerOf(). The text is
// returned as a copy, so it stays valid when the properties change later.
std::optional<std::string> textOf(const NetProperties& props, std::string_view key) {
    auto it = props.find(std::string(key));
    if (it == props.end()) return std::nullopt;
    if (const auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::nullopt;
}

std::optional<int> integerOf(const NetProperties& props, std::string_view key) {
    auto it = props.find(std::string(key));
    if (it == props.end()) return std::nullopt;
    if (const auto* i = std::get_if<std::int32_t>(&it->second)) return *i;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> NetPlayer::text(std::string_view key) const {
    return textOf(properties, key);
}
std::optional<int> NetPlayer::integer(std::string_view key) const {
    return integerOf(properties, key);
}
std::optional<std::string> NetRoom::text(std::string_view key) const {
    return textOf(customProperties, key);
}
std::optional<int> NetRoom::integer(std::string_view key) const {
    return integerOf(customProperties, key);
}

const char* toString(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
        case DisconnectCause::CannotConnect: return "CannotConnect";
        case DisconnectCause::Timeout: return "Timeout";
        case DisconnectCause::ClosedByServer: return "ClosedByServer";
        case DisconnectCause::InvalidAppId: return "InvalidAppId";
        case DisconnectCause::VersionRefused: return "VersionRefused";
        case DisconnectCause::ServerShuttingDown: return "ServerShuttingDown";
        case DisconnectCause::IdleTimeout: return "IdleTimeout";
        case DisconnectCause::ProtocolErrors: return "ProtocolErrors";
        case DisconnectCause::ServiceNotTrusted: return "ServiceNotTrusted";
    }
    // The switch has no default, so a compiler can warn when a new cause lacks a name. Only a
    // value outside the enumerators gets here.
    return "Unknown";
}

const char* toString(NetState state) {
    switch (state) {
        case NetState::Disconnected: return "Disconnected";
        case NetState::Connecting: return "Connecting";
        case NetState::ConnectedToMaster: return "ConnectedToMaster";
        case NetState::Joining: return "Joining";
        case NetState::InRoom: return "InRoom";
        case NetState::Leaving: return "Leaving";
        case NetState::Disconnecting: return "Disconnecting";
    }
    return "Unknown";
}

}  // namespace tiltaro
