/*
 * Builds the service's settings in layers: defaults, then a TOML file, then a few environment
 * variables, then command-line flags, with later layers overwriting earlier ones.
 * parseCommandLine() drives this and has checkRanges() judge the merged result before it fills in
 * the values derived from others. The read functions share one error string: an absent key changes
 * nothing, while a bad one sets the error and reading goes on, so the last bad key is the one
 * reported. An empty error text means success throughout.
 */
#include "Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <toml++/toml.h>

namespace tiltaro::rooms {
namespace {

// An absent key leaves `out` alone, so the default stands. The cap of 1,000,000,000 is below
// 2,147,483,647, which keeps the cast from overflowing a 32-bit int. Narrower bounds are left to
// checkRanges().
template <class T>
void readInt(const toml::table& t, std::string_view section, std::string_view key, T& out,
             std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    auto v = node.value<std::int64_t>();
    if (!v || *v < 0 || *v > 1'000'000'000) {
        error = "setting " + std::string(section) + "." + std::string(key) +
                " must be a non-negative integer";
        return;
    }
    out = static_cast<T>(*v);
}

void readText(const toml::table& t, std::string_view section, std::string_view key,
              std::string& out, std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    auto v = node.value<std::string>();
    if (!v) {
        error = "setting " + std::string(section) + "." + std::string(key) + " must be a text";
        return;
    }
    out = *v;
}

void readBool(const toml::table& t, std::string_view section, std::string_view key, bool& out,
              std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    auto v = node.value<bool>();
    // value<bool>() in toml++ is permissive about types, so the node's own type is tested as well:
    // a number such as 1 is refused rather than taken for true.
    if (!node.is_boolean() || !v) {
        error =
            "setting " + std::string(section) + "." + std::string(key) + " must be true or false";
        return;
    }
    out = *v;
}

// A list in the file replaces the default as a whole, even when it is empty. A bad item sets
// `error` and is left out while the rest are still read; the partial list is dropped with the
// settings once parseCommandLine() sees the error.
void readTextList(const toml::table& t, std::string_view section, std::string_view key,
                  std::vector<std::string>& out, std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    const std::string what = "setting " + std::string(section) + "." + std::string(key);
    auto* arr = node.as_array();
    if (!arr) {
        error = what + " must be a list of texts";
        return;
    }
    out.clear();
    for (auto& item : *arr) {
        auto v = item.value<std::string>();
        if (!v || v->empty() || v->size() > 64)
            error = what + " must be a list of texts of 1 to 64 bytes";
        else
            out.push_back(*v);
    }
}

void readIdList(const toml::table& t, std::string_view section, std::string_view key,
                std::vector<std::uint32_t>& out, std::string& error) {
    auto node = t[section][key];
    if (!node) return;
    const std::string what = "setting " + std::string(section) + "." + std::string(key);
    auto* arr = node.as_array();
    if (!arr) {
        error = what + " must be a list of object ids";
        return;
    }
    out.clear();
    for (auto& item : *arr) {
        auto v = item.value<std::int64_t>();
        // Any 32-bit id but 0 is accepted: 4294967295 passes, while 4294967296 would become 0 in
        // the cast and is refused.
        if (!v || *v < 1 || *v > 0xFFFFFFFF)
            error = what + " must be a list of object ids";
        else
            out.push_back(static_cast<std::uint32_t>(*v));
    }
}

// Fills in only what the file names. Limits that depend on another setting, such as
// max_message_bytes on max_packet_bytes, wait for checkRanges(), because a flag or a later key may
// still change a value.
void applyRoomRules(const toml::table& t, ServiceRules& r, std::string& error) {
    readTextList(t, "rooms", "app_ids", r.appIds, error);
    readInt(t, "rooms", "stream_rate", r.streamRate, error);
    readInt(t, "rooms", "max_message_bytes", r.maxMessageBytes, error);
    readInt(t, "rooms", "messages_per_second", r.messagesPerSecond, error);
    readInt(t, "rooms", "message_burst", r.messageBurst, error);
    readInt(t, "rooms", "max_players_per_room", r.maxPlayersPerRoom, error);
    readInt(t, "rooms", "max_rooms_per_relay", r.maxRoomsPerRelay, error);
    readInt(t, "rooms", "buffered_calls_per_room", r.bufferedCallsPerRoom, error);
    readInt(t, "rooms", "buffered_bytes_per_room", r.bufferedBytesPerRoom, error);
    readInt(t, "rooms", "objects_per_player", r.objectsPerPlayer, error);
    readInt(t, "rooms", "ticket_seconds", r.ticketSeconds, error);
    readInt(t, "rooms", "hello_seconds", r.helloSeconds, error);
    readInt(t, "rooms", "lobby_idle_seconds", r.lobbyIdleSeconds, error);
    readInt(t, "rooms", "room_idle_seconds", r.roomIdleSeconds, error);
    readInt(t, "rooms", "protocol_errors_before_close", r.protocolErrorsBeforeClose, error);
    readIdList(t, "rooms", "transferable_objects", r.transferableObjects, error);
    readTextList(t, "rooms", "master_calls", r.masterCalls, error);
    readText(t, "rooms", "away_call", r.awayCall, error);
    readText(t, "rooms", "back_call", r.backCall, error);
    readText(t, "rooms", "kick_call", r.kickCall, error);
    readInt(t, "rooms", "absence_seconds", r.absenceSeconds, error);
}

// Returns the text of the first rule broken, so a later test can rely on the earlier ones having
// passed.
std::string checkRanges(const Settings& s) {
    if (s.port < 0 || s.port > 65535) return "port must be 0 to 65535";
    // Relay i listens on relayPortBase + i, so the sum is one past the highest port: base 65532
    // with 4 relays gives 65536 and passes, the last port being 65535. Base 0, for free ports, is
    // allowed too.
    if (s.relayPortBase < 0 || s.relayPortBase + s.relays > 65536)
        return "relay ports must be 1 to 65535";
    if (s.relays < 1 || s.relays > 64) return "relays must be 1 to 64";
    if (s.tickMillis < 1 || s.tickMillis > 100) return "tick_ms must be 1 to 100";
    if (s.peerTimeoutMillis < 500) return "peer_timeout_ms must be at least 500";
    // A peersPerRelay of 0 is let through because parseCommandLine() later replaces it with a
    // number derived from the room limit; for lobbyPeers 0 is refused.
    if ((s.peersPerRelay != 0 && s.peersPerRelay < 2) || s.peersPerRelay > 4095 ||
        s.lobbyPeers < 2 || s.lobbyPeers > 4095)
        return "peer counts must be 2 to 4095 (ENet's limit per socket)";
    if (s.connectionsPerAddress < 1) return "connections_per_address must be at least 1";
    if (s.maxPacketBytes < 1024) return "max_packet_bytes must be at least 1024";
    if (s.socketBufferBytes < 65536) return "socket_buffer_bytes must be at least 65536";
    const ServiceRules& r = s.rules;
    if (r.appIds.empty()) return "rooms.app_ids must name at least one application";
    for (const auto& id : r.appIds)
        if (id.empty() || id.size() > 64) return "application ids are 1 to 64 bytes";
    if (r.streamRate < 1 || r.streamRate > 60) return "rooms.stream_rate must be 1 to 60";
    if (r.maxMessageBytes < 256 || r.maxMessageBytes > static_cast<std::size_t>(s.maxPacketBytes))
        return "rooms.max_message_bytes must be 256 to max_packet_bytes";
    if (r.messagesPerSecond < 1 || r.messageBurst < 1) return "message limits must be at least 1";
    if (r.maxPlayersPerRoom < 2 || r.maxPlayersPerRoom > 255)
        return "rooms.max_players_per_room must be 2 to 255";
    if (r.maxRoomsPerRelay < 1) return "rooms.max_rooms_per_relay must be at least 1";
    if (r.ticketSeconds < 1 || r.helloSeconds < 1 || r.lobbyIdleSeconds < 1 ||
        r.roomIdleSeconds < 1)
        return "time limits must be at least 1 second";
    if (r.protocolErrorsBeforeClose < 1)
        return "rooms.protocol_errors_before_close must be at least 1";
    for (const std::string* call : {&r.awayCall, &r.backCall, &r.kickCall})
        if (call->empty() || call->size() > 64) return "rooms call names are 1 to 64 bytes";
    if (r.absenceSeconds < 1) return "rooms.absence_seconds must be at least 1";
    if (s.interruptedAfterMillis < 600)
        return "server.interrupted_after_ms must be at least 600 (ENet pings every 500 ms)";
    // The web service is optional: token and proof key are demanded only when a URL is set. The
    // limits after this block are checked either way.
    if (!s.web.url.empty()) {
        if (auto why = checkWebUrl(s.web.url); !why.empty()) return why;
        if (s.web.token.empty())
            return "web.url needs the room service's token (TILTARO_ROOMS_SERVICE_TOKEN)";
        if (!AccountProofs::parseKey(s.web.proofKey))
            return "web.url needs web.proof_key, tiltaro-web's public key for account proofs "
                   "(64 hex digits: tiltaro-web admin room-proof-public-key)";
    }
    if (s.web.timeoutMillis < 100 || s.web.timeoutMillis > 60000)
        return "web.timeout_ms must be 100 to 60000";
    if (s.web.retrySeconds < 1 || s.web.retrySeconds > 3600)
        return "web.ticket_retry_seconds must be 1 to 3600";
    if (s.tickets.rematchCall.empty() || s.tickets.rematchCall.size() > 64)
        return "web.rematch_call must be 1 to 64 bytes";
    if (s.shared) {
        const SharedLobbySettings& l = *s.shared;
        if (l.prefix.empty() || l.prefix.size() > 64) return "redis.prefix must be 1 to 64 bytes";
        if (l.nodeTtlMillis < 500 || l.nodeTtlMillis > 60000)
            return "redis.node_ttl_ms must be 500 to 60000";
        // With a node_ttl_ms of 3000, a timeout of 2999 passes and 3000 is refused. As the
        // lifetime is at least 500 by now, some timeout always fits.
        if (l.timeoutMillis < 50 || l.timeoutMillis >= l.nodeTtlMillis)
            return "redis.timeout_ms must be at least 50 and below redis.node_ttl_ms";
    }
    return {};
}

// Takes the whole text or nothing: "12x" stops before the end, an empty text or a number too large
// for int sets ec, and "-1" parses but is refused as negative. `out` changes only on success.
bool intFlag(const std::string& v, int& out) {
    int n = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || ptr != v.data() + v.size() || n < 0) return false;
    out = n;
    return true;
}

}  // namespace

