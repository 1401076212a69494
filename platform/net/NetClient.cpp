/*
 * Takes one client from the lobby to a room and back, using a single transport that holds one
 * connection at a time. Public calls check phase_, queue encoded messages and move the phase on;
 * poll() later passes transport events to handle(), which checks the phase again before it touches
 * the room mirror or calls subscribers. A normal session runs connect, Hello, Welcome, a
 * matchmaking request, GoToRoom, a connect to the room's host, EnterRoom and Joined. Leaving a
 * room, or failing after the hand-over, leads back to the lobby address and a new Hello. Answers
 * come through callbacks, so a true return means just that a request was started.
 */
#include "platform/net/NetClient.h"

#include <algorithm>
#include <charconv>

#include "platform/engine/AppContext.h"
#include "platform/net/OutgoingChecks.h"
#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro {
namespace {

// Bundles are cut here so no packet grows past what the service accepts.
constexpr std::size_t kBundleCut = 8 * 1024;

// Merges the call operators of several lambdas into one object, so std::visit picks the lambda
// whose parameter matches the message. With no catch-all lambda in the list, a new message type
// without a handler fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Splits at the last colon so that a bracketed IPv6 host keeps its own: "[::1]:5055" gives host
// "::1" and port 5055. host and port are written after all checks have passed, so a refused
// address leaves them as they were.
bool splitAddress(const std::string& address, std::string& host, std::uint16_t& port) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned value = 0;
    const char* begin = address.data() + colon + 1;
    const char* end = address.data() + address.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars stops at the first character that is not a digit, so comparing ptr with end
    // refuses "80x", and an empty port sets ec. The range has to be checked before the cast below,
    // where 70000 would become 4464.
    if (ec != std::errc() || ptr != end || value == 0 || value > 65535) return false;
    host = address.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    port = static_cast<std::uint16_t>(value);
    return true;
}

// The caller casts a raw number from the wire to ReturnCode, so the default also takes codes this
// client does not know.
DisconnectCause causeOf(wire::ReturnCode code) {
    using wire::ReturnCode;
    switch (code) {
        case ReturnCode::UnknownApp: return DisconnectCause::InvalidAppId;
        case ReturnCode::InvalidVersion:
        case ReturnCode::ProtocolMismatch: return DisconnectCause::VersionRefused;
        case ReturnCode::ShuttingDown: return DisconnectCause::ServerShuttingDown;
        case ReturnCode::IdleTimeout: return DisconnectCause::IdleTimeout;
        case ReturnCode::ProtocolErrors: return DisconnectCause::ProtocolErrors;
        default: return DisconnectCause::ClosedByServer;
    }
}

wire::RoomOptions toWire(const RoomOptions& o) {
    wire::RoomOptions w;
    // Clamped before narrowing, since a plain cast would turn 300 into 44.
    w.maxPlayers = static_cast<std::uint8_t>(std::clamp(o.maxPlayers, 0, 255));
    w.open = o.isOpen;
    w.visible = o.isVisible;
    w.properties = o.customProperties;
    w.lobbyKeys = o.lobbyProperties;
    return w;
}

}  // namespace

NetClient::NetClient(AppContext& app, NetSettings settings,
                     std::unique_ptr<INetTransport> transport)
    : app_(app),
      settings_(std::move(settings)),
      transport_(std::move(transport)),
      subscribers_(std::make_shared<std::vector<INetworkCallbacks*>>()) {}

// Says goodbye without telling subscribers: nothing is emitted here, and callbacks still waiting
// in deferred_ are discarded. The queued LeaveRoom must be sent before the transport closes.
NetClient::~NetClient() {
    if (phase_ != Phase::Idle) {
        if (phase_ == Phase::InRoom) queue(wire::LeaveRoom{});
        sendBundles();
        transport_->close();
    }
}

