// The networking interface over a transport: the client half of the room service protocol.
// It keeps the connection's phase (lobby, hand-over, room), a mirror of the room (players,
// master client, owners, networked objects), queues what game code sends into one bundle per
// channel and frame, and dispatches what arrives between frames. Received messages that do not
// decode, or do not fit the phase, are logged and dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/NetTransport.h"
#include "platform/net/Network.h"
#include "protocol/wire/Messages.h"

namespace tiltaro {

class AppContext;

// Expects poll() before the game's frame code and flush() after it. Received data is handled in
// poll(), so the mirror does not change from the network while game code runs. Views and
// subscribers are held as raw pointers, so they have to be unregistered or unsubscribed before
// they are destroyed.
class NetClient final : public INetwork {
public:
    // Takes over the transport but keeps only a reference to app, which must outlive the client
    // because even late errors are logged through it.
    NetClient(AppContext& app, NetSettings settings, std::unique_ptr<INetTransport> transport);
    ~NetClient() override;

    // Only stored here. The value is sent in Hello, on the first connection and again on each
    // return to the lobby.
    void setGameVersion(std::string version) override { gameVersion_ = std::move(version); }
    // Not checked here; accountProof() validates it when a room is entered.
    void setAccountProof(std::string proof) override { accountProof_ = std::move(proof); }
    const std::string& gameVersion() const override { return gameVersion_; }
    bool connectUsingSettings() override;
    void disconnect() override;
    NetState state() const override;
    const std::string& lastServiceMessage() const override { return lastServiceMessage_; }

    bool joinRandomRoom(const JoinRandomRequest& request) override;
    bool createRoom(const std::string& name, const RoomOptions& options,
                    const std::string& lobby) override;
    bool joinRoom(const std::string& name) override;
    bool joinOrCreateRoom(const std::string& name, const RoomOptions& options,
                          const std::string& lobby) override;
    bool joinRandomOrCreateRoom(const JoinRandomRequest& request,
                                const RoomOptions& options) override;
    bool leaveRoom() override;

    // Points into room_, so the result must not be kept after the room is left or the connection
    // is lost.
    const NetRoom* currentRoom() const override { return room_ ? &*room_ : nullptr; }
    std::vector<NetPlayer> players() const override;
    const NetPlayer* player(int number) const override;
    const NetPlayer* localPlayer() const override { return player(local_); }
    const NetPlayer* masterClient() const override { return player(master_); }
    void setRoomProperties(const NetProperties& changed) override;
    void setRoomOpen(bool open) override;
    void setRoomVisible(bool visible) override;

    void setNickname(std::string nickname) override;
    const std::string& nickname() const override { return nickname_; }
    void setLocalPlayerProperties(const NetProperties& changed) override;
    const NetProperties& localPlayerProperties() const override { return localProperties_; }

    void registerTemplate(const std::string& name, NetTemplate build) override;
    GameObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                            int group) override;

    void sendOutgoingCommands() override;
    void reportMatchResult(int ownScore, int opponentScore, const std::string& kind,
                           bool forfeit) override;
    NetSubscription subscribe(INetworkCallbacks& callbacks) override;

    void poll() override;
    void flush() override;
    void registerView(NetworkView& view) override;
    void unregisterView(NetworkView& view) override;
    void sendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                 const NetArgs& args) override;
    void requestOwnership(NetworkView& view) override;
    int ownerOf(const NetworkView& view) const override;
    // Gives 0 outside a room whatever local_ still holds, so callers need not check for a room
    // first.
    int localNumber() const override { return room_ ? local_ : 0; }

