/*
 * Keeps one room's state and turns each member's request into messages for the others. A request
 * is first checked against the rules; a refusal goes back to the sender as a notice before
 * anything is relayed. What passes is encoded once into scratch_ and handed to toMembers, which
 * queues the same bytes for every recipient. Instantiations and buffered calls are also copied
 * into cache_, which enter replays to newcomers. Object ownership and the master's number are
 * stored separately, with owner 0 meaning whoever is master at the time.
 */
#include "Room.h"

#include <algorithm>

#include "CoreLog.h"

namespace tiltaro::rooms {

// The rules and the outbox are held by reference, so both must outlive the room. A new room has no
// members and master number 0 until the first enter.
Room::Room(RoomId id, std::string name, std::string lobby, wire::RoomOptions options,
           const ServiceRules& rules, Outbox& out)
    : id_(id),
      name_(std::move(name)),
      lobby_(std::move(lobby)),
      options_(std::move(options)),
      rules_(rules),
      out_(out) {}

// The pointer leads into members_, so it is good only until the next enter or leave; null when the
// connection is not a member.
const Room::Member* Room::member(ConnId conn) const {
    for (const auto& m : members_)
        if (m.conn == conn) return &m;
    return nullptr;
}

Room::Member* Room::memberMut(ConnId conn) {
    for (auto& m : members_)
        if (m.conn == conn) return &m;
    return nullptr;
}

// A lobby key that has no property yet is skipped, so the result can hold fewer entries than
// lobbyKeys.
wire::Properties Room::lobbyProperties() const {
    wire::Properties out;
    for (const auto& key : options_.lobbyKeys)
        if (auto it = options_.properties.find(key); it != options_.properties.end())
            out.insert(*it);
    return out;
}

void Room::notice(ConnId conn, wire::ReturnCode code, std::string message) {
    out_.send(conn, wire::Channel::Reliable,
              wire::Notice{static_cast<std::int16_t>(code), std::move(message)});
}

// Expects bytes that are already encoded. Callers that want the sender included pass ConnId(~0u),
// which serves as "except nobody".
void Room::toMembers(std::span<const std::uint8_t> message, ConnId except, wire::Channel channel) {
    for (const auto& m : members_)
        if (m.conn != except) out_.sendEncoded(m.conn, channel, message);
}

// Numbers come from nextNumber_, which only rises, so a number is not given out again after its
// player leaves. Whoever enters an empty room becomes its master.
std::uint32_t Room::enter(ConnId conn, const Seat&, const wire::EnterRoom& hello, bool created,
                          int streamRate) {
    Member m;
    m.conn = conn;
    m.number = nextNumber_++;
    m.nickname = hello.nickname;
    m.properties = hello.properties;
    if (members_.empty()) master_ = m.number;

    scratch_.clear();
    wire::encode(wire::ServerMessage(wire::PlayerEntered{{m.number, m.nickname, m.properties}}),
                 scratch_);
    toMembers(scratch_, conn);
    // Added before the Joined message is built, so the newcomer finds itself in its own player
    // list.
    members_.push_back(m);

    wire::Joined joined;
    joined.created = created;
    joined.room = {name_, lobby_, options_};
    joined.localNumber = m.number;
    joined.masterNumber = master_;
    joined.streamRate = static_cast<std::uint16_t>(streamRate);
    for (const auto& p : members_) joined.players.push_back({p.number, p.nickname, p.properties});
    out_.send(conn, wire::Channel::Reliable, joined);

    // These messages were encoded when they were first sent and go out unchanged, oldest first, so
    // an object's instantiation precedes the calls buffered on it.
    for (const auto& c : cache_) out_.sendEncoded(conn, wire::Channel::Reliable, c.message);
    // An instantiation names only the creator, so a different owner has to be sent after it. An
    // object made and still held by player 2 needs nothing; a scene object (creator 0) held by
    // player 3 does.
    for (const auto& [viewId, o] : objects_)
        if (o.owner != o.creator)
            out_.send(conn, wire::Channel::Reliable, wire::OwnerChanged{viewId, o.owner});
    return m.number;
}

// The order matters: the member is removed first, so none of the messages below are addressed to
// it, and the new master is chosen from those who remain. An unknown connection changes nothing.
void Room::leave(ConnId conn) {
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const Member& m) { return m.conn == conn; });
    if (it == members_.end()) return;
    const std::uint32_t number = it->number;
    members_.erase(it);

    scratch_.clear();
    wire::encode(wire::ServerMessage(wire::PlayerLeft{number}), scratch_);
    toMembers(scratch_, conn);

    // The ids are collected first because destroyObject erases from objects_, which must not
    // happen during the loop over it. Sorting sends the removals in ascending id instead of hash
    // order.
    std::vector<std::uint32_t> gone;
    for (auto& [viewId, o] : objects_) {
        if (o.creator == number) {
            gone.push_back(viewId);
        } else if (o.owner == number) {
            // Owner 0 follows the master, so the entry stays right even when the leaver was master
            // and a new one is named below.
            o.owner = 0;
            for (const auto& m : members_)
                out_.send(m.conn, wire::Channel::Reliable, wire::OwnerChanged{viewId, 0});
        }
    }
    std::sort(gone.begin(), gone.end());
    for (std::uint32_t viewId : gone) destroyObject(viewId);

    // The lowest number belongs to the member who has been here longest: when 1 leaves 4, 2 and 3
    // behind, 2 becomes master.
    if (master_ == number && !members_.empty()) {
        auto next =
            std::min_element(members_.begin(), members_.end(),
                             [](const Member& a, const Member& b) { return a.number < b.number; });
        master_ = next->number;
        for (const auto& m : members_)
            out_.send(m.conn, wire::Channel::Reliable, wire::MasterSwitched{master_});
    }
    if (members_.empty()) master_ = 0;
}