// Folds the nine phases into the six states the game sees. Returning is the ambiguous one: it
// shows as Leaving after leaveRoom(), but as Joining after a failed entry, because the failure has
// not been reported yet.
NetState NetClient::state() const {
    switch (phase_) {
        case Phase::Idle: return NetState::Disconnected;
        case Phase::ConnectingLobby:
        case Phase::Introducing: return NetState::Connecting;
        case Phase::Lobby: return NetState::ConnectedToMaster;
        case Phase::Matchmaking:
        case Phase::ConnectingRoom:
        case Phase::Entering: return NetState::Joining;
        case Phase::InRoom: return NetState::InRoom;
        case Phase::Returning: return returnFromLeave_ ? NetState::Leaving : NetState::Joining;
    }
    return NetState::Disconnected;
}

NetSubscription NetClient::subscribe(INetworkCallbacks& callbacks) {
    // Emptied slots are removed only outside a dispatch. emit() walks the list by index, and
    // erasing under it would shift entries so that some subscribers were skipped.
    if (dispatching_ == 0) std::erase(*subscribers_, nullptr);
    subscribers_->push_back(&callbacks);
    return NetSubscription(subscribers_, &callbacks);
}

void NetClient::emit(const std::function<void(INetworkCallbacks&)>& f) {
    // Subscribers added during the dispatch wait for the next event; removed ones are skipped.
    auto list = subscribers_;
    const std::size_t n = list->size();
    // A depth count instead of a flag, so that a nested emit does not mark the outer dispatch as
    // finished.
    ++dispatching_;
    // Indexing survives a callback that subscribes and makes the vector reallocate, where an
    // iterator would not. n was read before the loop, so the appended entry lies beyond it.
    for (std::size_t i = 0; i < n; ++i)
        if (INetworkCallbacks* cb = (*list)[i]) f(*cb);
    --dispatching_;
}

// ---------------------------------------------------------------- connection

bool NetClient::connectUsingSettings() {
    if (phase_ != Phase::Idle) {
        app_.log().warning("Room service: connect ignored, the connection is " +
                           std::string(toString(state())));
        return false;
    }
    if (!splitAddress(settings_.address, lobbyHost_, lobbyPort_)) {
        app_.log().error("Room service address \"" + settings_.address + "\" is not host:port");
        return false;
    }
    if (gameVersion_.empty() || !net::validName(gameVersion_) || !net::validName(settings_.appId)) {
        app_.log().error(
            "Room service: connect needs a game version and an application id of at most 64 bytes");
        return false;
    }
    // lost() prefers a stored refusal to the actual loss, so one left from an earlier connection
    // would give the wrong cause for this one.
    refusal_.reset();
    lastServiceMessage_.clear();
    phase_ = Phase::ConnectingLobby;
    connectTo(lobbyHost_, lobbyPort_);
    return true;
}

void NetClient::disconnect() {
    if (phase_ == Phase::Idle) return;
    if (phase_ == Phase::InRoom) queue(wire::LeaveRoom{});
    // LeaveRoom is still in the bundle at this point and has to go out while the connection is
    // open.
    sendBundles();
    closeTransport();
    clearRoom();
    phase_ = Phase::Idle;
    // Delivered at the start of the next poll(), so the caller is not re-entered from inside its
    // own disconnect(). If it connects again before that, the callback arrives while state() is
    // already Connecting.
    deferred_.push_back([this] {
        emit([](INetworkCallbacks& c) { c.onDisconnected(DisconnectCause::DisconnectByClient); });
    });
}

void NetClient::poll() {
    // Moved out before running, because a callback may call disconnect() and append to deferred_.
    // Such an entry waits for the next poll() and does not disturb this loop.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& d : deferred) d();
    events_.clear();
    transport_->poll(events_);
    // Once a handler switches connections, the rest of the batch belongs to the old one.
    const std::uint64_t connection = connection_;
    for (auto& e : events_) {
        if (connection_ != connection) break;
        handle(e);
    }
}

// Raises the count before connecting, which makes poll() and handle() discard whatever is left
// from the previous connection. No close() comes first on a hand-over or a return, so the
// transport's connect() has to replace the live connection itself.
void NetClient::connectTo(const std::string& host, std::uint16_t port) {
    ++connection_;
    transport_->connect(host, port);
}

void NetClient::closeTransport() {
    ++connection_;
    transport_->close();
}

