/*
 * Converts messages between their structs and bytes: a type byte, then the fields in a fixed order
 * with no names or padding. The encode functions visit the variant and append to a buffer; the
 * decode functions switch on the type byte, fill a struct and pass it through finish, which
 * returns it only if the reader is still good and fully used. The view functions check a call or
 * stream without building its values, so that its body can be copied as it stands into an event by
 * writeRpcEvent or writeStreamEvent. Limits are applied when reading.
 */
#include "protocol/wire/MessageCodec.h"

#include <limits>

#include "protocol/wire/Bundle.h"

namespace tiltaro::wire {
namespace {

// Passed to varint() wherever an id or player number is read, so the narrowing to 32 bits that
// follows cannot lose anything; a larger number fails the message.
constexpr std::uint64_t kMaxId = std::numeric_limits<std::uint32_t>::max();

// Joins several lambdas into one visitor by inheriting the call operator of each. std::visit needs
// a call for every alternative, so a message type that no lambda accepts stops the build.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the list of bases from the lambdas in the braces, whose types cannot be spelled out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// ---- shared pieces ----

void writeName(ByteWriter& w, std::string_view s) { w.string(s); }

// A failed read also returns an empty string, so r.ok() tells a name that was sent empty from one
// that could not be read. Callers pass allowEmpty where an empty name is acceptable on the wire.
std::string readName(ByteReader& r, bool allowEmpty) {
    std::string s = r.string(kMaxNameBytes);
    if (!allowEmpty && s.empty() && r.ok()) r.fail("empty name");
    return s;
}

}  // namespace

// Writes a count, then key, tag and value for each entry. One property "a" = 5 takes eight bytes:
// 01 for the count, 01 61 for the key, the tag, then 05 00 00 00.
void writeProperties(ByteWriter& w, const Properties& props) {
    w.varint(props.size());
    for (const auto& [key, value] : props) {
        writeName(w, key);
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            w.u8(static_cast<std::uint8_t>(ValueTag::Int));
            w.i32(*i);
        } else {
            w.u8(static_cast<std::uint8_t>(ValueTag::String));
            w.string(std::get<std::string>(value));
        }
    }
}

void readProperties(ByteReader& r, Properties& props) {
    // A count above the limit fails the reader and returns 0, so the loop does not start.
    std::uint64_t n = r.varint(kMaxProperties);
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
        std::string key = readName(r, false);
        auto tag = static_cast<ValueTag>(r.u8());
        PropertyValue value;
        // Properties take only two of the value tags; the others that readValue knows are refused
        // here. If the key already failed, the tag reads as 0 and either branch leaves the first
        // reason in place.
        if (tag == ValueTag::Int)
            value = r.i32();
        else if (tag == ValueTag::String)
            value = r.string(kMaxTextBytes);
        else
            r.fail("property value neither int nor string");
        // Stops before a half-read entry is stored; entries read earlier stay in props, and the
        // caller is expected to drop the message.
        if (!r.ok()) return;
        // emplace does not replace an existing entry, so a repeated key is caught here and fails
        // the message instead of one value silently winning.
        if (!props.emplace(std::move(key), std::move(value)).second)
            r.fail("duplicate property key");
    }
}

