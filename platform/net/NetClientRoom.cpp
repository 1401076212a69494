/*
 * Keeps the client's mirror of the room and carries traffic between it and the networked objects:
 * calls, instantiation, ownership, properties and streams. joined fills the mirror and clearRoom
 * empties it; in between, incoming messages update it and then inform views and subscribers. Views
 * are found by network id through views_, while owners_ and master_ together decide who owns each
 * one. Most changes asked for locally are only queued, and the mirror follows when the service's
 * message arrives. Calls to all players and local instantiation are the exceptions, taking effect
 * here at once.
 */
#include <algorithm>

#include "platform/engine/AppContext.h"
#include "platform/net/NetClient.h"
#include "platform/net/NetworkView.h"
#include "platform/net/OutgoingChecks.h"

namespace tiltaro {
namespace {

// The inner call is qualified because this overload would otherwise hide the one that converts a
// single value.
std::vector<wire::Value> toWire(const NetArgs& args) {
    std::vector<wire::Value> out;
    out.reserve(args.size());
    for (const auto& a : args) out.push_back(tiltaro::toWire(a));
    return out;
}

NetArgs fromWire(const std::vector<wire::Value>& values) {
    NetArgs out;
    out.reserve(values.size());
    for (const auto& v : values) out.push_back(tiltaro::fromWire(v));
    return out;
}

}  // namespace

// Compares against local_ and master_, so both must be current before this is called.
NetPlayer NetClient::makePlayer(const wire::PlayerInfo& p) const {
    NetPlayer n;
    n.number = static_cast<int>(p.number);
    n.nickname = p.nickname;
    n.properties = p.properties;
    n.isLocal = n.number == local_;
    n.isMasterClient = n.number == master_;
    return n;
}

void NetClient::markMaster() {
    for (auto& [number, p] : players_) p.isMasterClient = number == master_;
}

std::vector<NetPlayer> NetClient::players() const {
    std::vector<NetPlayer> out;
    for (const auto& [_, p] : players_) out.push_back(p);
    return out;
}

const NetPlayer* NetClient::player(int number) const {
    auto it = players_.find(number);
    return it == players_.end() ? nullptr : &it->second;
}

// Builds the whole mirror before any callback runs, so that handlers can query the room, the
// players and the master client right away.
void NetClient::joined(wire::Joined&& m) {
    NetRoom r;
    r.name = m.room.name;
    r.lobby = m.room.lobby;
    r.maxPlayers = m.room.options.maxPlayers;
    r.isOpen = m.room.options.open;
    r.isVisible = m.room.options.visible;
    r.customProperties = std::move(m.room.options.properties);
    r.lobbyProperties = std::move(m.room.options.lobbyKeys);
    // Set before the loop below, because makePlayer derives isLocal and isMasterClient from these
    // two numbers.
    local_ = static_cast<int>(m.localNumber);
    master_ = static_cast<int>(m.masterNumber);
    players_.clear();
    for (const auto& p : m.players) players_[static_cast<int>(p.number)] = makePlayer(p);
    r.playerCount = static_cast<int>(players_.size());
    room_ = std::move(r);
    streamRate_ = m.streamRate;
    // Makes the first stream update due immediately.
    nextStreamAt_ = app_.time().unscaledTime;
    phase_ = Phase::InRoom;
    // The player who created the room hears onCreatedRoom first and then onJoinedRoom as well.
    if (m.created) emit([](INetworkCallbacks& c) { c.onCreatedRoom(); });
    emit([](INetworkCallbacks& c) { c.onJoinedRoom(); });
}

// Removes what the room brought with it. Spawned objects are destroyed and their ids freed, while
// scene views stay registered and can serve the next room.
void NetClient::clearRoom() {
    for (auto& [id, s] : spawned_) {
        views_.erase(id);
        // The token tells whether the object still exists; game code may have destroyed it
        // already.
        if (!s.life.expired()) app_.destroy(*s.object);
    }
    spawned_.clear();
    room_.reset();
    players_.clear();
    owners_.clear();
    streamSeen_.clear();
    local_ = master_ = 0;
}

int NetClient::ownerOf(const NetworkView& view) const {
    if (!room_) return 0;
    const std::uint32_t id = view.viewId();
    // A recorded 0 means the view follows the master client: with master_ at 3, an entry of 0
    // gives 3 and an entry of 2 gives 2. Without an entry, a scene view belongs to the master
    // client and any other view to nobody.
    if (auto it = owners_.find(id); it != owners_.end()) return it->second ? it->second : master_;
    return wire::isSceneViewId(id) ? master_ : 0;
}

void NetClient::registerView(NetworkView& view) {
    const std::uint32_t id = view.viewId();
    // 0 means the view has no network id yet.
    if (id == 0) return;
    auto [it, added] = views_.emplace(id, &view);
    // The first view to claim an id keeps it. Registering the same view twice is harmless and not
    // logged.
    if (!added && it->second != &view)
        app_.log().error("Two objects claim network id " + std::to_string(id) + "; \"" +
                         view.gameObject().name() + "\" is ignored");
}

void NetClient::unregisterView(NetworkView& view) {
    auto it = views_.find(view.viewId());
    // Checked by identity, so a view that lost the claim to an id cannot remove the one that holds
    // it.
    if (it != views_.end() && it->second == &view) views_.erase(it);
}

// ---------------------------------------------------------------- calls

void NetClient::deliver(NetworkView& view, const std::string& method, const NetArgs& args,
                        int sender) {
    // The player pointer is null when the sender is not, or no longer, in the room.
    RpcInfo info{sender, player(sender)};
    if (!view.deliverRpc(method, args, info))
        app_.log().error("Call " + method + " dropped: no component of \"" +
                         view.gameObject().name() + "\" handles it");
}

// Checks everything before queueing, so a refused call neither reaches the service nor runs
// locally.
void NetClient::sendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                        const NetArgs& args) {
    if (phase_ != Phase::InRoom) {
        app_.log().warning("Call " + method + " not sent: not in a room");
        return;
    }
    auto it = views_.find(view.viewId());
    // Having an id is not enough: the view must be the one registered under it, or receivers would
    // run the call on a different object.
    if (view.viewId() == 0 || it == views_.end() || it->second != &view) {
        app_.log().error("Call " + method + " not sent: \"" + view.gameObject().name() +
                         "\" has no network id");
        return;
    }
    if (!net::validName(method)) {
        app_.log().error("Call not sent: method names are 1 to 64 bytes of UTF-8");
        return;
    }
    if (auto why = net::checkValues(args); !why.empty()) {
        app_.log().error("Call " + method + " not sent: " + why);
        return;
    }
    queue(wire::Rpc{target, view.viewId(), method, toWire(args)});
    // For these targets the local copy runs at once, without a round trip. It comes after the
    // queueing, so calls made by the handler follow this one in the bundle.
    if (target == RpcTarget::All || target == RpcTarget::AllBuffered)
        deliver(view, method, args, local_);
}