// An empty or malformed proof gives nullopt, and EnterRoom is then sent without one. A bad proof
// therefore does not stop the player from entering.
std::optional<wire::AccountProof> NetClient::accountProof() {
    if (accountProof_.empty()) return std::nullopt;
    wire::AccountProof proof{accountProof_};
    if (!wire::isValidAccountProof(proof)) {
        app_.log().error("Room service: the account proof is malformed; entering as a guest");
        return std::nullopt;
    }
    return proof;
}

// Stream updates are written first so that they leave with this frame's bundles and not a frame
// later.
void NetClient::flush() {
    writeStreams();
    sendBundles();
}

// Unlike flush(), this writes no new stream updates; it sends what has been queued so far.
void NetClient::sendOutgoingCommands() { sendBundles(); }

void NetClient::reportMatchResult(int ownScore, int opponentScore, const std::string& kind,
                                  bool forfeit) {
    // A result reported outside a room is dropped, not kept for a later one, and the caller learns
    // of it only through the log.
    if (phase_ != Phase::InRoom) return app_.log().warning("Match result not sent: not in a room");
    if (!net::validName(kind) || ownScore < 0 || opponentScore < 0)
        return app_.log().error("Match result not sent: invalid kind or score");
    queue(wire::MatchResult{ownScore, opponentScore, kind, forfeit});
    // Sent at once, without waiting for the frame's flush().
    sendBundles();
}

void NetClient::queue(const wire::ClientMessage& m, wire::Channel channel) {
    auto& bundle = channel == wire::Channel::Reliable ? reliableOut_ : streamsOut_;
    // The size is tested before the new message is added, so a bundle can pass the cut by one
    // message. At 8000 bytes a 3000-byte message is still appended, making 11000, and the next
    // queue() call sends that bundle before starting afresh.
    if (bundle.size() > kBundleCut) {
        transport_->send(channel, bundle);
        bundle.clear();
    }
    std::size_t start = wire::beginMessage(bundle);
    wire::encode(m, bundle);
    if (!wire::endMessage(bundle, start))
        app_.log().error("Room service: a message over 64 KiB was not sent");
}

void NetClient::sendBundles() {
    if (!reliableOut_.empty()) transport_->send(wire::Channel::Reliable, reliableOut_);
    if (!streamsOut_.empty()) transport_->send(wire::Channel::Streams, streamsOut_);
    reliableOut_.clear();
    streamsOut_.clear();
    // Runs even when both bundles are empty, since queue() may have handed a full bundle to the
    // transport earlier without flushing it.
    transport_->flush();
}

void NetClient::handle(const TransportEvent& e) {
    switch (e.kind) {
        case TransportEvent::Kind::Connected:
            // Both ways into the lobby send the same Hello. Returning keeps its phase, so that
            // Welcome can tell a first connection from the end of a leave or of a failed entry.
            if (phase_ == Phase::ConnectingLobby || phase_ == Phase::Returning) {
                if (phase_ == Phase::ConnectingLobby) phase_ = Phase::Introducing;
                queue(wire::Hello{wire::kProtocolVersion, settings_.appId, gameVersion_});
                sendBundles();
            } else if (phase_ == Phase::ConnectingRoom) {
                // The room's host gets no Hello. The ticket from GoToRoom introduces the player,
                // along with nickname, properties and account proof as they stand now.
                phase_ = Phase::Entering;
                queue(wire::EnterRoom{ticket_, nickname_, localProperties_, accountProof()});
                sendBundles();
            }
            return;
        case TransportEvent::Kind::Lost: lost(e.loss); return;
        case TransportEvent::Kind::Received: break;
    }
    const std::uint64_t connection = connection_;
    bool framed = wire::forEachMessage(e.data, [&](std::span<const std::uint8_t> bytes) {
        // One packet can carry several messages, and a callback may leave or disconnect during the
        // first. The rest then belong to a connection that has been given up, and applying them
        // would alter the wrong state.
        if (phase_ == Phase::Idle || connection_ != connection) return;
        auto decoded = wire::decodeServerMessage(bytes);
        if (!decoded) {
            app_.log().error("Room service: malformed message dropped (" + decoded.error + ")");
            // Ends the lambda for this message only; later messages in the packet are still
            // decoded.
            return;
        }
        handle(std::move(*decoded.value));
    });
    if (!framed) app_.log().error("Room service: packet with broken framing dropped");
}

