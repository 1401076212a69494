// The room-based realtime networking service as game code uses it: connect with the
// application settings and a game version, find or create rooms in lobbies with SQL-like
// filters, room and player properties, a master client, networked objects (NetworkView) with
// owners, calls by method name with targets, state streams.
//
// Every callback, every received call and every stream read is delivered on the main thread
// between frames (from poll(), which the frame loop runs first in each frame). What game code
// sends during a frame leaves when the frame ends, or at once with sendOutgoingCommands().
// Two implementations: the ENet client of the real tiltaro-rooms and the in-process
// LoopbackRoomService for tests; both speak the same messages under the same rules.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/NetTypes.h"

namespace tiltaro {

class GameObject;
class NetworkView;

// Override what you need. Registered through INetwork::subscribe.
class INetworkCallbacks {
public:
    virtual ~INetworkCallbacks() = default;
    virtual void onConnectedToMaster() {}
    // A created room is also joined: onCreatedRoom comes first, then onJoinedRoom.
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    // Joining a named room (joinRoom, joinOrCreateRoom) failed.
    virtual void onJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onLeftRoom() {}
    virtual void onPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void onPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void onMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void onRoomPropertiesUpdate(const NetProperties& /*changed*/) {}
    virtual void onPlayerPropertiesUpdate(const NetPlayer& /*player*/,
                                          const NetProperties& /*changed*/) {}
    virtual void onDisconnected(DisconnectCause /*cause*/) {}
    // The service refused something without closing the connection (a limit, a bad call).
    virtual void onServiceNotice(int /*code*/, const std::string& /*message*/) {}
    // The service has not heard from a player for a while (interrupted), or hears it again; the
    // player keeps its place meanwhile. `message` is the service's text for the others.
    virtual void onPlayerConnectionChanged(const NetPlayer& /*player*/, bool /*interrupted*/,
                                           const std::string& /*message*/) {}
};

// Keeps a callbacks object subscribed while it lives; safe to outlive the network.
class NetSubscription {
public:
    NetSubscription() = default;
    NetSubscription(std::weak_ptr<std::vector<INetworkCallbacks*>> list, INetworkCallbacks* target);
    NetSubscription(NetSubscription&& o) noexcept;
    NetSubscription& operator=(NetSubscription&& o) noexcept;
    NetSubscription(const NetSubscription&) = delete;
    NetSubscription& operator=(const NetSubscription&) = delete;
    ~NetSubscription() { reset(); }
    void reset();

private:
    std::weak_ptr<std::vector<INetworkCallbacks*>> list_;
    INetworkCallbacks* target_ = nullptr;
};

// Builds the object of a template for a network instantiation, with a NetworkView on it (or on
// one of its components' objects); the network gives the view its id and owner.
using NetTemplate = std::function<GameObject*(const NetInstantiation&)>;

// The lobby that the game's rooms live in is named; "" is the default lobby. A search without a
// lobby looks only in the default lobby.
struct JoinRandomRequest {
    std::string lobby;
    std::string filter;          // SQL subset over lobby-visible properties; "" matches all
    int expectedMaxPlayers = 0;  // 0: any
};

class INetwork {
public:
    virtual ~INetwork() = default;

    // ---- connection ----
    virtual void setGameVersion(std::string version) = 0;
    // The proof of the signed-in account that tiltaro-web gave for the room service; it goes with
    // every room entry (to the service only), so the service can vouch for the match. Empty: a
    // guest.
    virtual void setAccountProof(std::string proof) = 0;
    virtual const std::string& gameVersion() const = 0;
    // Connects to the service named in the settings; false when not disconnected.
    virtual bool connectUsingSettings() = 0;
    // Leaves the room if in one and closes; onDisconnected(DisconnectByClient) follows.
    virtual void disconnect() = 0;
    virtual NetState state() const = 0;
    bool isConnected() const { return state() != NetState::Disconnected; }
    bool isConnectedAndReady() const {
        return state() == NetState::ConnectedToMaster || state() == NetState::InRoom;
    }
    bool inRoom() const { return state() == NetState::InRoom; }
    // The last refusal text of the service, for logs ("" when none).
    virtual const std::string& lastServiceMessage() const = 0;

    // ---- lobby (only while connected to the master, else false and a logged error) ----
    virtual bool joinRandomRoom(const JoinRandomRequest& request = {}) = 0;
    // name "": the service names the room.
    virtual bool createRoom(const std::string& name, const RoomOptions& options,
                            const std::string& lobby) = 0;
    virtual bool joinRoom(const std::string& name) = 0;
    virtual bool joinOrCreateRoom(const std::string& name, const RoomOptions& options,
                                  const std::string& lobby) = 0;
    // A random join that creates an unnamed room with `options` in the request's lobby when
    // nothing matches, in one step of the service: two searchers at the same moment meet.
    // Failures come as onJoinRandomFailed.
    virtual bool joinRandomOrCreateRoom(const JoinRandomRequest& request,
                                        const RoomOptions& options) = 0;
    // Back to the master: onLeftRoom, then onConnectedToMaster.
    virtual bool leaveRoom() = 0;

    // ---- the room ----
    virtual const NetRoom* currentRoom() const = 0;
    virtual std::vector<NetPlayer> players() const = 0;  // by player number
    virtual const NetPlayer* player(int number) const = 0;
    virtual const NetPlayer* localPlayer() const = 0;
    virtual const NetPlayer* masterClient() const = 0;
    bool isMasterClient() const {
        const NetPlayer* p = localPlayer();
        return p && p->isMasterClient;
    }
    virtual void setRoomProperties(const NetProperties& changed) = 0;
    virtual void setRoomOpen(bool open) = 0;
    virtual void setRoomVisible(bool visible) = 0;

    // ---- the local player ----
    virtual void setNickname(std::string nickname) = 0;
    virtual const std::string& nickname() const = 0;
    // Kept for the whole connection and published in every room entered.
    virtual void setLocalPlayerProperties(const NetProperties& changed) = 0;
    virtual const NetProperties& localPlayerProperties() const = 0;

    // ---- networked objects ----
    virtual void registerTemplate(const std::string& name, NetTemplate build) = 0;
    // Builds the template here at once and on every other device in the room; nullptr (and a
    // logged error) when not in a room or the template is unknown.
    virtual GameObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                                    int group = 0) = 0;

    // ---- sending ----
    virtual void sendOutgoingCommands() = 0;
    // The local result of the match that has just ended, for the service to settle the match with
    // the other phone's (or alone, when the opponent has been away past the absence countdown and
    // `forfeit` says the win is for that). kind: "random" or "friendly". If the match cannot count,
    // onServiceNotice brings code 32747, "This match will not count".
    virtual void reportMatchResult(int ownScore, int opponentScore, const std::string& kind,
                                   bool forfeit) = 0;

    virtual NetSubscription subscribe(INetworkCallbacks& callbacks) = 0;

    // ---- used by the frame loop and by NetworkView ----
    virtual void poll() = 0;
    virtual void flush() = 0;
    virtual void registerView(NetworkView& view) = 0;
    virtual void unregisterView(NetworkView& view) = 0;
    virtual void sendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                         const NetArgs& args) = 0;
    virtual void requestOwnership(NetworkView& view) = 0;
    // The player the object belongs to now (the master client for a scene object nobody took);
    // 0 when not in a room.
    virtual int ownerOf(const NetworkView& view) const = 0;
    virtual int localNumber() const = 0;
};

}  // namespace tiltaro