// On failure `s` may already hold part of the file, so the caller must not go on with it.
std::string applyToml(Settings& s, const std::string& path) {
    toml::table t;
    try {
        t = toml::parse_file(path);
    } catch (const toml::parse_error& e) {
        return "cannot read settings file " + path + ": " + std::string(e.description());
    }
    std::string error;
    readText(t, "server", "listen", s.listenAddress, error);
    readInt(t, "server", "port", s.port, error);
    readInt(t, "server", "relay_port_base", s.relayPortBase, error);
    readText(t, "server", "public_host", s.publicHost, error);
    readInt(t, "server", "relays", s.relays, error);
    readInt(t, "server", "tick_ms", s.tickMillis, error);
    readInt(t, "server", "peer_timeout_ms", s.peerTimeoutMillis, error);
    readInt(t, "server", "interrupted_after_ms", s.interruptedAfterMillis, error);
    readInt(t, "server", "peers_per_relay", s.peersPerRelay, error);
    readInt(t, "server", "lobby_peers", s.lobbyPeers, error);
    readInt(t, "server", "connections_per_address", s.connectionsPerAddress, error);
    readInt(t, "server", "max_packet_bytes", s.maxPacketBytes, error);
    readInt(t, "server", "socket_buffer_bytes", s.socketBufferBytes, error);
    readInt(t, "server", "drain_seconds", s.drainSeconds, error);
    readBool(t, "server", "stats", s.stats, error);
    readText(t, "server", "key_file", s.keyFile, error);

    applyRoomRules(t, s.rules, error);

    readText(t, "web", "url", s.web.url, error);
    readText(t, "web", "service_token", s.web.token, error);
    readInt(t, "web", "timeout_ms", s.web.timeoutMillis, error);
    readText(t, "web", "proof_key", s.web.proofKey, error);
    readInt(t, "web", "ticket_retry_seconds", s.web.retrySeconds, error);
    readText(t, "web", "rematch_call", s.tickets.rematchCall, error);

    std::string redis;
    readText(t, "redis", "address", redis, error);
    // The address is what switches the shared lobby on; without one the other redis keys are not
    // read. A malformed address returns at once, ahead of any error noted earlier.
    if (!redis.empty()) {
        auto address = parseRedisAddress(redis);
        if (!address) return "setting redis.address must be host:port or unix:/path";
        SharedLobbySettings shared;
        shared.address = *address;
        // The password is kept inside the address, so it is read after the address is assigned;
        // the other way round it would be overwritten.
        readText(t, "redis", "password", shared.address.password, error);
        readText(t, "redis", "prefix", shared.prefix, error);
        readInt(t, "redis", "node_ttl_ms", shared.nodeTtlMillis, error);
        readInt(t, "redis", "timeout_ms", shared.timeoutMillis, error);
        s.shared = std::move(shared);
    }
    return error;
}