// Removes the instantiation and every buffered call on the object, so a later joiner never hears
// of it. cacheBytes_ falls with each entry and stays the sum of the cached sizes.
void Room::destroyObject(std::uint32_t viewId) {
    objects_.erase(viewId);
    std::erase_if(cache_, [&](const Cached& c) {
        if (c.viewId != viewId) return false;
        cacheBytes_ -= c.message.size();
        return true;
    });
    for (const auto& m : members_)
        out_.send(m.conn, wire::Channel::Reliable, wire::ObjectDestroyed{viewId});
}

// A scene object nobody has taken has no entry and belongs to the master. An unknown id of another
// kind gives 0, which matches no member since numbers start at 1.
std::uint32_t Room::ownerOf(std::uint32_t viewId) const {
    if (auto it = objects_.find(viewId); it != objects_.end())
        return it->second.owner ? it->second.owner : master_;
    return wire::isSceneViewId(viewId) ? master_ : 0;
}

// Either limit refuses the message, and the sender is told. With 2048 calls allowed the 2049th is
// refused, while a message that exactly fills the byte limit still fits. The bytes are copied
// because scratch_ is reused for the next message.
bool Room::cache(std::uint32_t viewId, std::span<const std::uint8_t> message, ConnId sender) {
    if (static_cast<int>(cache_.size()) >= rules_.bufferedCallsPerRoom ||
        cacheBytes_ + message.size() > rules_.bufferedBytesPerRoom) {
        notice(sender, wire::ReturnCode::BufferFull,
               "Buffered calls of the room are full (" + std::to_string(cache_.size()) +
                   " calls); call not sent");
        return false;
    }
    cache_.push_back({viewId, std::vector<std::uint8_t>(message.begin(), message.end())});
    cacheBytes_ += message.size();
    return true;
}

bool Room::anotherAwayLongEnough(const Member& from, std::uint64_t nowMs) const {
    const std::uint64_t countdown = static_cast<std::uint64_t>(rules_.absenceSeconds) * 1000;
    // The kicker's countdown starts when it hears of the absence, a little after the relay.
    constexpr std::uint64_t kSlack = 250;
    bool anyone = false;
    for (const auto& m : members_) {
        if (m.conn == from.conn) continue;
        anyone = true;
        const std::uint64_t since = m.absentSince();
        // With a 10 s countdown and an absence since 5000 ms, this holds from 14750 ms on. Adding
        // on both sides avoids an unsigned subtraction that could wrap.
        if (since && nowMs + kSlack >= since + countdown) return true;
    }
    return !anyone;
}