void NetClient::lost(TransportEvent::Loss loss) {
    if (phase_ == Phase::Idle) return;
    DisconnectCause cause = DisconnectCause::ClosedByServer;
    // A refusal arrives as a message before the connection drops, and it tells more than the
    // transport's loss reason, so it wins.
    if (refusal_) {
        cause = *refusal_;
    } else if (loss == TransportEvent::Loss::CannotConnect) {
        cause = DisconnectCause::CannotConnect;
    } else if (loss == TransportEvent::Loss::Timeout) {
        cause = DisconnectCause::Timeout;
    } else if (loss == TransportEvent::Loss::Untrusted) {
        cause = DisconnectCause::ServiceNotTrusted;
        app_.log().error("Room service at " + settings_.address +
                         " did not prove the service key in the settings; not connected");
    }
    // The room is cleared and the phase set to Idle before subscribers hear of it, so a callback
    // may call connectUsingSettings() straight away.
    clearRoom();
    phase_ = Phase::Idle;
    emit([cause](INetworkCallbacks& c) { c.onDisconnected(cause); });
}

// A null failure means the player chose to leave. Otherwise the failure is copied, as the caller's
// object is gone by the time the lobby's Welcome lets it be reported.
void NetClient::toLobby(const Failure* failure) {
    returnFromLeave_ = failure == nullptr;
    if (failure)
        returnFailure_ = *failure;
    else
        returnFailure_.reset();
    phase_ = Phase::Returning;
    connectTo(lobbyHost_, lobbyPort_);
}

// The operation selects the callback. JoinRandomOrCreate reports as a failed random join, while
// Join and JoinOrCreate both fall to the default.
void NetClient::reportFailure(const Failure& f) {
    emit([&f](INetworkCallbacks& c) {
        switch (f.op) {
            case wire::RoomOp::JoinRandom:
            case wire::RoomOp::JoinRandomOrCreate: c.onJoinRandomFailed(f.code, f.message); break;
            case wire::RoomOp::Create: c.onCreateRoomFailed(f.code, f.message); break;
            default: c.onJoinRoomFailed(f.code, f.message); break;
        }
    });
}