// The defaults quoted here are plain text, so a changed default in Settings has to be changed here
// as well.
std::string usageText() {
    return "usage: tiltaro-rooms [options]\n"
           "options:\n"
           "  --config FILE         TOML settings file (also TILTARO_ROOMS_CONFIG)\n"
           "  --key-file FILE       the service's secret key (also server.key_file,\n"
           "                        TILTARO_ROOMS_KEY_FILE)\n"
           "  --new-key FILE        make a key pair: the secret into FILE (which must not exist),\n"
           "                        the public key (for the game's settings) on stdout; then exit\n"
           "  --public-key FILE     print the public key of the secret key in FILE; then exit\n"
           "  --listen ADDRESS      listen address (default 127.0.0.1)\n"
           "  --port N              lobby port (default 5056, 0 picks a free one)\n"
           "  --relays N            relay threads (default 1)\n"
           "  --relay-port-base N   relay i listens on N + i (default: free ports)\n"
           "  --public-host HOST    address clients reach the relays at (default: the listen "
           "address)\n"
           "  --max-rooms-per-relay N  rooms a relay admits before new rooms are refused\n"
           "  --stats               one stats line a second on stderr\n";
}

SettingsResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    Settings& s = cl.settings;
    std::optional<std::string> config;
    if (const char* env = std::getenv("TILTARO_ROOMS_CONFIG"); env && *env) config = env;
    // A first pass looks only for the file, because it must be applied before the flags that
    // override it. The last --config wins, also over the environment. One without a value is not
    // matched here and is reported by the second pass.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--config") config = args[i + 1];
    if (config)
        if (auto err = applyToml(s, *config); !err.empty()) return {std::nullopt, err};
    if (const char* env = std::getenv("TILTARO_ROOMS_SERVICE_TOKEN"); env && *env)
        s.web.token = env;
    // Without a redis address in the file there is no shared lobby to hold the password, and the
    // variable is ignored.
    if (const char* env = std::getenv("TILTARO_ROOMS_REDIS_PASSWORD"); env && *env && s.shared)
        s.shared->address.password = env;
    if (const char* env = std::getenv("TILTARO_ROOMS_KEY_FILE"); env && *env) s.keyFile = env;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            cl.help = true;
            continue;
        }
        if (a == "--stats") {
            s.stats = true;
            continue;
        }
        if (a.rfind("--", 0) != 0) return {std::nullopt, "unexpected argument " + a};
        if (i + 1 >= args.size()) return {std::nullopt, "flag " + a + " needs a value"};
        // Steps over the value so that the next round does not read it as a flag, even when it
        // begins with dashes.
        const std::string& v = args[++i];
        bool ok = true;
        // Already applied above, but it must be known here or the last branch would refuse it.
        if (a == "--config") {
        } else if (a == "--key-file") {
            s.keyFile = v;
        } else if (a == "--listen") {
            s.listenAddress = v;
        } else if (a == "--port") {
            ok = intFlag(v, s.port);
        } else if (a == "--relays") {
            ok = intFlag(v, s.relays);
        } else if (a == "--relay-port-base") {
            ok = intFlag(v, s.relayPortBase);
        } else if (a == "--public-host") {
            s.publicHost = v;
        } else if (a == "--max-rooms-per-relay") {
            ok = intFlag(v, s.rules.maxRoomsPerRelay);
        } else {
            return {std::nullopt, "unknown flag " + a};
        }
        if (!ok) return {std::nullopt, "flag " + a + " needs a whole number"};
    }
    // Comes before the derived values below, while 0 still marks peersPerRelay as unset.
    if (auto err = checkRanges(s); !err.empty()) return {std::nullopt, err};
    if (s.publicHost.empty()) s.publicHost = s.listenAddress;
    // ENet walks every peer slot on each service call, so a relay has no more slots than it needs.
    if (s.peersPerRelay == 0) s.peersPerRelay = std::min(4095, 2 * s.rules.maxRoomsPerRelay + 64);
    // Tested after an empty public host has taken the listen address, so a wildcard from either
    // setting is caught; it is no address a remote client could connect to.
    if (s.publicHost == "0.0.0.0" || s.publicHost == "::")
        return {std::nullopt,
                "listening on every address needs server.public_host (the address clients use)"};
    return {std::move(cl), {}};
}

}  // namespace tiltaro::rooms