bool isValidAccountProof(const AccountProof& a) {
    if (a.proof.empty() || a.proof.size() > kMaxProofBytes) return false;
    // Accepts 0x21 to 0x7E, printable ASCII without the space. A byte of 0x80 or more is refused
    // either way: where char is signed it is negative and fails the first test, where it is
    // unsigned it fails the second.
    for (char c : a.proof)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

namespace {

void writeAccount(ByteWriter& w, const std::optional<AccountProof>& a) {
    w.u8(a ? 1 : 0);
    if (a) w.string(a->proof);
}

void readAccount(ByteReader& r, std::optional<AccountProof>& a) {
    std::uint8_t present = r.u8();
    if (present > 1) r.fail("account flag out of range");
    // With flag 0 the optional is left as it was, and a flag that could not be read also comes
    // back as 0.
    if (present != 1 || !r.ok()) return;
    AccountProof proof;
    proof.proof = r.string(kMaxProofBytes);
    // The read has already bounded the length and checked UTF-8; this adds the stricter rules, not
    // empty and printable ASCII only.
    if (r.ok() && !isValidAccountProof(proof)) r.fail("account proof malformed");
    a = std::move(proof);
}

// Three states in one byte: 0 for not set, 1 for false, 2 for true. Unset must stay distinct from
// false, and readOptionalBool relies on the same numbers.
void writeOptionalBool(ByteWriter& w, const std::optional<bool>& b) { w.u8(!b ? 0 : (*b ? 2 : 1)); }

std::optional<bool> readOptionalBool(ByteReader& r) {
    std::uint8_t b = r.u8();
    if (b > 2) r.fail("flag out of range");
    if (b == 0) return std::nullopt;
    return b == 2;
}

void writeOptions(ByteWriter& w, const RoomOptions& o) {
    w.u8(o.maxPlayers);
    // Open is bit 0 and visible is bit 1, so a room that is visible but not open gives 2, and one
    // that is both gives 3.
    w.u8(static_cast<std::uint8_t>((o.open ? 1 : 0) | (o.visible ? 2 : 0)));
    writeProperties(w, o.properties);
    w.varint(o.lobbyKeys.size());
    for (const auto& k : o.lobbyKeys) writeName(w, k);
}

void readOptions(ByteReader& r, RoomOptions& o) {
    o.maxPlayers = r.u8();
    std::uint8_t flags = r.u8();
    // Only two bits are defined. Refusing the rest means that a new flag needs a change on both
    // sides before it can be sent.
    if (flags > 3) r.fail("room flags out of range");
    o.open = flags & 1;
    o.visible = flags & 2;
    readProperties(r, o.properties);
    // The key list has the same upper limit as the properties. Keys must not be empty, and they
    // are kept in the order they arrive.
    std::uint64_t n = r.varint(kMaxProperties);
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) o.lobbyKeys.push_back(readName(r, false));
}

// A ticket has a fixed size, so it goes out without a length; both ends must be built with the
// same size of Ticket.
void writeTicket(ByteWriter& w, const Ticket& t) { w.bytes(t); }

void readTicket(ByteReader& r, Ticket& t) {
    auto b = r.bytes(t.size());
    // A short input yields an empty span and a failed reader, in which case the ticket is left
    // untouched rather than partly filled.
    if (r.ok()) std::copy(b.begin(), b.end(), t.begin());
}

void writeValues(ByteWriter& w, const std::vector<Value>& values) {
    w.varint(values.size());
    for (const auto& v : values) writeValue(w, v);
}

// With out null the values are still read and checked one by one but not kept, which is how
// viewRpc and viewStream validate a message without building a vector.
void readValues(ByteReader& r, std::vector<Value>* out) {
    std::uint64_t n = r.varint(kMaxArgs);
    // The count is already held to kMaxArgs, or is 0 after a failure, so a large number on the
    // wire cannot cause a large reservation.
    if (out) out->reserve(static_cast<std::size_t>(n));
    for (std::uint64_t i = 0; i < n && r.ok(); ++i) {
        if (out) {
            // The element is added first and read in place. If the read fails it stays at its
            // default, and the failed reader makes the caller drop the list.
            out->emplace_back();
            readValue(r, &out->back());
        } else {
            readValue(r, nullptr);
        }
    }
}

void writeVec3(ByteWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}
// Separate statements fix the order x, y, z. As arguments of a single call the reads could run in
// any order and swap the components.
Vec3 readVec3(ByteReader& r) {
    Vec3 v;
    v.x = r.f32();
    v.y = r.f32();
    v.z = r.f32();
    return v;
}
void writeQuat(ByteWriter& w, const Quat& q) {
    w.f32(q.x);
    w.f32(q.y);
    w.f32(q.z);
    w.f32(q.w);
}
// The order x, y, z, w must match writeQuat. The components are known to be finite, but the length
// of the quaternion is not checked here.
Quat readQuat(ByteReader& r) {
    Quat q;
    q.x = r.f32();
    q.y = r.f32();
    q.z = r.f32();
    q.w = r.f32();
    return q;
}

void writePlayer(ByteWriter& w, const PlayerInfo& p) {
    w.varint(p.number);
    w.string(p.nickname);
    writeProperties(w, p.properties);
}
// The nickname is read as text, not as a name, so it may be empty and has the text limit instead
// of the name limit.
void readPlayer(ByteReader& r, PlayerInfo& p) {
    p.number = static_cast<std::uint32_t>(r.varint(kMaxId));
    p.nickname = r.string(kMaxTextBytes);
    readProperties(r, p.properties);
}

// Shared by the client's Instantiate and the server's Instantiated, where the owner goes in front;
// a change to the layout here changes both messages.
void writeInstantiate(ByteWriter& w, const Instantiate& m) {
    w.varint(m.viewId);
    writeName(w, m.templateName);
    writeVec3(w, m.position);
    writeQuat(w, m.rotation);
    w.u8(m.group);
}
void readInstantiate(ByteReader& r, Instantiate& m) {
    m.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
    m.templateName = readName(r, false);
    m.position = readVec3(r);
    m.rotation = readQuat(r);
    m.group = r.u8();
}

RoomOp readOp(ByteReader& r) {
    std::uint8_t op = r.u8();
    // Valid operations run from 1 to kLastRoomOp. The cast below still takes place for a refused
    // value, but finish then withholds the message that holds it.
    if (op < 1 || op > kLastRoomOp) r.fail("room operation out of range");
    return static_cast<RoomOp>(op);
}

// This body ends both Stream and StreamEvent. viewStream hands it on as raw bytes and
// writeStreamEvent puts it behind a sender, so the two messages must keep the same body layout.
void writeStreamBody(ByteWriter& w, const Stream& s) {
    w.varint(s.viewId);
    w.u32(s.sequence);
    writeValues(w, s.values);
}
void readStreamBody(ByteReader& r, Stream& s) {
    s.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
    s.sequence = r.u32();
    readValues(r, &s.values);
}

// The common tail of Rpc and RpcEvent: view id, method, arguments. What differs between them, the
// target or the sender, goes before it, which lets the relay step copy the tail unchanged.
void writeRpcBody(ByteWriter& w, std::uint32_t viewId, const std::string& method,
                  const std::vector<Value>& args) {
    w.varint(viewId);
    writeName(w, method);
    writeValues(w, args);
}

// Must be the first thing written for a message, since the decoders and the view functions pick
// their path from this byte.
void type(ByteWriter& w, MessageType t) { w.u8(static_cast<std::uint8_t>(t)); }

template <class T>
Decoded<T> finish(ByteReader& r, T value) {
    // Left-over bytes are an error, so a PlayerLeft with one byte after its number is refused. It
    // also means that a field added to the end of a message is rejected by a peer that does not
    // know it.
    if (r.ok() && !r.atEnd()) r.fail("trailing bytes");
    // The struct is dropped on failure. This is what allows the decoders to fill fields without a
    // check after each one, even with zero values or enum values out of range.
    if (!r.ok()) return {std::nullopt, r.error()};
    return {std::move(value), {}};
}

}  // namespace

