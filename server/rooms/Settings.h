// Settings of tiltaro-rooms: built-in defaults for local play, then a TOML file, then flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SharedDirectory.h"
#include "WebLink.h"
#include "core/MatchTickets.h"
#include "core/ServiceRules.h"
#include "protocol/wire/SecureSession.h"

namespace tiltaro::rooms {

struct Settings {
    std::string listenAddress = "127.0.0.1";
    int port = 5056;         // the lobby; 0 picks a free one
    int relayPortBase = 0;   // relay i listens on base + i; 0: free ports
    std::string publicHost;  // the address clients reach the relays at; empty: the listen address
    int relays = 1;          // relay threads, each with its own socket
    int tickMillis = 5;      // a relay gathers each recipient's messages for this long
    int peerTimeoutMillis = 5000;  // a connection that acknowledges nothing this long is dead
    // A room member silent this long is reported interrupted to the others (ENet pings every
    // half second, so a live connection is never silent this long).
    int interruptedAfterMillis = 1000;
    int peersPerRelay = 0;  // 0: room for max_rooms_per_relay two-player rooms, at most 4095
    int lobbyPeers = 4095;
    int connectionsPerAddress = 4095;
    int maxPacketBytes = 32 * 1024;
    int socketBufferBytes = 4 * 1024 * 1024;  // per socket, each way; the kernel may grant less
    int drainSeconds = 30;  // after SIGTERM, running rooms get this long to finish
    bool stats = false;     // one stats line a second on stderr
    // The service's own key pair (see ServiceKey.h): the file's path, and the pair once read.
    std::string keyFile;
    wire::secure::KeyPair key;
    ServiceRules rules;
    WebSettings web;  // off unless web.url is set
    TicketRules tickets;
    // Several nodes on one Redis lobby; none: this node's lobby is its own, in memory.
    std::optional<SharedLobbySettings> shared;
};

struct CommandLine {
    Settings settings;
    bool help = false;
};

struct SettingsResult {
    std::optional<CommandLine> value;
    std::string error;
};

// Reads --config FILE (or TILTARO_ROOMS_CONFIG), then TILTARO_ROOMS_SERVICE_TOKEN,
// TILTARO_ROOMS_REDIS_PASSWORD and TILTARO_ROOMS_KEY_FILE, then the flags. The key file itself is
// read by the caller.
SettingsResult parseCommandLine(const std::vector<std::string>& args);
// Applies one TOML document to `settings`; returns an error text or empty.
std::string applyToml(Settings& settings, const std::string& path);
std::string usageText();

}  // namespace tiltaro::rooms