// Checks come first, then the away state, then the cache, then the relaying. A call on an object
// that has gone returns true without a notice, since the sender may not have heard of the removal
// yet.
bool Room::call(const Member& from, const wire::RpcView& call, std::uint64_t nowMs) {
    if (!wire::isSceneViewId(call.viewId) && !objects_.count(call.viewId))
        return true;  // object already gone
    if (from.number != master_ && rules_.isMasterCall(call.method)) {
        notice(from.conn, wire::ReturnCode::NotMaster,
               "Call " + printable(call.method) + " dropped: only the master client sends it");
        return false;
    }
    if (call.method == rules_.kickCall && !anotherAwayLongEnough(from, nowMs)) {
        notice(from.conn, wire::ReturnCode::InvalidOperation,
               "Call " + printable(call.method) + " dropped: nobody has been away for " +
                   std::to_string(rules_.absenceSeconds) + " s");
        return false;
    }
    if (call.method == rules_.awayCall) {
        Member* m = memberMut(from.conn);
        // A repeated away call keeps the first time, so it does not restart the countdown.
        if (!m->awaySince) m->awaySince = nowMs;
    } else if (call.method == rules_.backCall) {
        memberMut(from.conn)->awaySince = 0;
    }
    scratch_.clear();
    wire::writeRpcEvent(scratch_, from.number, call.body);
    using wire::RpcTarget;
    // Cached before it is relayed: if the cache is full nobody receives the call, so present
    // members and late joiners do not end up with different histories.
    if (call.target == RpcTarget::AllBuffered || call.target == RpcTarget::OthersBuffered) {
        if (!cache(call.viewId, scratch_, from.conn)) return false;
    }
    ++callsRelayed_;
    // Only AllViaServer comes back to the sender; with the other targets, AllBuffered included,
    // the sender gets no copy.
    toMembers(scratch_, call.target == RpcTarget::AllViaServer ? ConnId(~0u) : from.conn);
    return true;
}

void Room::instantiate(const Member& from, const wire::Instantiate& object) {
    const std::uint32_t id = object.viewId;
    // The id must lie in the sender's own number block, be valid and not be in use, so two players
    // cannot claim the same one.
    if (wire::viewIdBlockOwner(id) != from.number || !wire::isValidViewId(id) ||
        objects_.count(id)) {
        notice(from.conn, wire::ReturnCode::InvalidOperation,
               "Object id " + std::to_string(id) + " is not free for player " +
                   std::to_string(from.number));
        return;
    }
    int owned = 0;
    // Counted by creator, so an object whose ownership has passed to someone else still uses up
    // its creator's allowance.
    for (const auto& [_, o] : objects_) owned += o.creator == from.number;
    if (owned >= rules_.objectsPerPlayer) {
        notice(from.conn, wire::ReturnCode::InvalidOperation,
               "At most " + std::to_string(rules_.objectsPerPlayer) + " objects per player");
        return;
    }
    scratch_.clear();
    wire::encode(wire::ServerMessage(wire::Instantiated{from.number, object}), scratch_);
    // The object is registered only once its instantiation is cached; otherwise it would exist
    // here without late joiners being told of it.
    if (!cache(id, scratch_, from.conn)) return;
    objects_[id] = {from.number, from.number, object.templateName};
    toMembers(scratch_, from.conn);
}

// The current owner is not asked: the latest request wins, and everyone, the requester included,
// hears the result.
void Room::requestOwnership(const Member& from, std::uint32_t viewId) {
    if (!rules_.isTransferable(viewId)) {
        notice(from.conn, wire::ReturnCode::NotOwner,
               "Object " + std::to_string(viewId) + " does not change owner");
        return;
    }
    auto it = objects_.find(viewId);
    if (it == objects_.end()) {
        if (!wire::isSceneViewId(viewId)) return;
        // A scene object gets its entry when it is first taken. Its creator stays 0, so it
        // outlives the player holding it.
        it = objects_.emplace(viewId, Object{}).first;
    }
    it->second.owner = from.number;
    scratch_.clear();
    wire::encode(wire::ServerMessage(wire::OwnerChanged{viewId, from.number}), scratch_);
    toMembers(scratch_, ConnId(~0u));
}