private:
    // Listed in the order of a normal session. The two Connecting phases wait for the transport,
    // Introducing for Welcome, Matchmaking for GoToRoom or a failure, and Entering for Joined.
    // Returning spans both the reconnect and the wait for Welcome.
    enum class Phase {
        Idle,
        ConnectingLobby,
        Introducing,
        Lobby,
        Matchmaking,
        ConnectingRoom,
        Entering,
        InRoom,
        Returning
    };
    // Holds what a failure callback needs, so that the report can wait until the client is back in
    // the lobby.
    struct Failure {
        wire::RoomOp op = wire::RoomOp::Join;
        int code = 0;
        std::string message;
    };
    // Neither member keeps the object alive: one is a raw pointer, the other a weak one whose
    // expiry can be tested.
    struct Spawned {
        GameObject* object = nullptr;
        std::weak_ptr<void> life;
    };

    // connection (NetClient.cpp)
    void handle(const TransportEvent& e);
    void handle(wire::ServerMessage&& m);
    void lost(TransportEvent::Loss loss);
    void connectTo(const std::string& host, std::uint16_t port);
    void closeTransport();
    void toLobby(const Failure* failure);
    void reportFailure(const Failure& f);
    bool startOp(const char* what, wire::ClientMessage&& m, wire::RoomOp op);
    // Returns nothing for a guest, whether no proof was set or the one set is malformed.
    std::optional<wire::AccountProof> accountProof();
    void queue(const wire::ClientMessage& m, wire::Channel channel = wire::Channel::Reliable);
    void sendBundles();
    void emit(const std::function<void(INetworkCallbacks&)>& f);

    // the room (NetClientRoom.cpp)
    void joined(wire::Joined&& m);
    void clearRoom();
    NetPlayer makePlayer(const wire::PlayerInfo& p) const;
    void markMaster();
    void onCall(wire::RpcEvent&& m);
    void onInstantiated(wire::Instantiated&& m);
    void onDestroyed(std::uint32_t viewId);
    void onOwnerChanged(std::uint32_t viewId, int owner);
    void onMasterSwitched(int number);
    void onRoomChanged(wire::RoomChanged&& m);
    void onPlayerChanged(wire::PlayerChanged&& m);
    void onStream(wire::StreamEvent&& m);
    void writeStreams();
    GameObject* build(const NetInstantiation& info);
    void deliver(NetworkView& view, const std::string& method, const NetArgs& args, int sender);

    AppContext& app_;
    NetSettings settings_;
    std::unique_ptr<INetTransport> transport_;
    // Split from the settings' address on connect and kept, because the transport is pointed at
    // the room's host in between and toLobby() needs the way back.
    std::string lobbyHost_;
    std::uint16_t lobbyPort_ = 0;
    std::string gameVersion_;
    std::string accountProof_;
    std::string nickname_;
    // Belongs to the player and not to a room: it is sent along with every EnterRoom.
    NetProperties localProperties_;

    Phase phase_ = Phase::Idle;
    wire::RoomOp pendingOp_ = wire::RoomOp::Join;
    wire::Ticket ticket_{};
    // This and returnFailure_ are set together by toLobby() and have meaning during Returning.
    // They decide whether Welcome leads to onLeftRoom or to a failure callback.
    bool returnFromLeave_ = false;
    std::optional<Failure> returnFailure_;
    // Set by a Refused message, read by lost() and cleared by the next connectUsingSettings().
    std::optional<DisconnectCause> refusal_;
    std::string lastServiceMessage_;

    std::optional<NetRoom> room_;
    // Keyed by player number. A map entry stays in place while others come and go, so a pointer to
    // a player holds until that player's own entry is erased.
    std::map<int, NetPlayer> players_;
    int local_ = 0;
    int master_ = 0;
    int streamRate_ = 10;
    double nextStreamAt_ = 0;
    std::unordered_map<std::uint32_t, int>
        owners_;  // objects whose owner is known; 0: the master client
    std::unordered_map<std::uint32_t, NetworkView*> views_;
    std::unordered_map<std::uint32_t, Spawned> spawned_;
    std::map<std::string, NetTemplate> templates_;
    std::unordered_map<std::uint32_t, std::uint32_t> streamSent_;
    std::unordered_map<std::uint32_t, std::pair<int, std::uint32_t>>
        streamSeen_;  // view: sender, sequence

    // Bundles being filled, one per channel. They are not tied to a connection, so whatever must
    // reach the current one has to be sent before switching.
    std::vector<std::uint8_t> reliableOut_, streamsOut_;
    // A member so that its memory is reused from one poll() to the next.
    std::vector<TransportEvent> events_;
    std::vector<std::function<void()>> deferred_;
    // Shared with the NetSubscription objects handed out. A null entry marks a removed subscriber
    // and stays until a later subscribe() outside a dispatch drops it.
    std::shared_ptr<std::vector<INetworkCallbacks*>> subscribers_;
    int dispatching_ = 0;
    std::uint64_t connection_ = 0;  // counts the transport's connects and closes
};

}  // namespace tiltaro
