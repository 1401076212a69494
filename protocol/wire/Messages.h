// Every message between a game client and the room service. A client first talks to the lobby
// (the master connection), which hands it a ticket and the address of the relay that hosts its
// room; it then enters the room there. The sender of a message is its connection: no message
// names its own sender.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/wire/ReturnCodes.h"
#include "protocol/wire/WireValue.h"

namespace tiltaro::wire {

// 3: EnterRoom carries web's signed account proof (not the session); MatchResult.
// 4: JoinRandomOrCreate.
inline constexpr std::uint16_t kProtocolVersion = 4;

// Channel 0 is reliable and ordered; channel 1 carries state streams, unsequenced.
enum class Channel : std::uint8_t { Reliable = 0, Streams = 1 };
inline constexpr Channel kLastChannel = Channel::Streams;

enum class RpcTarget : std::uint8_t { All = 0, AllViaServer, Others, AllBuffered, OthersBuffered };
inline constexpr std::uint8_t kRpcTargetCount = 5;

// The lobby operation that led into (or failed to lead into) a room.
enum class RoomOp : std::uint8_t { JoinRandom = 1, Create, Join, JoinOrCreate, JoinRandomOrCreate };
inline constexpr std::uint8_t kLastRoomOp = static_cast<std::uint8_t>(RoomOp::JoinRandomOrCreate);

using Ticket = std::array<std::uint8_t, 16>;

// Networked object ids: scene objects take 1..999 (fixed by the scene); an object that player N
// instantiates takes N * 1000 + 1 .. N * 1000 + 999, so no two players ever pick the same id.
inline constexpr std::uint32_t kViewIdsPerPlayer = 1000;
inline constexpr bool isSceneViewId(std::uint32_t id) { return id > 0 && id < kViewIdsPerPlayer; }
inline constexpr std::uint32_t viewIdBlockOwner(std::uint32_t id) { return id / kViewIdsPerPlayer; }
inline constexpr bool isValidViewId(std::uint32_t id) { return id % kViewIdsPerPlayer != 0; }

struct RoomOptions {
    std::uint8_t maxPlayers = 2;  // 0: no limit beyond the service's own
    bool open = true;
    bool visible = true;
    Properties properties;
    std::vector<std::string> lobbyKeys;  // properties that searches may filter on
    bool operator==(const RoomOptions&) const = default;
};

// ---- client to lobby ----
struct Hello {
    std::uint16_t protocol = kProtocolVersion;
    std::string appId;
    std::string gameVersion;
    bool operator==(const Hello&) const = default;
};
struct JoinRandom {
    std::string lobby;                    // "" is the default lobby
    std::string filter;                   // "" matches every room of the lobby
    std::uint8_t expectedMaxPlayers = 0;  // 0: any
    bool operator==(const JoinRandom&) const = default;
};
struct CreateRoom {
    std::string name;  // "" lets the service name the room
    std::string lobby;
    RoomOptions options;
    bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
    std::string name;
    bool operator==(const JoinRoom&) const = default;
};
struct JoinOrCreate {
    std::string name;
    std::string lobby;
    RoomOptions options;
    bool operator==(const JoinOrCreate&) const = default;
};
// A filtered random join that creates an unnamed room with `options` when nothing matches, in one
// step of the lobby: two searchers asking at the same moment meet instead of each making a room.
// A room whose creator is still on its way counts as a match.
struct JoinRandomOrCreate {
    std::string lobby;
    std::string filter;
    std::uint8_t expectedMaxPlayers = 0;
    RoomOptions options;
    bool operator==(const JoinRandomOrCreate&) const = default;
};

// ---- client to room ----
// A registered player's proof of its account: a short-lived text tiltaro-web signed for the room
// service, which checks it without asking anyone. The web session itself never comes here, and no
// message to another player carries the proof.
struct AccountProof {
    std::string proof;
    bool operator==(const AccountProof&) const = default;
};
inline constexpr std::size_t kMaxProofBytes = 512;
// Printable ASCII, 1 to kMaxProofBytes bytes.
bool isValidAccountProof(const AccountProof& proof);

struct EnterRoom {
    Ticket ticket{};
    std::string nickname;
    Properties properties;
    std::optional<AccountProof> account = std::nullopt;  // none: a guest
    bool operator==(const EnterRoom&) const = default;
};
struct LeaveRoom {
    bool operator==(const LeaveRoom&) const = default;
};
struct Rpc {
    RpcTarget target = RpcTarget::Others;
    std::uint32_t viewId = 0;
    std::string method;
    std::vector<Value> args;
    bool operator==(const Rpc&) const = default;
};
struct Instantiate {
    std::uint32_t viewId = 0;
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    bool operator==(const Instantiate&) const = default;
};
struct RequestOwnership {
    std::uint32_t viewId = 0;
    bool operator==(const RequestOwnership&) const = default;
};
struct SetRoom {
    std::optional<bool> open;
    std::optional<bool> visible;
    Properties properties;
    bool operator==(const SetRoom&) const = default;
};
struct SetPlayer {
    std::optional<std::string> nickname;
    Properties properties;
    bool operator==(const SetPlayer&) const = default;
};
struct Stream {
    std::uint32_t viewId = 0;
    std::uint32_t sequence = 0;
    std::vector<Value> values;
    bool operator==(const Stream&) const = default;
};
// The sender's result of the match that has just ended, as its own screen shows it: its goals, the
// opponent's, the kind of match ("random" or "friendly"), and whether it wins because the opponent
// was away past the absence countdown. The service files the result with tiltaro-web once both
// phones agree on it (or the other has been away that long).
struct MatchResult {
    std::int32_t ownScore = 0;
    std::int32_t opponentScore = 0;
    std::string kind;
    bool forfeit = false;
    bool operator==(const MatchResult&) const = default;
};

// ---- lobby to client ----
struct Welcome {
    std::uint16_t protocol = kProtocolVersion;
    bool operator==(const Welcome&) const = default;
};
// The connection is refused and closed after this.
struct Refused {
    std::int16_t code = 0;
    std::string message;
    bool operator==(const Refused&) const = default;
};
struct GoToRoom {
    RoomOp op = RoomOp::Join;
    std::string roomName;
    std::string host;
    std::uint16_t port = 0;
    Ticket ticket{};
    bool operator==(const GoToRoom&) const = default;
};
struct OpFailed {
    RoomOp op = RoomOp::Join;
    std::int16_t code = 0;
    std::string message;
    bool operator==(const OpFailed&) const = default;
};

// ---- room to client ----
struct PlayerInfo {
    std::uint32_t number = 0;
    std::string nickname;
    Properties properties;
    bool operator==(const PlayerInfo&) const = default;
};
struct RoomInfo {
    std::string name;
    std::string lobby;
    RoomOptions options;
    bool operator==(const RoomInfo&) const = default;
};
struct Joined {
    RoomOp op = RoomOp::Join;
    bool created = false;
    RoomInfo room;
    std::uint32_t localNumber = 0;
    std::uint32_t masterNumber = 0;
    std::vector<PlayerInfo> players;  // the local player included
    std::uint16_t streamRate = 10;    // stream sends per second
    bool operator==(const Joined&) const = default;
};
struct PlayerEntered {
    PlayerInfo player;
    bool operator==(const PlayerEntered&) const = default;
};
struct PlayerLeft {
    std::uint32_t number = 0;
    bool operator==(const PlayerLeft&) const = default;
};
struct MasterSwitched {
    std::uint32_t number = 0;
    bool operator==(const MasterSwitched&) const = default;
};
struct RpcEvent {
    std::uint32_t sender = 0;
    std::uint32_t viewId = 0;
    std::string method;
    std::vector<Value> args;
    bool operator==(const RpcEvent&) const = default;
};
struct Instantiated {
    std::uint32_t owner = 0;
    Instantiate object;
    bool operator==(const Instantiated&) const = default;
};
struct ObjectDestroyed {
    std::uint32_t viewId = 0;
    bool operator==(const ObjectDestroyed&) const = default;
};
struct OwnerChanged {
    std::uint32_t viewId = 0;
    std::uint32_t owner = 0;
    bool operator==(const OwnerChanged&) const = default;
};
struct RoomChanged {
    std::optional<bool> open;
    std::optional<bool> visible;
    Properties properties;
    bool operator==(const RoomChanged&) const = default;
};
struct PlayerChanged {
    std::uint32_t number = 0;
    std::optional<std::string> nickname;
    Properties properties;
    bool operator==(const PlayerChanged&) const = default;
};
struct StreamEvent {
    std::uint32_t sender = 0;
    Stream stream;
    bool operator==(const StreamEvent&) const = default;
};
// A player's connection went silent (or came back); its seat and objects stay meanwhile.
struct PlayerConnection {
    std::uint32_t number = 0;
    bool interrupted = false;
    std::string message;  // what to show the others
    bool operator==(const PlayerConnection&) const = default;
};
// A refused call or limit that does not end the connection.
struct Notice {
    std::int16_t code = 0;
    std::string message;
    bool operator==(const Notice&) const = default;
};

using ClientMessage = std::variant<Hello, JoinRandom, CreateRoom, JoinRoom, JoinOrCreate, EnterRoom,
                                   LeaveRoom, Rpc, Instantiate, RequestOwnership, SetRoom,
                                   SetPlayer, Stream, MatchResult, JoinRandomOrCreate>;
using ServerMessage =
    std::variant<Welcome, Refused, GoToRoom, OpFailed, Joined, PlayerEntered, PlayerLeft,
                 MasterSwitched, RpcEvent, Instantiated, ObjectDestroyed, OwnerChanged, RoomChanged,
                 PlayerChanged, StreamEvent, Notice, PlayerConnection>;

// First byte of every message.
enum class MessageType : std::uint8_t {
    Hello = 1,
    JoinRandom,
    CreateRoom,
    JoinRoom,
    JoinOrCreate,
    JoinRandomOrCreate,
    EnterRoom = 16,
    LeaveRoom,
    Rpc,
    Instantiate,
    RequestOwnership,
    SetRoom,
    SetPlayer,
    Stream,
    MatchResult,
    Welcome = 64,
    Refused,
    GoToRoom,
    OpFailed,
    Joined = 80,
    PlayerEntered,
    PlayerLeft,
    MasterSwitched,
    RpcEvent,
    Instantiated,
    ObjectDestroyed,
    OwnerChanged,
    RoomChanged,
    PlayerChanged,
    StreamEvent,
    Notice,
    PlayerConnection,
};

}  // namespace tiltaro::wire