void NetClient::handle(wire::ServerMessage&& message) {
    auto unexpected = [&](const char* what) {
        app_.log().warning(std::string("Room service: unexpected ") + what + " while " +
                           toString(state()) + ", dropped");
    };
    const bool inRoom = phase_ == Phase::InRoom;
    std::visit(Overloaded{
                   [&](wire::Welcome&) {
                       if (phase_ == Phase::Introducing) {
                           // The phase changes before the callbacks run, so a subscriber can start
                           // matchmaking from inside onConnectedToMaster. The same order is kept
                           // below for failures.
                           phase_ = Phase::Lobby;
                           emit([](INetworkCallbacks& c) { c.onConnectedToMaster(); });
                       } else if (phase_ == Phase::Returning) {
                           phase_ = Phase::Lobby;
                           if (returnFromLeave_) {
                               emit([](INetworkCallbacks& c) { c.onLeftRoom(); });
                               emit([](INetworkCallbacks& c) { c.onConnectedToMaster(); });
                           } else if (returnFailure_) {
                               // Taken out of the member first, so the failure is reported once
                               // and the callbacks work on a copy that later operations cannot
                               // overwrite.
                               Failure f = std::move(*returnFailure_);
                               returnFailure_.reset();
                               reportFailure(f);
                           }
                       } else {
                           unexpected("welcome");
                       }
                   },
                   [&](wire::Refused& m) {
                       // Just records the refusal. The phase and the room stay as they are until
                       // the transport reports the loss and lost() turns this into the cause.
                       lastServiceMessage_ = m.message;
                       refusal_ = causeOf(static_cast<wire::ReturnCode>(m.code));
                       app_.log().warning("Room service refused the connection: " + m.message);
                   },
                   [&](wire::GoToRoom& m) {
                       if (phase_ != Phase::Matchmaking) return unexpected("room hand-over");
                       phase_ = Phase::ConnectingRoom;
                       pendingOp_ = m.op;
                       // Kept until the new connection is up, when the Connected event puts it
                       // into EnterRoom.
                       ticket_ = m.ticket;
                       connectTo(m.host, m.port);
                   },
                   [&](wire::OpFailed& m) {
                       Failure f{m.op, m.code, m.message};
                       lastServiceMessage_ = m.message;
                       // While matchmaking, the lobby connection is still open and the failure can
                       // be reported at once. After the hand-over the client has to reconnect to
                       // the lobby first, so that it can issue requests again when the callback
                       // runs.
                       if (phase_ == Phase::Matchmaking) {
                           phase_ = Phase::Lobby;
                           reportFailure(f);
                       } else if (phase_ == Phase::ConnectingRoom || phase_ == Phase::Entering) {
                           toLobby(&f);
                       } else {
                           unexpected("failure");
                       }
                   },
                   [&](wire::Joined& m) {
                       if (phase_ != Phase::Entering) return unexpected("room entry");
                       joined(std::move(m));
                   },
                   [&](wire::PlayerEntered& m) {
                       if (!inRoom) return unexpected("player entry");
                       NetPlayer p = makePlayer(m.player);
                       // Assigning by number means a repeated entry replaces the player, and
                       // taking the count from the map keeps it right in that case too.
                       players_[p.number] = p;
                       room_->playerCount = static_cast<int>(players_.size());
                       emit([&p](INetworkCallbacks& c) { c.onPlayerEnteredRoom(p); });
                   },
                   [&](wire::PlayerLeft& m) {
                       if (!inRoom) return unexpected("player exit");
                       auto it = players_.find(static_cast<int>(m.number));
                       if (it == players_.end()) return;
                       // Copied before the erase, because subscribers still receive the player who
                       // left.
                       NetPlayer p = it->second;
                       players_.erase(it);
                       room_->playerCount = static_cast<int>(players_.size());
                       emit([&p](INetworkCallbacks& c) { c.onPlayerLeftRoom(p); });
                   },
                   [&](wire::MasterSwitched& m) {
                       if (!inRoom) return unexpected("master switch");
                       onMasterSwitched(static_cast<int>(m.number));
                   },
                   [&](wire::RpcEvent& m) {
                       if (!inRoom) return unexpected("call");
                       onCall(std::move(m));
                   },
                   [&](wire::Instantiated& m) {
                       if (!inRoom) return unexpected("instantiation");
                       onInstantiated(std::move(m));
                   },
                   [&](wire::ObjectDestroyed& m) {
                       if (!inRoom) return unexpected("object removal");
                       onDestroyed(m.viewId);
                   },
                   [&](wire::OwnerChanged& m) {
                       if (!inRoom) return unexpected("owner change");
                       onOwnerChanged(m.viewId, static_cast<int>(m.owner));
                   },
                   [&](wire::RoomChanged& m) {
                       if (!inRoom) return unexpected("room change");
                       onRoomChanged(std::move(m));
                   },
                   [&](wire::PlayerChanged& m) {
                       if (!inRoom) return unexpected("player change");
                       onPlayerChanged(std::move(m));
                   },
                   [&](wire::StreamEvent& m) {
                       if (!inRoom)
                           return;  // streams overtake the reliable channel; late ones are normal
                       onStream(std::move(m));
                   },
                   [&](wire::PlayerConnection& m) {
                       if (!inRoom) return unexpected("connection report");
                       const NetPlayer* p = player(static_cast<int>(m.number));
                       if (!p) return;
                       // A callback may leave the room and so empty players_, which would leave p
                       // dangling for the next subscriber.
                       const NetPlayer copy = *p;
                       emit([&](INetworkCallbacks& c) {
                           c.onPlayerConnectionChanged(copy, m.interrupted, m.message);
                       });
                   },
                   [&](wire::Notice& m) {
                       // Accepted in any phase, since a notice does not depend on the lobby or a
                       // room.
                       lastServiceMessage_ = m.message;
                       app_.log().warning("Room service: " + m.message);
                       emit([&m](INetworkCallbacks& c) { c.onServiceNotice(m.code, m.message); });
                   },
               },
               message);
}