// start must be the value beginMessage returned, so that the two bytes before it are the reserved
// length field.
bool endMessage(std::vector<std::uint8_t>& bundle, std::size_t start) {
    std::size_t n = bundle.size() - start;
    // An empty message is refused along with an oversized one, because forEachMessage treats a
    // zero length as broken framing. Cutting back to start - 2 removes the length field too, and
    // the messages before it stay intact.
    if (n == 0 || n > kMaxMessageBytes) {
        bundle.resize(start - 2);
        return false;
    }
    // Low byte first: a message of 300 bytes stores 2C 01.
    bundle[start - 2] = static_cast<std::uint8_t>(n);
    bundle[start - 1] = static_cast<std::uint8_t>(n >> 8);
    return true;
}

// The tag comes from tagOf and the payload from the lambda that matches the held type; each pair
// must agree with the case for that tag in readValue. Lambdas with the exact type win over
// conversions, so a bool is not written as an int.
void writeValue(ByteWriter& w, const Value& v) {
    w.u8(static_cast<std::uint8_t>(tagOf(v)));
    std::visit(Overloaded{
                   [&](std::int32_t i) { w.i32(i); },
                   [&](float f) { w.f32(f); },
                   [&](const std::string& s) { w.string(s); },
                   [&](bool b) { w.u8(b ? 1 : 0); },
                   [&](const Vec2& p) {
                       w.f32(p.x);
                       w.f32(p.y);
                   },
                   [&](const Vec3& p) { writeVec3(w, p); },
                   [&](const Quat& q) { writeQuat(w, q); },
               },
               v);
}

