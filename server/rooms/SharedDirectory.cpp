/*
 * Turns lobby requests into runs of one Lua script in Redis, and its answers into a place or a
 * refusal for the client. A request's state sits in a shared Search that the answer callbacks keep
 * alive: a join by name is one script run, a random join pages through open rooms and then takes
 * the best, and a creation reserves a relay before it asks. rooms_ holds what this node knows of
 * its own rooms; relay notices update it and pass the change on to Redis, and it is the source for
 * writing the rooms back after a reconnect or a lapsed registration. Requests are refused until
 * the link is ready and the registration has been answered, and tick() has to keep running for
 * renewals and reaping.
 */
#include "SharedDirectory.h"

#include <algorithm>
#include <charconv>

#include "SharedLobbyScript.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro::rooms {
namespace {

// Entries of the open set read by one script run. A page that comes back this full may have more
// behind it.
constexpr int kPageSize = 256;
constexpr int kMaxPages = 16;          // rooms a search reads: 4096 open rooms of one lobby
constexpr std::size_t kTakeList = 64;  // candidates one take may try, best first
constexpr int kSearchRounds = 8;       // searches again when others took every candidate meanwhile
// Counts the first try as well, and applies to generated names; a name the client chose is not
// replaced.
constexpr int kNameAttempts = 8;
// Tries of a join-or-create that found no free relay here. Repeating pays off because other such
// requests hold relays that they give back when they end up joining.
constexpr int kHeldRelayAttempts = 16;

// Keeps joined keys unambiguous: partition "ab" with name "c" gives "2:abc", while "a" with "bc"
// gives "1:abc".
std::string lengthPrefixed(const std::string& s) { return std::to_string(s.size()) + ":" + s; }

// The ticket's bytes go to Redis unencoded. The script finds a seat by comparing these bytes, so
// reserving, admitting and claiming all have to use this same form.
std::string ticketText(const wire::Ticket& t) { return std::string(t.begin(), t.end()); }

std::string encodeProperties(const wire::Properties& props) {
    std::vector<std::uint8_t> bytes;
    wire::ByteWriter w(bytes);
    wire::writeProperties(w, props);
    return std::string(bytes.begin(), bytes.end());
}

// Bytes left over after the properties count as an error too, so a blob is taken whole or not at
// all.
std::optional<wire::Properties> decodeProperties(const std::string& blob) {
    wire::ByteReader r(std::span(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()));
    wire::Properties props;
    wire::readProperties(r, props);
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return props;
}

// What another node's relay needs to seat the client: the lobby operation and who it is.
std::string encodeSeat(const RoomRequest& r) {
    std::vector<std::uint8_t> bytes;
    wire::ByteWriter w(bytes);
    // decodeSeat reads these fields in this same order, possibly on another node, so the layout
    // has to agree between nodes that share a lobby.
    w.u8(static_cast<std::uint8_t>(r.op));
    w.string(r.identity.appId);
    w.string(r.identity.gameVersion);
    return std::string(bytes.begin(), bytes.end());
}

// The ticket is not in the blob: it is part of the key the seat was stored under, so the caller
// supplies it.
std::optional<Seat> decodeSeat(const std::string& blob, const wire::Ticket& ticket) {
    wire::ByteReader r(std::span(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()));
    Seat seat;
    seat.ticket = ticket;
    const std::uint8_t op = r.u8();
    seat.identity.appId = r.string(wire::kMaxNameBytes);
    seat.identity.gameVersion = r.string(wire::kMaxNameBytes);
    // The range check comes before the cast, so a byte outside the known operations does not
    // become a RoomOp.
    if (!r.ok() || !r.atEnd() || op < 1 || op > wire::kLastRoomOp) return std::nullopt;
    seat.op = static_cast<wire::RoomOp>(op);
    return seat;
}

// Accepts a string only if all of it is the number and it fits T: "12x" and "" give nothing, and
// so does "70000" for a 16-bit port.
template <class T>
std::optional<T> number(const std::string& s) {
    T v{};
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// The script's counts arrive as integers, but sorted-set scores arrive as text, so both forms are
// read.
std::optional<std::int64_t> integerOf(const RedisReply& r) {
    if (r.kind == RedisReply::Kind::Integer) return r.integer;
    if (r.isText()) return number<std::int64_t>(r.text);
    return std::nullopt;
}

// The reason word of a script answer ({'ok', ...}, {'full'}), or "" when it has none.
std::string wordOf(const RedisReply& r) {
    if (r.kind != RedisReply::Kind::Array || r.items.empty() || !r.items[0].isText()) return {};
    return r.items[0].text;
}

}  // namespace

// One request's state from place() to its answer. The ticket is drawn once and reused by the
// retries, which is sound because a failed attempt leaves no seat behind.
struct SharedDirectory::Search {
    RoomRequest request;
    Done done;
    wire::Ticket ticket{};
    // Lower score bound of the next page. "-inf" starts at the oldest room; later pages use "("
    // and the last score read, which excludes that score.
    std::string cursor = "-inf";
    int pages = 0;
    int rounds = 0;
    struct Candidate {
        std::string key;
        // The room's score in the open set, its creation order; lower is older.
        std::int64_t order = 0;
        // Members plus seats handed out and not yet used.
        std::int64_t occupied = 0;
    };
    std::vector<Candidate> candidates;
};

// link_ is built from the members settings_ and log_, not from the moved-from parameters, so those
// two have to stay declared before it in the class.
SharedDirectory::SharedDirectory(const ServiceRules& rules, RelayPool& relays,
                                 SharedLobbySettings settings, LogSink log, TicketSource tickets)
    : rules_(rules),
      relays_(relays),
      settings_(std::move(settings)),
      log_(std::move(log)),
      tickets_(std::move(tickets)),
      link_(settings_.address, settings_.timeoutMillis, log_) {
    static constexpr char kHex[] = "0123456789abcdef";
    const wire::Ticket bits = tickets_();
    // Eight random bytes become 16 hex digits. The node's id is new with each start, so a
    // restarted node does not pick up its former rooms.
    for (int i = 0; i < 8; ++i) node_ += {kHex[bits[i] >> 4], kHex[bits[i] & 15]};
    // Room numbers differ between nodes as well (a seat names its node besides): 40 random bits
    // above this node's own count, within what Lua's numbers hold exactly.
    nextRoom_ = 0;
    for (int i = 8; i < 13; ++i) nextRoom_ = nextRoom_ << 8 | bits[i];
    // With 12 low bits for the count, the first number is below 2^52. After 4095 rooms the count
    // carries into the random bits, which does no harm: the numbers still go up by one and do not
    // repeat on this node.
    nextRoom_ = (nextRoom_ & 0xFFFFFFFFFFull) << 12 | 1;
    // Goes ahead of the script load, because a Redis with a password refuses other commands until
    // the connection has authenticated.
    if (!settings_.address.password.empty())
        link_.setup.push_back({"AUTH", settings_.address.password});
    link_.setup.push_back({"SCRIPT", "LOAD", kSharedLobbyScript});
    // The answer needed later is the last one, to SCRIPT LOAD: the script's SHA-1 as 40 hex
    // digits, which eval() passes to EVALSHA.
    link_.setupReply = [this](std::size_t index, const RedisReply& r) {
        if (index + 1 != link_.setup.size()) return true;
        if (!r.isText() || r.text.size() != 40) return false;
        script_ = r.text;
        return true;
    };
    // The registration is issued before the rooms. Were the rooms written first while the node's
    // key had run out, another node's reap could remove them again in between.
    link_.onReady = [this] {
        registerNode();
        restoreRooms();
    };
}

void SharedDirectory::log(LogLevel level, const std::string& line) const {
    if (log_) log_(level, "lobby: " + line);
}

std::string SharedDirectory::nameKey(const std::string& partition, const std::string& name) const {
    return settings_.prefix + "name:" + lengthPrefixed(partition) + name;
}

// The script derives the key of the lobby's held set from this whole string, so both sets follow
// from the one key.
std::string SharedDirectory::openKey(const std::string& partition, const std::string& lobby) const {
    return settings_.prefix + "open:" + lengthPrefixed(partition) + lobby;
}

// The answer when Redis could not be asked or gave nothing usable. It shares its code with a full
// service; only the text tells them apart.
void SharedDirectory::unavailable(const Done& done) const {
    done(RoomRefusal{wire::ReturnCode::ServerFull, "The lobby is unavailable; try again shortly"});
}

// Runs one operation of the script. The "0" declares no KEYS, so all that follows lands in ARGV:
// the prefix first, the operation second, then args as the script's a[1] onwards. The callback
// gets nothing both when no answer came and when the script failed, so callers have one failure
// path.
void SharedDirectory::eval(const std::string& op, std::vector<std::string> args,
                           RedisLink::Callback done) {
    std::vector<std::string> command = {"EVALSHA", script_, "0", settings_.prefix, op};
    for (auto& a : args) command.push_back(std::move(a));
    link_.command(command, [this, op, done = std::move(done)](std::optional<RedisReply>&& r) {
        if (r && r->isError()) {
            log(LogLevel::Error,
                "the lobby script refused \"" + op + "\": " + printable(r->text, 200));
            // Redis no longer has the script cached, after a restart for example. Loading it is
            // part of the connection's setup, so the link is dropped rather than the command
            // repeated.
            if (r->text.rfind("NOSCRIPT", 0) == 0) link_.drop("the lobby script is gone");
            r.reset();
        }
        // Status, remove and deregister pass no callback; their failures show in the log alone.
        if (done) done(std::move(r));
    });
}

void SharedDirectory::place(RoomRequest&& request, Done done) {
    if (!link_.ready() || !registered_) return unavailable(done);
    auto s = std::make_shared<Search>();
    s->request = std::move(request);
    s->done = std::move(done);
    s->ticket = tickets_();
    const RoomRequest& r = s->request;
    const std::string partition = r.identity.partition();
    switch (r.op) {
        case wire::RoomOp::JoinRandom:
        case wire::RoomOp::JoinRandomOrCreate: return searchPage(s);
        case wire::RoomOp::Join:
            // The script counts a ticket's life in milliseconds, so 10 seconds go out as 10000.
            return eval("join",
                        {nameKey(partition, r.name), ticketText(s->ticket),
                         std::to_string(rules_.ticketSeconds * 1000), node_, encodeSeat(r)},
                        [this, s](std::optional<RedisReply>&& reply) {
                            if (!reply) return unavailable(s->done);
                            const std::string word = wordOf(*reply);
                            if (word == "notfound")
                                return s->done(RoomRefusal{wire::ReturnCode::RoomNotFound, {}});
                            if (word == "closed")
                                return s->done(RoomRefusal{wire::ReturnCode::RoomClosed, {}});
                            if (word == "full")
                                return s->done(RoomRefusal{wire::ReturnCode::RoomFull, {}});
                            // The words left are "ok" and "gone", the latter when the name still
                            // points to a room whose hash no longer exists. placeFrom returns
                            // nothing for "gone", and the client is asked to try again.
                            if (auto place = placeFrom(*reply, s->request, s->ticket))
                                return s->done(std::move(*place));
                            unavailable(s->done);
                        });
        case wire::RoomOp::Create:
        case wire::RoomOp::JoinOrCreate: return create(s, 1);
    }
}

// Reserves a relay, asks the script to enter the room, and opens it on the relay only once the
// script says "created". Without a free relay a plain creation is refused at once, but a
// join-or-create still asks, since the room may already exist elsewhere.
void SharedDirectory::create(std::shared_ptr<Search> s, int attempt) {
    RoomRequest& r = s->request;
    // The generated name is not written back to the request, so a retry sees an empty name again
    // and draws another.
    const bool generated = r.name.empty();
    const std::string name = generated ? roomNameFrom(tickets_()) : r.name;
    const std::optional<std::size_t> relay = relays_.pick();
    if (!relay && r.op != wire::RoomOp::JoinOrCreate)
        return s->done(RoomRefusal{wire::ReturnCode::ServerFull,
                                   "The room service is full (" + std::to_string(rooms_.size()) +
                                       " rooms here); try again later"});
    // Each attempt uses up a number, so a failed one leaves a gap and never shares its key with a
    // later one.
    const RoomId id = nextRoom_++;
    LocalRoom room;
    room.key = node_ + "." + std::to_string(id);
    room.name = name;
    room.nameKey = nameKey(r.identity.partition(), name);
    room.openKey = openKey(r.identity.partition(), r.lobby);
    // Without a relay, 0 merely fills the field so that roomFields can look up a link; the blank
    // set below is what the script goes by.
    room.relay = relay.value_or(0);
    room.maxPlayers = r.options.maxPlayers;
    room.open = r.options.open;
    room.visible = r.options.visible;
    // Only the properties named as lobby keys go into the shared index. The relay gets the full
    // options when the room opens.
    for (const auto& key : r.options.lobbyKeys)
        if (auto it = r.options.properties.find(key); it != r.options.properties.end())
            room.properties.insert(*it);
    const bool orJoin = r.op == wire::RoomOp::JoinOrCreate;
    if (relay) relays_.opened(*relay);  // counted now, so requests in flight do not overfill it
    if (relay && orJoin) ++heldForJoinOrCreate_;

    // roomFields returns 14 entries, and cutting to 13 drops the member count. The ticket, its
    // lifetime and the seat then become the script's a[14], a[15] and a[16].
    std::vector<std::string> args = roomFields(id, room);
    args.resize(13);  // create takes the fields up to the id, then the creator's seat
    // This is a[10] in the script, which counts from one. Blank makes join-or-create answer "full"
    // instead of creating a room that no relay could hold.
    if (!relay) args[9] = "";
    args.push_back(ticketText(s->ticket));
    args.push_back(std::to_string(rules_.ticketSeconds * 1000));
    if (orJoin) args.push_back(encodeSeat(r));
    eval(orJoin ? "joinorcreate" : "create", std::move(args),
         [this, s, attempt, id, relay, generated, orJoin,
          room = std::move(room)](std::optional<RedisReply>&& reply) mutable {
             const std::string word = reply ? wordOf(*reply) : std::string();
             // Any outcome but "created", a missing answer included, returns the reserved place.
             // After "created" it stays taken until the relay reports the room removed.
             if (word != "created" && relay) relays_.closed(*relay);
             // Let go before the retries below, so that this request does not count itself among
             // the holders it waits for.
             if (relay && orJoin) --heldForJoinOrCreate_;
             if (!reply) return unavailable(s->done);
             if (word == "taken" && generated && attempt < kNameAttempts)
                 return create(s, attempt + 1);
             if (word == "taken") return s->done(RoomRefusal{wire::ReturnCode::RoomNameTaken, {}});
             if (word == "unregistered") {
                 // The node's key ran out in Redis. Clearing the flag makes place() refuse until a
                 // new registration is answered, and a renewal time of 0 makes the next tick send
                 // one.
                 registered_ = false;
                 nextRenew_ = 0;
                 return unavailable(s->done);
             }
             // Held relays may have come free while this request was on its way.
             if (word == "full" && !relay && attempt < kHeldRelayAttempts &&
                 (heldForJoinOrCreate_ > 0 || relays_.pick()))
                 return create(s, attempt + 1);
             if (word == "full" && !relay)
                 return s->done(RoomRefusal{wire::ReturnCode::ServerFull,
                                            "The room service is full (" +
                                                std::to_string(rooms_.size()) +
                                                " rooms here); try again later"});
             if (word == "closed") return s->done(RoomRefusal{wire::ReturnCode::RoomClosed, {}});
             // A request that holds a relay gets "full" only from an existing room, as the
             // script's other "full" needs a blank relay field.
             if (word == "full") return s->done(RoomRefusal{wire::ReturnCode::RoomFull, {}});
             if (word == "created") {
                 RoomRequest& r = s->request;
                 Seat seat{s->ticket, r.identity, r.op, true};
                 // "created" implies a relay: a plain creation returned early without one, and the
                 // script does not create with a blank relay field.
                 const RelayLink& link = relays_.link(*relay);
                 RoomPlace place{room.name, link.host, link.port, s->ticket};
                 // Relay index and name are copied out first, because the room is moved into
                 // rooms_ before they are used.
                 const std::size_t at = room.relay;
                 std::string name = room.name;
                 rooms_.emplace(id, std::move(room));
                 // The room is in rooms_ before the relay hears of it, so the relay's notices find
                 // it. The relay is told before the client is, so the opening is posted before the
                 // client can arrive.
                 relays_.post(at, OpenRoom{id, std::move(name), r.lobby, std::move(r.options),
                                           std::move(seat)});
                 return s->done(std::move(place));
             }
             // Join-or-create found the room already there and took a seat in it; the relay
             // reserved for a new one was given back above.
             if (auto place = placeFrom(*reply, s->request, s->ticket))
                 return s->done(std::move(*place));
             log(LogLevel::Error, "unexpected answer from the lobby script to a room creation");
             unavailable(s->done);
         });
}

// Reads one page of the lobby's open set and collects the rooms that fit, then asks for the next
// page or goes on to takeBest(). The script checks size, flags and free places; the property
// filter runs here, since to the script the properties are an opaque blob.
void SharedDirectory::searchPage(std::shared_ptr<Search> s) {
    const RoomRequest& r = s->request;
    eval("search",
         {openKey(r.identity.partition(), r.lobby), s->cursor, std::to_string(kPageSize),
          std::to_string(r.expectedMaxPlayers)},
         [this, s](std::optional<RedisReply>&& reply) {
             // The answer holds the entries read, the last score, then key, order, occupancy and
             // properties per room: three rooms make 2 + 3 * 4 = 14 items.
             if (!reply || reply->kind != RedisReply::Kind::Array || reply->items.size() < 2 ||
                 (reply->items.size() - 2) % 4 != 0) {
                 if (reply)
                     log(LogLevel::Error, "unexpected answer from the lobby script to a search");
                 return unavailable(s->done);
             }
             const auto& items = reply->items;
             const auto read = integerOf(items[0]);
             for (std::size_t i = 2; i + 3 < items.size(); i += 4) {
                 const auto order = integerOf(items[i + 1]);
                 const auto occupied = integerOf(items[i + 2]);
                 const auto props =
                     items[i + 3].isText() ? decodeProperties(items[i + 3].text) : std::nullopt;
                 if (!items[i].isText() || !order || !occupied || !props) {
                     log(LogLevel::Error, "room " + printable(items[i].text) +
                                              " in the lobby is malformed; skipped");
                     continue;
                 }
                 // Random joins have to come with a filter; it is used without a check.
                 if (!s->request.filter->matches(*props)) continue;
                 s->candidates.push_back({items[i].text, *order, *occupied});
             }
             // The first item counts entries read, not rooms returned, so a full page of 256 with
             // no match still leads to the next. The sixteenth page is the last.
             if (read && *read >= kPageSize && items[1].isText() && ++s->pages < kMaxPages) {
                 // Excluding the last score skips no other room, because scores come from one
                 // counter and are not shared.
                 s->cursor = "(" + items[1].text;
                 return searchPage(s);
             }
             takeBest(s);
         });
}

// A search that may create makes its room when it finds none. Across the shared lobby this is
// two steps: two nodes asking at the same moment may each make one.
void SharedDirectory::noMatch(std::shared_ptr<Search> s) {
    if (s->request.op == wire::RoomOp::JoinRandomOrCreate) return create(s, 1);
    s->done(RoomRefusal{wire::ReturnCode::NoMatchFound, {}});
}

// Sends the candidates best first and lets the script seat the client in the first one that still
// has a place. Other nodes may have changed the rooms since the search, so the script checks
// places and flags again in the same run that takes the seat.
void SharedDirectory::takeBest(std::shared_ptr<Search> s) {
    if (s->candidates.empty()) return noMatch(s);
    // Fill-room order: the fullest, then the oldest.
    std::sort(s->candidates.begin(), s->candidates.end(), [](const auto& a, const auto& b) {
        // Rooms with (occupied, order) of (3, 9), (1, 2) and (3, 4) are tried as (3, 4), (3, 9),
        // (1, 2).
        return a.occupied != b.occupied ? a.occupied > b.occupied : a.order < b.order;
    });
    const RoomRequest& r = s->request;
    std::vector<std::string> args = {ticketText(s->ticket),
                                     std::to_string(rules_.ticketSeconds * 1000),
                                     std::to_string(r.expectedMaxPlayers), node_, encodeSeat(r)};
    for (std::size_t i = 0; i < s->candidates.size() && i < kTakeList; ++i)
        args.push_back(s->candidates[i].key);
    eval("take", std::move(args), [this, s](std::optional<RedisReply>&& reply) {
        if (!reply) return unavailable(s->done);
        if (wordOf(*reply) == "none") {
            // Others took every seat we tried; what is left shows in a fresh search.
            if (++s->rounds >= kSearchRounds) return noMatch(s);
            s->candidates.clear();
            s->cursor = "-inf";
            s->pages = 0;
            return searchPage(s);
        }
        if (auto place = placeFrom(*reply, s->request, s->ticket))
            return s->done(std::move(*place));
        unavailable(s->done);
    });
}

// Any word but "ok" yields nothing without a log line, since callers also pass ordinary refusals
// here. An "ok" with unusable fields is logged.
std::optional<RoomPlace> SharedDirectory::placeFrom(const RedisReply& reply, const RoomRequest& r,
                                                    const wire::Ticket& ticket) {
    if (wordOf(reply) != "ok" || reply.items.size() != 7) return std::nullopt;
    const auto& f = reply.items;
    for (std::size_t i = 1; i < 7; ++i)
        if (!f[i].isText()) return std::nullopt;
    const auto port = number<std::uint16_t>(f[3].text);
    const auto id = number<RoomId>(f[5].text);
    const auto relay = number<std::size_t>(f[6].text);
    if (!port || !id || !relay || f[2].text.empty()) {
        log(LogLevel::Error, "a seat answer from the lobby is malformed");
        return std::nullopt;
    }
    // For a room of the asking node the script leaves no seat record to fetch, so the reservation
    // goes straight to the relay. For another node's room, that node's relay claims it when the
    // client arrives.
    if (f[1].text == node_) {
        // Index and id come from Redis and may no longer match this process, so both are checked
        // before the relay is addressed.
        if (*relay >= relays_.size() || !rooms_.count(*id)) {
            log(LogLevel::Error, "the lobby names a room of this node that it does not hold");
            return std::nullopt;
        }
        relays_.post(*relay, ReserveSeat{*id, Seat{ticket, r.identity, r.op, false}});
    }
    return RoomPlace{f[4].text, f[2].text, *port, ticket};
}

// The script reads these by position: restore takes all 14, create the first 13. A field added or
// moved here has to change in both, and in create() above, which sets one by index.
std::vector<std::string> SharedDirectory::roomFields(RoomId id, const LocalRoom& room) const {
    const RelayLink& link = relays_.link(room.relay);
    return {node_,
            room.key,
            room.nameKey,
            room.openKey,
            room.name,
            std::to_string(room.maxPlayers),
            room.open ? "1" : "0",
            room.visible ? "1" : "0",
            encodeProperties(room.properties),
            std::to_string(room.relay),
            link.host,
            std::to_string(link.port),
            std::to_string(id),
            std::to_string(room.members)};
}

// Handles what the relays report: a room's new state, a room's end, or a ticket that a relay does
// not know and wants looked up.
void SharedDirectory::notice(LobbyNotice&& n) {
    if (auto* status = std::get_if<RoomStatus>(&n)) {
        auto it = rooms_.find(status->id);
        if (it == rooms_.end()) return;
        LocalRoom& room = it->second;
        room.members = status->members;
        room.open = status->open;
        room.visible = status->visible;
        room.properties = std::move(status->lobbyProperties);
        // The local copy stays current, but nothing is written while draining, as deregistering
        // has already taken the rooms out of the lobby.
        if (draining_) return;
        std::vector<std::string> args = {room.key, std::to_string(room.members),
                                         room.open ? "1" : "0", room.visible ? "1" : "0",
                                         encodeProperties(room.properties)};
        // Used tickets leave the seat set in the same run that raises the member count, so nobody
        // counts twice. In a room for two whose creator has just arrived, 1 member + 0 seats
        // leaves a place; with the ticket still there, 1 + 1 would look full.
        for (const auto& t : status->admitted) args.push_back(ticketText(t));
        eval("status", std::move(args), nullptr);
        return;
    }
    if (auto* removed = std::get_if<RoomRemoved>(&n)) {
        auto it = rooms_.find(removed->id);
        if (it == rooms_.end()) return;
        // Returns the place that create() reserved on this relay.
        relays_.closed(it->second.relay);
        // Has to come before the erase, which destroys the key it sends.
        if (!draining_) eval("remove", {it->second.key}, nullptr);
        rooms_.erase(it);
        return;
    }
    const SeatLookup lookup = std::get<SeatLookup>(n);
    const std::size_t relay = lookup.relay;
    if (relay >= relays_.size()) return;
    // Fetches the seat another node left under this ticket. The script deletes the record only
    // when node and relay match, so a claim succeeds once and a ticket shown at the wrong relay
    // stays usable at its own.
    eval("claim", {ticketText(lookup.ticket), node_, std::to_string(relay)},
         [this, lookup](std::optional<RedisReply>&& reply) {
             SeatFound found{lookup.ticket, std::nullopt};
             if (reply && wordOf(*reply) == "elsewhere") {
                 log(LogLevel::Warning,
                     "a ticket for a room of another node or relay came to relay " +
                         std::to_string(lookup.relay) + "; refused");
             } else if (reply && reply->kind == RedisReply::Kind::Array &&
                        reply->items.size() == 2) {
                 // The items are the seat's blob and the room id. An unknown or expired ticket
                 // comes back as nil instead and gets here with neither branch taken.
                 const auto& f = reply->items;
                 auto seat = f[0].isText() ? decodeSeat(f[0].text, lookup.ticket) : std::nullopt;
                 auto id = f[1].isText() ? number<RoomId>(f[1].text) : std::nullopt;
                 if (seat && id)
                     found.seat = ReserveSeat{*id, std::move(*seat)};
                 else
                     log(LogLevel::Error,
                         "a seat in the lobby is malformed; its ticket is refused");
             }
             // Posted whatever the outcome; a SeatFound without a seat tells the relay to refuse
             // the ticket.
             relays_.post(lookup.relay, std::move(found));
         });
}

// Serves as first registration and as renewal. The next one is due after a third of the
// time-to-live, 1000 ms for 3000, so one late or lost renewal does not cost the node its
// registration.
void SharedDirectory::registerNode() {
    nextRenew_ = now_ + static_cast<std::uint64_t>(settings_.nodeTtlMillis) / 3;
    eval("register", {node_, std::to_string(settings_.nodeTtlMillis)},
         [this](std::optional<RedisReply>&& reply) {
             if (!reply || !integerOf(*reply)) return;
             // 1 means the node's key still existed. Otherwise other nodes may have reaped the
             // rooms meanwhile, so a node that believed itself registered writes them back.
             const bool was = *integerOf(*reply) == 1;
             if (registered_ && !was) {
                 log(LogLevel::Warning, "this node's registration had run out; its " +
                                            std::to_string(rooms_.size()) +
                                            " rooms go back into the lobby");
                 restoreRooms();
             }
             if (!registered_)
                 log(LogLevel::Info, "node " + node_ + " registered in the shared lobby");
             registered_ = true;
         });
}

// Writes the local rooms into Redis again. Repeating it is harmless: a room still there keeps its
// creation order. On "nameless" another room owns the name, so this one can be found by a search
// but not joined by name.
void SharedDirectory::restoreRooms() {
    for (const auto& [id, room] : rooms_)
        eval("restore", roomFields(id, room),
             [this, name = room.name](std::optional<RedisReply>&& reply) {
                 if (reply && reply->isText() && reply->text == "nameless")
                     log(LogLevel::Warning,
                         "room " + printable(name) +
                             " is back in the lobby, but its name was taken meanwhile");
             });
}

// Takes the node and its rooms out of the lobby, so no new players are sent there. The rooms
// themselves stay in rooms_ until their relays report them removed.
void SharedDirectory::startDraining() {
    draining_ = true;
    eval("deregister", {node_}, nullptr);
}

void SharedDirectory::tick(std::uint64_t nowMs) {
    // Set first, because registerNode() reckons the next renewal from it.
    now_ = nowMs;
    link_.tick(nowMs);
    // The link is ticked even while draining, but renewals stop: another one would put the node
    // back into the registry.
    if (draining_ || !link_.ready()) return;
    if (nowMs >= nextRenew_) registerNode();
    if (nowMs >= nextReap_) {
        // A quarter of the time-to-live, 750 ms for 3000, and never under 250 ms. Every node
        // reaps, and as a script run is atomic, a stopped node is removed and counted by just one
        // of them.
        nextReap_ = nowMs + static_cast<std::uint64_t>(std::max(250, settings_.nodeTtlMillis / 4));
        eval("reap", {}, [this](std::optional<RedisReply>&& reply) {
            if (!reply || reply->kind != RedisReply::Kind::Array || reply->items.size() != 2)
                return;
            const auto nodes = integerOf(reply->items[0]);
            const auto rooms = integerOf(reply->items[1]);
            if (nodes && *nodes > 0)
                log(LogLevel::Info, std::to_string(*nodes) + " node(s) stopped renewing; " +
                                        std::to_string(rooms.value_or(0)) +
                                        " of their rooms left the lobby");
        });
    }
}

}  // namespace tiltaro::rooms