// ---------------------------------------------------------------- lobby

bool NetClient::startOp(const char* what, wire::ClientMessage&& m, wire::RoomOp op) {
    // Shared gate of the five matchmaking calls. Moving to Matchmaking at once makes a second
    // request fail here until the first is answered. The message is only queued and leaves with
    // the next flush() or sendOutgoingCommands().
    if (phase_ != Phase::Lobby) {
        app_.log().error(std::string("Room service: ") + what +
                         " needs a connection to the master, the connection is " +
                         toString(state()));
        return false;
    }
    queue(m);
    pendingOp_ = op;
    phase_ = Phase::Matchmaking;
    return true;
}

bool NetClient::joinRandomRoom(const JoinRandomRequest& r) {
    // Bad arguments are refused before the phase changes, so the caller may correct them and try
    // again; no failure callback follows. The range check also protects the cast below, where 256
    // would become 0.
    if (!net::validName(r.lobby, true) || !net::validText(r.filter) || r.expectedMaxPlayers < 0 ||
        r.expectedMaxPlayers > 255) {
        app_.log().error(
            "Room service: random join with an invalid lobby, filter or player count not sent");
        return false;
    }
    return startOp(
        "joinRandomRoom",
        wire::JoinRandom{r.lobby, r.filter, static_cast<std::uint8_t>(r.expectedMaxPlayers)},
        wire::RoomOp::JoinRandom);
}

bool NetClient::createRoom(const std::string& name, const RoomOptions& options,
                           const std::string& lobby) {
    if (!net::validName(name, true) || !net::validName(lobby, true) ||
        !net::validOptions(options)) {
        app_.log().error(
            "Room service: room creation with an invalid name, lobby or options not sent");
        return false;
    }
    return startOp("createRoom", wire::CreateRoom{name, lobby, toWire(options)},
                   wire::RoomOp::Create);
}

bool NetClient::joinRoom(const std::string& name) {
    if (!net::validName(name)) {
        app_.log().error("Room service: join with an invalid room name not sent");
        return false;
    }
    return startOp("joinRoom", wire::JoinRoom{name}, wire::RoomOp::Join);
}

bool NetClient::joinOrCreateRoom(const std::string& name, const RoomOptions& options,
                                 const std::string& lobby) {
    if (!net::validName(name) || !net::validName(lobby, true) || !net::validOptions(options)) {
        app_.log().error(
            "Room service: join-or-create with an invalid name, lobby or options not sent");
        return false;
    }
    // A failure of this operation arrives through onJoinRoomFailed, even if it was the creation
    // that failed.
    return startOp("joinOrCreateRoom", wire::JoinOrCreate{name, lobby, toWire(options)},
                   wire::RoomOp::JoinOrCreate);
}

bool NetClient::joinRandomOrCreateRoom(const JoinRandomRequest& r, const RoomOptions& options) {
    if (!net::validName(r.lobby, true) || !net::validText(r.filter) || r.expectedMaxPlayers < 0 ||
        r.expectedMaxPlayers > 255 || !net::validOptions(options)) {
        app_.log().error(
            "Room service: random join-or-create with an invalid lobby, filter, player count or "
            "options not sent");
        return false;
    }
    return startOp(
        "joinRandomOrCreateRoom",
        wire::JoinRandomOrCreate{r.lobby, r.filter, static_cast<std::uint8_t>(r.expectedMaxPlayers),
                                 toWire(options)},
        wire::RoomOp::JoinRandomOrCreate);
}

bool NetClient::leaveRoom() {
    if (phase_ != Phase::InRoom) {
        app_.log().warning("Room service: leaveRoom while not in a room");
        return false;
    }
    queue(wire::LeaveRoom{});
    // Has to come before toLobby(): a LeaveRoom still in the bundle would otherwise go out on the
    // new lobby connection. onLeftRoom follows once the lobby has sent its Welcome.
    sendBundles();
    clearRoom();
    toLobby(nullptr);
    return true;
}

}  // namespace tiltaro