bool Room::setRoom(const Member& from, const wire::SetRoom& change) {
    // An absent flag counts as false here. Closing alone passes for any member; opening, or
    // closing together with a property change, needs the master.
    const bool onlyRestricts = change.open.value_or(false) == false &&
                               change.visible.value_or(false) == false && change.properties.empty();
    if (from.number != master_ && !onlyRestricts) {
        notice(from.conn, wire::ReturnCode::NotMaster,
               "Only the master client opens, shows or changes the room");
        return false;
    }
    // Only new keys count towards the limit, so overwriting works even when the room is full of
    // properties. The check precedes every change, so a refusal leaves the room as it was.
    std::size_t added = 0;
    for (const auto& [key, _] : change.properties) added += !options_.properties.count(key);
    if (options_.properties.size() + added > wire::kMaxProperties) {
        notice(from.conn, wire::ReturnCode::InvalidOperation, "Too many room properties");
        return false;
    }
    bool lobbyChanged = false;
    wire::RoomChanged out;
    if (change.open && *change.open != options_.open) {
        options_.open = *change.open;
        out.open = options_.open;
        lobbyChanged = true;
    }
    if (change.visible && *change.visible != options_.visible) {
        options_.visible = *change.visible;
        out.visible = options_.visible;
        lobbyChanged = true;
    }
    // Properties are passed on even when the value is the same, unlike the flags above, and a
    // lobby key among them always counts as a lobby change.
    for (const auto& [key, value] : change.properties) {
        options_.properties[key] = value;
        out.properties[key] = value;
        if (std::find(options_.lobbyKeys.begin(), options_.lobbyKeys.end(), key) !=
            options_.lobbyKeys.end())
            lobbyChanged = true;
    }
    scratch_.clear();
    wire::encode(wire::ServerMessage(out), scratch_);
    toMembers(scratch_, ConnId(~0u));
    return lobbyChanged;
}

// Relies on the sender being a member, as the lookup is not checked. The others receive just the
// changed keys, not the whole set.
void Room::setPlayer(const Member& from, const wire::SetPlayer& change) {
    Member* m = memberMut(from.conn);
    std::size_t added = 0;
    for (const auto& [key, _] : change.properties) added += !m->properties.count(key);
    if (m->properties.size() + added > wire::kMaxProperties) {
        notice(from.conn, wire::ReturnCode::InvalidOperation, "Too many player properties");
        return;
    }
    if (change.nickname) m->nickname = *change.nickname;
    for (const auto& [key, value] : change.properties) m->properties[key] = value;
    scratch_.clear();
    wire::encode(
        wire::ServerMessage(wire::PlayerChanged{m->number, change.nickname, change.properties}),
        scratch_);
    toMembers(scratch_, ConnId(~0u));
}

bool Room::stream(const Member& from, const wire::StreamView& stream) {
    // Refused without a notice to the sender; the caller learns of it from the return value.
    if (ownerOf(stream.viewId) != from.number) return false;
    scratch_.clear();
    wire::writeStreamEvent(scratch_, from.number, stream.body);
    toMembers(scratch_, from.conn, wire::Channel::Streams);
    return true;
}

void Room::setInterrupted(ConnId conn, bool interrupted, std::uint64_t nowMs) {
    Member* m = memberMut(conn);
    // Repeating the current state does nothing, so a second report of silence neither moves the
    // start time nor sends another message.
    if (!m || (m->interruptedSince != 0) == interrupted) return;
    m->interruptedSince = interrupted ? nowMs : 0;
    scratch_.clear();
    wire::encode(wire::ServerMessage(wire::PlayerConnection{
                     m->number, interrupted,
                     interrupted ? "Opponent's connection interrupted" : std::string()}),
                 scratch_);
    toMembers(scratch_, conn);
}

}  // namespace tiltaro::rooms