// Reads one tagged value. With out null it moves the reader past the value and applies the same
// checks.
void readValue(ByteReader& r, Value* out) {
    auto tag = static_cast<ValueTag>(r.u8());
    Value v;
    switch (tag) {
        case ValueTag::Int: v = r.i32(); break;
        case ValueTag::Float: v = r.f32(); break;
        case ValueTag::String:
            // When nothing is kept, the view gives the same length and UTF-8 checks without
            // copying the string.
            if (out)
                v = r.string(kMaxTextBytes);
            else
                r.stringView(kMaxTextBytes);
            break;
        case ValueTag::Bool: v = r.boolean(); break;
        case ValueTag::Vec2: {
            Vec2 p;
            p.x = r.f32();
            p.y = r.f32();
            v = p;
            break;
        }
        case ValueTag::Vec3: v = readVec3(r); break;
        case ValueTag::Quat: v = readQuat(r); break;
        // The size of an unknown type cannot be known, so there is no way to skip it and carry on;
        // the whole message fails.
        default: r.fail("unknown value type"); return;
    }
    // *out is replaced only by a value that was read completely.
    if (out && r.ok()) *out = std::move(v);
}

// Appends one message without its length. To put it in a bundle, call beginMessage before and
// endMessage after. The order of the writes in each lambda is the format, and the matching case in
// decodeClientMessage must read in the same order.
void encode(const ClientMessage& message, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    std::visit(Overloaded{
                   [&](const Hello& m) {
                       type(w, MessageType::Hello);
                       w.u16(m.protocol);
                       writeName(w, m.appId);
                       writeName(w, m.gameVersion);
                   },
                   [&](const JoinRandom& m) {
                       type(w, MessageType::JoinRandom);
                       writeName(w, m.lobby);
                       // Text and names have the same form on the wire, a length and the bytes;
                       // they differ in the limit used when they are read back.
                       w.string(m.filter);
                       w.u8(m.expectedMaxPlayers);
                   },
                   [&](const CreateRoom& m) {
                       type(w, MessageType::CreateRoom);
                       writeName(w, m.name);
                       writeName(w, m.lobby);
                       writeOptions(w, m.options);
                   },
                   [&](const JoinRoom& m) {
                       type(w, MessageType::JoinRoom);
                       writeName(w, m.name);
                   },
                   [&](const JoinOrCreate& m) {
                       type(w, MessageType::JoinOrCreate);
                       writeName(w, m.name);
                       writeName(w, m.lobby);
                       writeOptions(w, m.options);
                   },
                   [&](const JoinRandomOrCreate& m) {
                       type(w, MessageType::JoinRandomOrCreate);
                       writeName(w, m.lobby);
                       w.string(m.filter);
                       w.u8(m.expectedMaxPlayers);
                       writeOptions(w, m.options);
                   },
                   [&](const EnterRoom& m) {
                       type(w, MessageType::EnterRoom);
                       writeTicket(w, m.ticket);
                       w.string(m.nickname);
                       writeProperties(w, m.properties);
                       writeAccount(w, m.account);
                   },
                   [&](const LeaveRoom&) { type(w, MessageType::LeaveRoom); },
                   [&](const Rpc& m) {
                       type(w, MessageType::Rpc);
                       // The target stands before the shared body, so viewRpc can cut it off and
                       // leave a body that fits an RpcEvent.
                       w.u8(static_cast<std::uint8_t>(m.target));
                       writeRpcBody(w, m.viewId, m.method, m.args);
                   },
                   [&](const Instantiate& m) {
                       type(w, MessageType::Instantiate);
                       writeInstantiate(w, m);
                   },
                   [&](const RequestOwnership& m) {
                       type(w, MessageType::RequestOwnership);
                       w.varint(m.viewId);
                   },
                   [&](const SetRoom& m) {
                       type(w, MessageType::SetRoom);
                       writeOptionalBool(w, m.open);
                       writeOptionalBool(w, m.visible);
                       writeProperties(w, m.properties);
                   },
                   [&](const SetPlayer& m) {
                       type(w, MessageType::SetPlayer);
                       // The presence byte keeps an empty nickname distinct from no nickname.
                       w.u8(m.nickname ? 1 : 0);
                       if (m.nickname) w.string(*m.nickname);
                       writeProperties(w, m.properties);
                   },
                   [&](const Stream& m) {
                       type(w, MessageType::Stream);
                       writeStreamBody(w, m);
                   },
                   [&](const MatchResult& m) {
                       type(w, MessageType::MatchResult);
                       w.i32(m.ownScore);
                       w.i32(m.opponentScore);
                       writeName(w, m.kind);
                       w.u8(m.forfeit ? 1 : 0);
                   },
               },
               message);
}