void NetClient::onCall(wire::RpcEvent&& m) {
    auto it = views_.find(m.viewId);
    if (it == views_.end()) {
        app_.log().warning("Call " + m.method + " for unknown object " + std::to_string(m.viewId) +
                           " dropped");
        return;
    }
    deliver(*it->second, m.method, fromWire(m.args), static_cast<int>(m.sender));
}

// ---------------------------------------------------------------- objects

void NetClient::registerTemplate(const std::string& name, NetTemplate build) {
    templates_[name] = std::move(build);
}

// Common to local and remote instantiation. Both callers record the owner beforehand, so ownerOf
// already has an answer while the template runs. Returns null, with the reason logged, when
// nothing usable was built.
GameObject* NetClient::build(const NetInstantiation& info) {
    auto t = templates_.find(info.templateName);
    if (t == templates_.end()) {
        app_.log().error("Instantiation of unknown template \"" + info.templateName + "\" dropped");
        return nullptr;
    }
    // Checked before the template runs, so an id conflict creates no object.
    if (views_.count(info.viewId)) {
        app_.log().error("Instantiation with a network id in use (" + std::to_string(info.viewId) +
                         ") dropped");
        return nullptr;
    }
    GameObject* object = t->second(info);
    if (!object) {
        app_.log().error("Template \"" + info.templateName + "\" built nothing");
        return nullptr;
    }
    // Without a view the object could not be addressed over the network, so it is taken away
    // again.
    auto* view = object->getComponentInChildren<NetworkView>();
    if (!view) {
        app_.log().error("Template \"" + info.templateName +
                         "\" has no NetworkView; object removed");
        app_.destroy(*object);
        return nullptr;
    }
    view->assignInstantiation(info);
    // The life token is stored with the pointer so that later clean-up can tell whether the object
    // is still there.
    spawned_[info.viewId] = {object, object->lifeToken()};
    return object;
}

