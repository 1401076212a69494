// Rooms, players and the reasons a connection ends, as the networking interface reports them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetValue.h"
#include "protocol/wire/Messages.h"

namespace tiltaro {

// all: every device, the sender runs it at once inside the call; all via server: every device,
// the sender too, each when the server relays it; others: every device but the sender;
// the buffered forms are also kept by the server for devices that join later.
using RpcTarget = wire::RpcTarget;

struct NetPlayer {
    int number = 0;  // assigned by the service, 1 for the first player of a room
    std::string nickname;
    NetProperties properties;
    bool isLocal = false;
    bool isMasterClient = false;

    // A string property, or nullopt when absent or not a string.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<int> integer(std::string_view key) const;
};

struct RoomOptions {
    int maxPlayers = 2;  // 0: the service's limit
    bool isOpen = true;
    bool isVisible = true;
    NetProperties customProperties;
    std::vector<std::string> lobbyProperties;  // keys searches may filter on
};

struct NetRoom {
    std::string name;
    std::string lobby;
    int maxPlayers = 2;
    bool isOpen = true;
    bool isVisible = true;
    NetProperties customProperties;
    std::vector<std::string> lobbyProperties;
    int playerCount = 0;

    std::optional<std::string> text(std::string_view key) const;
    std::optional<int> integer(std::string_view key) const;
};

enum class DisconnectCause {
    None,
    DisconnectByClient,  // this client called disconnect()
    CannotConnect,       // the service did not answer
    Timeout,             // the connection went silent
    ClosedByServer,      // closed by the service without a more precise reason
    InvalidAppId,        // the application id is not known to the service
    VersionRefused,      // game or protocol version refused
    ServerShuttingDown,
    IdleTimeout,
    ProtocolErrors,     // this client sent too many malformed messages
    ServiceNotTrusted,  // the service did not prove the key pinned in the settings
};
// The cause's name, e.g. "Timeout", for log lines.
const char* toString(DisconnectCause cause);

// Which player sent a received call.
struct RpcInfo {
    int senderNumber = 0;
    const NetPlayer* sender = nullptr;  // nullptr when the sender has already left
};

// A networked object being created, from the local instantiate() or from another device.
struct NetInstantiation {
    std::string templateName;
    Vec3 position;
    Quat rotation;
    int group = 0;
    std::uint32_t viewId = 0;
    int ownerNumber = 0;
};

enum class NetState {
    Disconnected,
    Connecting,
    ConnectedToMaster,
    Joining,
    InRoom,
    Leaving,
    Disconnecting
};
const char* toString(NetState state);

}  // namespace tiltaro