// The counterpart for messages from the server, with the same rules: append only, no length, and
// field order tied to decodeServerMessage.
void encode(const ServerMessage& message, std::vector<std::uint8_t>& out) {
    ByteWriter w(out);
    std::visit(Overloaded{
                   [&](const Welcome& m) {
                       type(w, MessageType::Welcome);
                       w.u16(m.protocol);
                   },
                   [&](const Refused& m) {
                       type(w, MessageType::Refused);
                       // A negative code travels as its 16-bit two's complement: -1 goes out as FF
                       // FF, and the decoder casts through int16_t to get -1 back.
                       w.u16(static_cast<std::uint16_t>(m.code));
                       w.string(m.message);
                   },
                   [&](const GoToRoom& m) {
                       type(w, MessageType::GoToRoom);
                       w.u8(static_cast<std::uint8_t>(m.op));
                       writeName(w, m.roomName);
                       writeName(w, m.host);
                       w.u16(m.port);
                       writeTicket(w, m.ticket);
                   },
                   [&](const OpFailed& m) {
                       type(w, MessageType::OpFailed);
                       w.u8(static_cast<std::uint8_t>(m.op));
                       w.u16(static_cast<std::uint16_t>(m.code));
                       w.string(m.message);
                   },
                   [&](const Joined& m) {
                       type(w, MessageType::Joined);
                       w.u8(static_cast<std::uint8_t>(m.op));
                       w.u8(m.created ? 1 : 0);
                       writeName(w, m.room.name);
                       writeName(w, m.room.lobby);
                       writeOptions(w, m.room.options);
                       w.varint(m.localNumber);
                       w.varint(m.masterNumber);
                       // The reader accepts at most kMaxPlayersListed entries; a longer list makes
                       // it refuse the whole message.
                       w.varint(m.players.size());
                       for (const auto& p : m.players) writePlayer(w, p);
                       w.u16(m.streamRate);
                   },
                   [&](const PlayerEntered& m) {
                       type(w, MessageType::PlayerEntered);
                       writePlayer(w, m.player);
                   },
                   [&](const PlayerLeft& m) {
                       type(w, MessageType::PlayerLeft);
                       w.varint(m.number);
                   },
                   [&](const MasterSwitched& m) {
                       type(w, MessageType::MasterSwitched);
                       w.varint(m.number);
                   },
                   [&](const RpcEvent& m) {
                       type(w, MessageType::RpcEvent);
                       // Sender, then body: the layout that writeRpcEvent produces from raw bytes.
                       // The two must change together.
                       w.varint(m.sender);
                       writeRpcBody(w, m.viewId, m.method, m.args);
                   },
                   [&](const Instantiated& m) {
                       type(w, MessageType::Instantiated);
                       w.varint(m.owner);
                       writeInstantiate(w, m.object);
                   },
                   [&](const ObjectDestroyed& m) {
                       type(w, MessageType::ObjectDestroyed);
                       w.varint(m.viewId);
                   },
                   [&](const OwnerChanged& m) {
                       type(w, MessageType::OwnerChanged);
                       w.varint(m.viewId);
                       w.varint(m.owner);
                   },
                   [&](const RoomChanged& m) {
                       type(w, MessageType::RoomChanged);
                       writeOptionalBool(w, m.open);
                       writeOptionalBool(w, m.visible);
                       writeProperties(w, m.properties);
                   },
                   [&](const PlayerChanged& m) {
                       type(w, MessageType::PlayerChanged);
                       w.varint(m.number);
                       w.u8(m.nickname ? 1 : 0);
                       if (m.nickname) w.string(*m.nickname);
                       writeProperties(w, m.properties);
                   },
                   [&](const StreamEvent& m) {
                       type(w, MessageType::StreamEvent);
                       // Same layout as writeStreamEvent, which must follow a change made here.
                       w.varint(m.sender);
                       writeStreamBody(w, m.stream);
                   },
                   [&](const Notice& m) {
                       type(w, MessageType::Notice);
                       w.u16(static_cast<std::uint16_t>(m.code));
                       w.string(m.message);
                   },
                   [&](const PlayerConnection& m) {
                       type(w, MessageType::PlayerConnection);
                       w.varint(m.number);
                       w.u8(m.interrupted ? 1 : 0);
                       w.string(m.message);
                   },
               },
               message);
}