// Builds the object locally first and announces it only if that worked, so the caller has it at
// once and the others never hear of a failed one.
GameObject* NetClient::instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                                   int group) {
    if (phase_ != Phase::InRoom) {
        app_.log().error("Instantiation of \"" + templateName + "\" needs a room");
        return nullptr;
    }
    if (!net::validName(templateName) || group < 0 || group > 255 ||
        !net::checkValues({NetValue(position), NetValue(rotation)}).empty()) {
        app_.log().error("Instantiation of \"" + templateName +
                         "\" with an invalid name, group or placement");
        return nullptr;
    }
    std::uint32_t id = 0;
    for (std::uint32_t k = 1; k < wire::kViewIdsPerPlayer; ++k) {
        // Each player has a separate block of ids, so clients can choose one without asking the
        // service. If a block held 1000, player 2 would try 2001 to 2999 and take the lowest free
        // one.
        std::uint32_t candidate = static_cast<std::uint32_t>(local_) * wire::kViewIdsPerPlayer + k;
        // An id in spawned_ counts as taken even if its view has unregistered, until onDestroyed
        // or clearRoom drops it.
        if (!spawned_.count(candidate) && !views_.count(candidate)) {
            id = candidate;
            break;
        }
    }
    if (id == 0) {
        app_.log().error("Instantiation of \"" + templateName + "\": no free network id");
        return nullptr;
    }
    NetInstantiation info{templateName, position, rotation, group, id, local_};
    owners_[id] = local_;
    GameObject* object = build(info);
    if (!object) {
        owners_.erase(id);
        return nullptr;
    }
    queue(wire::Instantiate{id,
                            templateName,
                            {position.x, position.y, position.z},
                            {rotation.x, rotation.y, rotation.z, rotation.w},
                            static_cast<std::uint8_t>(group)});
    return object;
}

void NetClient::onInstantiated(wire::Instantiated&& m) {
    const auto& o = m.object;
    NetInstantiation info{o.templateName,
                          {o.position.x, o.position.y, o.position.z},
                          {o.rotation.x, o.rotation.y, o.rotation.z, o.rotation.w},
                          o.group,
                          o.viewId,
                          static_cast<int>(m.owner)};
    // Recorded before building, as in instantiate.
    owners_[o.viewId] = static_cast<int>(m.owner);
    if (!build(info)) owners_.erase(o.viewId);
}

void NetClient::onDestroyed(std::uint32_t viewId) {
    auto it = spawned_.find(viewId);
    if (it != spawned_.end()) {
        // Skipped if the object is already gone locally; the bookkeeping below is still cleared.
        if (!it->second.life.expired()) app_.destroy(*it->second.object);
        spawned_.erase(it);
    }
    views_.erase(viewId);
    owners_.erase(viewId);
    // Forgetting the last sequence lets a later object with the same id start from a low number
    // again.
    streamSeen_.erase(viewId);
}

void NetClient::requestOwnership(NetworkView& view) {
    if (phase_ != Phase::InRoom || view.viewId() == 0) {
        app_.log().warning("Ownership request for \"" + view.gameObject().name() +
                           "\" not sent: not in a room");
        return;
    }
    // Only a request; owners_ changes when the service sends an owner change.
    queue(wire::RequestOwnership{view.viewId()});
}

void NetClient::onOwnerChanged(std::uint32_t viewId, int owner) {
    auto it = views_.find(viewId);
    // Resolved before the entry is overwritten, because ownerOf reads that entry.
    const int before = it != views_.end() ? ownerOf(*it->second) : 0;
    // Kept even if no view has the id yet, so one that registers later finds its owner.
    owners_[viewId] = owner;
    if (it == views_.end()) return;
    const int after = ownerOf(*it->second);
    // Compares resolved owners, not entries: going from 0 to 1 while player 1 is the master client
    // changes nothing, and the view is not told.
    if (before != after) it->second->notifyOwner(before, after);
}

void NetClient::onMasterSwitched(int number) {
    std::vector<std::pair<NetworkView*, int>> before;
    // The old owners must be collected before master_ changes, because views that follow the
    // master client change hands with it. When the role goes from 1 to 3, a scene view without an
    // entry goes from 1 to 3 and is told, while a view owned by player 2 is not.
    for (auto& [id, view] : views_) before.emplace_back(view, ownerOf(*view));
    master_ = number;
    markMaster();
    for (auto& [view, owner] : before) {
        const int after = ownerOf(*view);
        if (after != owner) view->notifyOwner(owner, after);
    }
    if (const NetPlayer* p = player(number))
        emit([p](INetworkCallbacks& c) { c.onMasterClientSwitched(*p); });
}

// ---------------------------------------------------------------- properties

void NetClient::setRoomProperties(const NetProperties& changed) {
    if (phase_ != Phase::InRoom)
        return app_.log().warning("Room properties not set: not in a room");
    if (!net::validProperties(changed))
        return app_.log().error("Room properties not set: invalid keys or values");
    // The local mirror is left alone; it is updated in onRoomChanged.
    queue(wire::SetRoom{std::nullopt, std::nullopt, changed});
}

void NetClient::setRoomOpen(bool open) {
    if (phase_ != Phase::InRoom)
        return app_.log().warning("Room not opened or closed: not in a room");
    queue(wire::SetRoom{open, std::nullopt, {}});
}

void NetClient::setRoomVisible(bool visible) {
    if (phase_ != Phase::InRoom)
        return app_.log().warning("Room visibility not set: not in a room");
    queue(wire::SetRoom{std::nullopt, visible, {}});
}

void NetClient::onRoomChanged(wire::RoomChanged&& m) {
    if (m.open) room_->isOpen = *m.open;
    if (m.visible) room_->isVisible = *m.visible;
    // Merged key by key, so properties not mentioned keep their values.
    for (const auto& [key, value] : m.properties) room_->customProperties[key] = value;
    emit([&m](INetworkCallbacks& c) { c.onRoomPropertiesUpdate(m.properties); });
}

// Can be set at any time. Outside a room it is stored and sent with the next entry; inside one it
// is also announced, and the entry in players_ follows through onPlayerChanged.
void NetClient::setNickname(std::string nickname) {
    if (!net::validText(nickname))
        return app_.log().error("Nickname not set: at most 1024 bytes of UTF-8");
    nickname_ = std::move(nickname);
    if (phase_ == Phase::InRoom) queue(wire::SetPlayer{nickname_, {}});
}

void NetClient::setLocalPlayerProperties(const NetProperties& changed) {
    NetProperties merged = localProperties_;
    for (const auto& [key, value] : changed) merged[key] = value;
    // The merged set is checked and not just the change, since that set is what is sent on the
    // next room entry. If it fails, the old properties stay untouched.
    if (!net::validProperties(merged))
        return app_.log().error("Player properties not set: invalid keys or values");
    localProperties_ = std::move(merged);
    // Players already in the room need only the difference.
    if (phase_ == Phase::InRoom) queue(wire::SetPlayer{std::nullopt, changed});
}

void NetClient::onPlayerChanged(wire::PlayerChanged&& m) {
    auto it = players_.find(static_cast<int>(m.number));
    if (it == players_.end()) return;
    if (m.nickname) it->second.nickname = *m.nickname;
    for (const auto& [key, value] : m.properties) it->second.properties[key] = value;
    const NetPlayer& p = it->second;
    emit([&](INetworkCallbacks& c) { c.onPlayerPropertiesUpdate(p, m.properties); });
}

// ---------------------------------------------------------------- streams

void NetClient::onStream(wire::StreamEvent&& m) {
    auto it = views_.find(m.stream.viewId);
    if (it == views_.end()) return;
    // A view not seen before starts at sender 0 and sequence 0.
    auto& seen = streamSeen_[m.stream.viewId];
    const int sender = static_cast<int>(m.sender);
    // Unsequenced: an older update that overtook a newer one is stale.
    if (seen.first == sender && m.stream.sequence <= seen.second) return;
    seen = {sender, m.stream.sequence};
    NetStream reading(fromWire(m.stream.values), &app_.log(),
                      "\"" + it->second->gameObject().name() + "\"");
    it->second->runObservers(reading);
}

void NetClient::writeStreams() {
    if (phase_ != Phase::InRoom || streamRate_ <= 0) return;
    const double now = app_.time().unscaledTime;
    // The small tolerance keeps rounding in the accumulated times from delaying an update by a
    // whole frame.
    if (now + 1e-9 < nextStreamAt_) return;
    const double period = 1.0 / streamRate_;
    nextStreamAt_ += period;
    // Adding the period keeps an even beat: at 10 per second and due at 5.0, a frame at 5.03 sets
    // the next to 5.1. After a stall until 5.25, 5.1 is already past, so the next is 5.35 and
    // missed updates are skipped, not sent in a burst.
    if (nextStreamAt_ <= now) nextStreamAt_ = now + period;
    // Collected before any observer runs, so an observer that registers or removes a view does not
    // disturb the walk over views_.
    std::vector<NetworkView*> owned;
    for (auto& [id, view] : views_)
        if (view->hasObservers() && ownerOf(*view) == local_) owned.push_back(view);
    // The hash map has no dependable order; sorting by id gives the same order of writing each
    // time.
    std::sort(owned.begin(), owned.end(),
              [](auto* a, auto* b) { return a->viewId() < b->viewId(); });
    for (NetworkView* view : owned) {
        NetStream writing;
        view->runObservers(writing);
        // An observer that wrote nothing costs no message and uses up no sequence number.
        if (writing.values().empty()) continue;
        if (auto why = net::checkValues(writing.values()); !why.empty()) {
            app_.log().error("Stream of \"" + view->gameObject().name() + "\" not sent: " + why);
            continue;
        }
        // The counter is raised before use, so the first update carries 1.
        queue(wire::Stream{view->viewId(), ++streamSent_[view->viewId()], toWire(writing.values())},
              wire::Channel::Streams);
    }
}

}  // namespace tiltaro