// Expects exactly one message without its length, such as forEachMessage passes on. The result
// owns its strings and values, so the input may go away afterwards; viewRpc and viewStream are the
// ways to avoid those copies.
Decoded<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    auto t = static_cast<MessageType>(r.u8());
    switch (t) {
        case MessageType::Hello: {
            Hello m;
            m.protocol = r.u16();
            m.appId = readName(r, true);
            m.gameVersion = readName(r, true);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::JoinRandom: {
            JoinRandom m;
            m.lobby = readName(r, true);
            m.filter = r.string(kMaxTextBytes);
            m.expectedMaxPlayers = r.u8();
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::CreateRoom: {
            CreateRoom m;
            // An empty name is accepted when creating a room, while JoinRoom and JoinOrCreate
            // below need one to look for.
            m.name = readName(r, true);
            m.lobby = readName(r, true);
            readOptions(r, m.options);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::JoinRoom: {
            JoinRoom m;
            m.name = readName(r, false);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::JoinOrCreate: {
            JoinOrCreate m;
            m.name = readName(r, false);
            m.lobby = readName(r, true);
            readOptions(r, m.options);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::JoinRandomOrCreate: {
            JoinRandomOrCreate m;
            m.lobby = readName(r, true);
            m.filter = r.string(kMaxTextBytes);
            m.expectedMaxPlayers = r.u8();
            readOptions(r, m.options);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::EnterRoom: {
            EnterRoom m;
            readTicket(r, m.ticket);
            m.nickname = r.string(kMaxTextBytes);
            readProperties(r, m.properties);
            readAccount(r, m.account);
            return finish<ClientMessage>(r, std::move(m));
        }
        // There are no fields, so finish fails if anything follows the type byte.
        case MessageType::LeaveRoom: return finish<ClientMessage>(r, LeaveRoom{});
        case MessageType::Rpc: {
            Rpc m;
            std::uint8_t target = r.u8();
            // The check is made on the raw byte, before it becomes an enum value that other code
            // may switch on.
            if (target >= kRpcTargetCount) r.fail("call target out of range");
            m.target = static_cast<RpcTarget>(target);
            m.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
            m.method = readName(r, false);
            readValues(r, &m.args);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::Instantiate: {
            Instantiate m;
            readInstantiate(r, m);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::RequestOwnership: {
            RequestOwnership m;
            m.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::SetRoom: {
            SetRoom m;
            m.open = readOptionalBool(r);
            m.visible = readOptionalBool(r);
            readProperties(r, m.properties);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::SetPlayer: {
            SetPlayer m;
            // A flag that cannot be read, or is above 1, returns false, so the nickname stays
            // unset and the reader stays failed.
            if (r.boolean()) m.nickname = r.string(kMaxTextBytes);
            readProperties(r, m.properties);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::Stream: {
            Stream m;
            readStreamBody(r, m);
            return finish<ClientMessage>(r, std::move(m));
        }
        case MessageType::MatchResult: {
            MatchResult m;
            m.ownScore = r.i32();
            m.opponentScore = r.i32();
            m.kind = readName(r, false);
            m.forfeit = r.boolean();
            return finish<ClientMessage>(r, std::move(m));
        }
        default: break;
    }
    // Reached for a type that the switch does not list. Empty input reads as type 0 with the
    // reader already failed, so it is reported as truncated and not as an unknown type.
    return {std::nullopt, r.ok() ? "unknown message type" : r.error()};
}

// Works like decodeClientMessage for the other direction. Each case leaves the checks to finish,
// so a new case must return through it as well.
Decoded<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes) {
    ByteReader r(bytes);
    auto t = static_cast<MessageType>(r.u8());
    switch (t) {
        case MessageType::Welcome: {
            Welcome m;
            m.protocol = r.u16();
            return finish<ServerMessage>(r, m);
        }
        case MessageType::Refused: {
            Refused m;
            // Going through int16_t restores the sign; assigning the unsigned value to a wider
            // type would turn -1 into 65535.
            m.code = static_cast<std::int16_t>(r.u16());
            m.message = r.string(kMaxTextBytes);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::GoToRoom: {
            GoToRoom m;
            m.op = readOp(r);
            m.roomName = readName(r, false);
            m.host = readName(r, false);
            m.port = r.u16();
            readTicket(r, m.ticket);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::OpFailed: {
            OpFailed m;
            m.op = readOp(r);
            m.code = static_cast<std::int16_t>(r.u16());
            m.message = r.string(kMaxTextBytes);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::Joined: {
            Joined m;
            m.op = readOp(r);
            m.created = r.boolean();
            m.room.name = readName(r, false);
            m.room.lobby = readName(r, true);
            readOptions(r, m.room.options);
            m.localNumber = static_cast<std::uint32_t>(r.varint(kMaxId));
            m.masterNumber = static_cast<std::uint32_t>(r.varint(kMaxId));
            std::uint64_t n = r.varint(kMaxPlayersListed);
            // The count is capped, and r.ok() ends the loop at the first bad player instead of
            // adding empty ones up to n. The last entry may be half filled then, but finish drops
            // the list.
            for (std::uint64_t i = 0; i < n && r.ok(); ++i) readPlayer(r, m.players.emplace_back());
            m.streamRate = r.u16();
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::PlayerEntered: {
            PlayerEntered m;
            readPlayer(r, m.player);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::PlayerLeft: {
            PlayerLeft m;
            m.number = static_cast<std::uint32_t>(r.varint(kMaxId));
            return finish<ServerMessage>(r, m);
        }
        case MessageType::MasterSwitched: {
            MasterSwitched m;
            m.number = static_cast<std::uint32_t>(r.varint(kMaxId));
            return finish<ServerMessage>(r, m);
        }
        case MessageType::RpcEvent: {
            RpcEvent m;
            m.sender = static_cast<std::uint32_t>(r.varint(kMaxId));
            m.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
            m.method = readName(r, false);
            readValues(r, &m.args);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::Instantiated: {
            Instantiated m;
            m.owner = static_cast<std::uint32_t>(r.varint(kMaxId));
            readInstantiate(r, m.object);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::ObjectDestroyed: {
            ObjectDestroyed m;
            m.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
            return finish<ServerMessage>(r, m);
        }
        case MessageType::OwnerChanged: {
            OwnerChanged m;
            m.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
            m.owner = static_cast<std::uint32_t>(r.varint(kMaxId));
            return finish<ServerMessage>(r, m);
        }
        case MessageType::RoomChanged: {
            RoomChanged m;
            m.open = readOptionalBool(r);
            m.visible = readOptionalBool(r);
            readProperties(r, m.properties);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::PlayerChanged: {
            PlayerChanged m;
            m.number = static_cast<std::uint32_t>(r.varint(kMaxId));
            if (r.boolean()) m.nickname = r.string(kMaxTextBytes);
            readProperties(r, m.properties);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::StreamEvent: {
            StreamEvent m;
            m.sender = static_cast<std::uint32_t>(r.varint(kMaxId));
            readStreamBody(r, m.stream);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::Notice: {
            Notice m;
            m.code = static_cast<std::int16_t>(r.u16());
            m.message = r.string(kMaxTextBytes);
            return finish<ServerMessage>(r, std::move(m));
        }
        case MessageType::PlayerConnection: {
            PlayerConnection m;
            m.number = static_cast<std::uint32_t>(r.varint(kMaxId));
            m.interrupted = r.boolean();
            m.message = r.string(kMaxTextBytes);
            return finish<ServerMessage>(r, std::move(m));
        }
        default: break;
    }
    return {std::nullopt, r.ok() ? "unknown message type" : r.error()};
}

// Applies the checks that decodeClientMessage makes for a call, without copying the method or the
// arguments. The method and body of the result point into bytes, which must stay alive and
// unchanged while the view is in use. error is written only on failure.
std::optional<RpcView> viewRpc(std::span<const std::uint8_t> bytes, std::string& error) {
    ByteReader r(bytes);
    if (static_cast<MessageType>(r.u8()) != MessageType::Rpc) r.fail("not a call");
    RpcView v;
    std::uint8_t target = r.u8();
    if (target >= kRpcTargetCount) r.fail("call target out of range");
    v.target = static_cast<RpcTarget>(target);
    // Taken after the target and before the view id, because the id belongs to the body that is
    // passed on.
    const std::uint8_t* bodyStart = r.position();
    v.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
    v.method = r.stringView(kMaxNameBytes);
    // The rule of readName for required names, repeated here because readName would copy the
    // string.
    if (r.ok() && v.method.empty()) r.fail("empty name");
    // The body will be forwarded without another look, so its arguments have to be checked now
    // even though nothing keeps them.
    readValues(r, nullptr);
    if (r.ok() && !r.atEnd()) r.fail("trailing bytes");
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    // The reader ended exactly at the end of the input, so the body is the checked fields and
    // nothing more. With view id 5, method "hit" and no arguments it is 05 03 68 69 74 00.
    v.body = std::span<const std::uint8_t>(bodyStart, bytes.data() + bytes.size());
    return v;
}

// The same approach for streams: full check, no copies, and a body that points into bytes. The
// view id and sequence are also decoded, so a caller can use them without parsing the body.
std::optional<StreamView> viewStream(std::span<const std::uint8_t> bytes, std::string& error) {
    ByteReader r(bytes);
    if (static_cast<MessageType>(r.u8()) != MessageType::Stream) r.fail("not a stream");
    StreamView v;
    // A stream has no target, so its body starts right after the type byte.
    const std::uint8_t* bodyStart = r.position();
    v.viewId = static_cast<std::uint32_t>(r.varint(kMaxId));
    v.sequence = r.u32();
    readValues(r, nullptr);
    if (r.ok() && !r.atEnd()) r.fail("trailing bytes");
    if (!r.ok()) {
        error = r.error();
        return std::nullopt;
    }
    v.body = std::span<const std::uint8_t>(bodyStart, bytes.data() + bytes.size());
    return v;
}

// Builds an RpcEvent from the body of an RpcView. For sender 2 and the body 05 03 68 69 74 00 it
// appends the type, 02, and those six bytes. The body is not checked here, so it should come from
// viewRpc, and it must not point into out, which may reallocate while it grows.
void writeRpcEvent(std::vector<std::uint8_t>& out, std::uint32_t sender,
                   std::span<const std::uint8_t> body) {
    ByteWriter w(out);
    type(w, MessageType::RpcEvent);
    w.varint(sender);
    w.bytes(body);
}

// The stream counterpart, for a body from viewStream, under the same conditions. As with encode,
// the length field is left to beginMessage and endMessage.
void writeStreamEvent(std::vector<std::uint8_t>& out, std::uint32_t sender,
                      std::span<const std::uint8_t> body) {
    ByteWriter w(out);
    type(w, MessageType::StreamEvent);
    w.varint(sender);
    w.bytes(body);
}

}  // namespace tiltaro::wire
