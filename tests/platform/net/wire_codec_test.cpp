/*
 * Checks the binary message format in both directions, from single values up to bundles of framed
 * messages. Two sample lists feed the round-trip and truncation tests, and the server list also
 * fills the bundle test. Malformed input is written byte by byte with ByteWriter, since it has to
 * break rules in chosen places, and is matched against the decoder's exact reason. The relay test
 * follows the shorter path in which a client's call or stream is viewed, put behind a sender
 * number and decoded as a server event.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "protocol/wire/Bundle.h"
#include "protocol/wire/MessageCodec.h"

namespace tiltaro::wire {
namespace {

// The overloads differ by direction. A bare Rpc or Stream converts to ClientMessage and so gets
// the client encoding, which the relay test relies on.
std::vector<std::uint8_t> bytesOf(const ClientMessage& m) {
    std::vector<std::uint8_t> out;
    encode(m, out);
    return out;
}
std::vector<std::uint8_t> bytesOf(const ServerMessage& m) {
    std::vector<std::uint8_t> out;
    encode(m, out);
    return out;
}

// One value for each of the seven argument types, including a two-byte UTF-8 character. The tests
// compare decoded values for exact equality, so a NaN here would fail even after a perfect round
// trip.
const std::vector<Value> kEveryType = {std::int32_t{-7},
                                       2.5f,
                                       std::string("h\xC3\xA9llo"),
                                       true,
                                       Vec2{1, -2},
                                       Vec3{0.022f, 4.35f, -2},
                                       Quat{0, 0, 0.7071f, 0.7071f}};

// The round-trip and truncation tests see only what is listed here, so a new client message needs
// an entry to be covered. EnterRoom appears with and without an account proof because the optional
// part changes the layout.
std::vector<ClientMessage> everyClientMessage() {
    RoomOptions friendRoom{
        2, true, true, {{"C0", 2}, {"C1", 0}, {"C2", std::string("12'4")}}, {"C0", "C1", "C2"}};
    Ticket t{};
    // The bytes run 0, 17, 34 and so on, so a ticket decoded with bytes shifted or swapped would
    // not compare equal.
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i * 17);
    return {
        Hello{kProtocolVersion, "tiltaro-local", "1.09"},
        JoinRandom{"Globby", "C0 = 1 AND C1 BETWEEN -1 AND 1", 2},
        CreateRoom{"", "Globby", friendRoom},
        JoinRoom{"a1b2c3"},
        JoinOrCreate{"a1b2c3", "Globby", friendRoom},
        JoinRandomOrCreate{"Globby", "C0 = 0 AND C1 = 0", 2, friendRoom},
        EnterRoom{t, "ada", {{"skin", std::string("3")}, {"rating", std::string("")}}},
        EnterRoom{t, "bob", {}, AccountProof{"12.1800000300.Zm9vYmFyLWJhei1xdXV4LTEyMzQ1Njc4OTA"}},
        LeaveRoom{},
        Rpc{RpcTarget::AllBuffered, 1001, "ShowFreezer", kEveryType},
        Instantiate{2001, "Player", {-0.1f, 5.2f, -2}, {0, 0, 1, 0}, 0},
        RequestOwnership{3},
        SetRoom{false, std::nullopt, {{"C1", 4}}},
        SetPlayer{std::string("bob"), {{"country", std::string("Côte d'Ivoire")}}},
        Stream{1001, 77, {true, false, 12.5f}},
        MatchResult{3, 1, "friendly", false},
        MatchResult{0, 2, "random", true},
    };
}

// Sample server messages for the round-trip, truncation and bundle tests; a new type needs an
// entry here to be covered. PlayerChanged leaves its optional field out, while its client
// counterpart SetPlayer fills it in, so both forms are encoded.
std::vector<ServerMessage> everyServerMessage() {
    Ticket t{};
    t.fill(9);
    Joined joined;
    joined.op = RoomOp::JoinOrCreate;
    joined.created = true;
    joined.room = {"a1b2c3", "Globby", {2, false, true, {{"C0", 1}}, {"C0"}}};
    joined.localNumber = 2;
    joined.masterNumber = 1;
    joined.players = {{1, "ada", {{"skin", std::string("1")}}}, {2, "bob", {}}};
    joined.streamRate = 10;
    return {
        Welcome{},
        Refused{static_cast<std::int16_t>(ReturnCode::UnknownApp), "Unknown application id \"x\""},
        GoToRoom{RoomOp::Create, "a1b2c3", "127.0.0.1", 5057, t},
        OpFailed{RoomOp::JoinRandom, static_cast<std::int16_t>(ReturnCode::NoMatchFound),
                 "No match found"},
        joined,
        PlayerEntered{{3, "cy", {{"league_type", std::string("2")}}}},
        PlayerLeft{3},
        MasterSwitched{2},
        RpcEvent{1, 5, "SetOpponentScore", {std::int32_t{3}}},
        Instantiated{2, {2001, "Player", {1, 2, 3}, {0, 0, 0, 1}, 0}},
        ObjectDestroyed{2001},
        OwnerChanged{4, 0},
        RoomChanged{false, false, {{"C2", std::string("x")}}},
        PlayerChanged{1, std::nullopt, {{"skin", std::string("2")}}},
        StreamEvent{2, {1001, 5, {1.5f}}},
        Notice{static_cast<std::int16_t>(ReturnCode::RateLimited), "Too many messages"},
        PlayerConnection{2, true, "Opponent's connection interrupted"},
    };
}

TEST(WireCodec, EveryMessageComesBackAsSent) {
    for (const auto& m : everyClientMessage()) {
        // The comparison covers the whole variant, so a message decoded as another type fails even
        // if its fields look alike. The index in the output tells which alternative broke.
        auto d = decodeClientMessage(bytesOf(m));
        ASSERT_TRUE(d) << "client message " << m.index() << ": " << d.error;
        EXPECT_EQ(*d.value, m) << "client message " << m.index();
    }
    for (const auto& m : everyServerMessage()) {
        auto d = decodeServerMessage(bytesOf(m));
        ASSERT_TRUE(d) << "server message " << m.index() << ": " << d.error;
        EXPECT_EQ(*d.value, m) << "server message " << m.index();
    }
}

TEST(WireCodec, EveryTruncationIsRefused) {
    for (const auto& m : everyClientMessage()) {
        auto bytes = bytesOf(m);
        // Tries each shorter prefix, from empty input up to one byte missing. A decoder that
        // filled in absent closing fields with defaults would fail here, so adding an optional
        // tail to a message breaks this test.
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decodeClientMessage(std::span(bytes).first(n)))
                << m.index() << " cut at " << n;
        // The decoder must use up its input exactly: one extra byte after a complete message is an
        // error, not padding.
        bytes.push_back(0);
        EXPECT_FALSE(decodeClientMessage(bytes)) << m.index() << " with a trailing byte";
    }
    for (const auto& m : everyServerMessage()) {
        auto bytes = bytesOf(m);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decodeServerMessage(std::span(bytes).first(n)))
                << m.index() << " cut at " << n;
    }
}

// A call to view 5 named "M" whose arguments are written by `args`.
std::vector<std::uint8_t> callWith(const std::function<void(ByteWriter&)>& args) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    // Target, view and method name are all valid, so decoding gets as far as the arguments and the
    // reported reason comes from what the case wrote. The first thing args writes is the argument
    // count.
    w.u8(static_cast<std::uint8_t>(MessageType::Rpc));
    w.u8(static_cast<std::uint8_t>(RpcTarget::Others));
    w.varint(5);
    w.string("M");
    args(w);
    return out;
}

// A room entry with ticket, nickname and no properties, then what `rest` writes.
std::vector<std::uint8_t> enterWith(const std::function<void(ByteWriter&)>& rest) {
    std::vector<std::uint8_t> out;
    ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(MessageType::EnterRoom));
    w.bytes(Ticket{});
    w.string("ada");
    // Zero properties. The next byte, the first that rest writes, is the account flag: 1 announces
    // a proof string, and 2 is out of range.
    w.varint(0);
    rest(w);
    return out;
}

// Each case is meant to be sound up to a single bad field, because the decoder reports one reason
// and the test compares its full text. Rewording an error message therefore means updating this
// table.
TEST(WireCodec, OutOfRangeFieldsAreRefusedWithAReason) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"NaN float", callWith([&](ByteWriter& w) { w.varint(1), w.u8(2), w.f32(nan); }),
         "non-finite float"},
        {"infinite vector",
         callWith([&](ByteWriter& w) { w.varint(1), w.u8(5), w.f32(1), w.f32(-inf); }),
         "non-finite float"},
        {"bool 2", callWith([](ByteWriter& w) { w.varint(1), w.u8(4), w.u8(2); }),
         "bool out of range"},
        {"unknown tag", callWith([](ByteWriter& w) { w.varint(1), w.u8(8), w.u32(0); }),
         "unknown value type"},
        {"33 arguments", callWith([](ByteWriter& w) {
             // All 33 integers are really written, so the input is not cut short and the count
             // itself is what gets refused.
             w.varint(33);
             for (int i = 0; i < 33; ++i) w.u8(1), w.i32(i);
         }),
         "number out of range"},
        {"invalid UTF-8", callWith([](ByteWriter& w) { w.varint(1), w.u8(3), w.string("\xC3("); }),
         "invalid UTF-8"},
        {"overlong UTF-8",
         callWith([](ByteWriter& w) { w.varint(1), w.u8(3), w.string("\xC0\xAF"); }),
         "invalid UTF-8"},
        {"NUL in a string", callWith([](ByteWriter& w) {
             // The length is given explicitly, since a plain C string would end at the NUL and the
             // byte under test would be lost.
             w.varint(1), w.u8(3), w.string(std::string_view("a\0b", 3));
         }),
         "invalid UTF-8"},
        {"string over 1024 bytes",
         callWith([](ByteWriter& w) { w.varint(1), w.u8(3), w.string(std::string(1025, 'x')); }),
         "number out of range"},
        {"ten-byte varint", callWith([](ByteWriter& w) {
             // 0xFF has the continuation bit set, so ten of them in the place of the argument
             // count form a number that has still not ended.
             for (int i = 0; i < 10; ++i) w.u8(0xFF);
         }),
         "varint too long"},
        {"target 5",
         {static_cast<std::uint8_t>(MessageType::Rpc), 5, 5, 1, 'M', 0},
         "call target out of range"},
        {"empty method", {static_cast<std::uint8_t>(MessageType::Rpc), 2, 5, 0, 0}, "empty name"},
        {"method of 65 bytes",
         [] {
             // Built by hand because callWith fixes the method name to one letter. Target 2 and
             // view 5 are valid, leaving the 65-byte name as the only fault.
             std::vector<std::uint8_t> out;
             ByteWriter w(out);
             w.u8(static_cast<std::uint8_t>(MessageType::Rpc)), w.u8(2), w.varint(5),
                 w.string(std::string(65, 'm')), w.varint(0);
             return out;
         }(),
         "number out of range"},
        {"duplicate property",
         [] {
             std::vector<std::uint8_t> out;
             ByteWriter w(out);
             // The zero flag leaves the optional field out, then two properties follow. Both have
             // the key skin, with values 1 and 2; the decoder must refuse the pair instead of
             // letting either value win.
             w.u8(static_cast<std::uint8_t>(MessageType::SetPlayer)), w.u8(0), w.varint(2);
             w.string("skin"), w.u8(1), w.i32(1), w.string("skin"), w.u8(1), w.i32(2);
             return out;
         }(),
         "duplicate property key"},
        {"float property",
         [] {
             std::vector<std::uint8_t> out;
             ByteWriter w(out);
             // Two zero flags skip the optional fields, then one property follows. Tag 2 marks a
             // float, which is allowed as a call argument but not as a property value.
             w.u8(static_cast<std::uint8_t>(MessageType::SetRoom)), w.u8(0), w.u8(0), w.varint(1);
             w.string("C0"), w.u8(2), w.f32(1);
             return out;
         }(),
         "property value neither int nor string"},
        {"optional flag 3",
         {static_cast<std::uint8_t>(MessageType::SetRoom), 3, 0, 0},
         "flag out of range"},
        {"account flag 2", enterWith([](ByteWriter& w) { w.u8(2); }), "account flag out of range"},
        {"space in a proof", enterWith([](ByteWriter& w) { w.u8(1), w.string("12 a"); }),
         "account proof malformed"},
        {"empty proof", enterWith([](ByteWriter& w) { w.u8(1), w.string(""); }),
         "account proof malformed"},
        {"proof over 512 bytes",
         enterWith([](ByteWriter& w) { w.u8(1), w.string(std::string(513, 's')); }),
         "number out of range"},
        {"result without a kind",
         [] {
             std::vector<std::uint8_t> out;
             ByteWriter w(out);
             w.u8(static_cast<std::uint8_t>(MessageType::MatchResult)), w.i32(1), w.i32(0);
             w.string(""), w.u8(0);
             return out;
         }(),
         "empty name"},
        {"unknown message type", {200}, "unknown message type"},
        {"server message from a client", bytesOf(ServerMessage(Welcome{})), "unknown message type"},
    };
    // The checks are EXPECT and not ASSERT, so one wrong case does not hide those after it. The
    // last case feeds a server message to the client decoder, which must not know its type.
    for (const auto& c : cases) {
        auto d = decodeClientMessage(c.bytes);
        EXPECT_FALSE(d) << c.what;
        EXPECT_EQ(d.error, c.reason) << c.what;
    }
}

// A relay does not rebuild the message: viewRpc checks the client's bytes and exposes a body, and
// writeRpcEvent puts the sender's number in front of it. The number comes from the caller, not
// from the client's bytes. Decoding the result must give the same view, method and arguments; the
// target is not part of the event.
TEST(WireCodec, RelayedCallKeepsEveryFieldBehindTheSendersNumber) {
    Rpc call{RpcTarget::AllViaServer, 1001, "ShootTheBall", kEveryType};
    auto bytes = bytesOf(call);
    std::string error;
    auto view = viewRpc(bytes, error);
    ASSERT_TRUE(view) << error;
    EXPECT_EQ(view->target, RpcTarget::AllViaServer);
    EXPECT_EQ(view->viewId, 1001u);
    EXPECT_EQ(view->method, "ShootTheBall");
    std::vector<std::uint8_t> relayed;
    writeRpcEvent(relayed, 2, view->body);
    auto d = decodeServerMessage(relayed);
    ASSERT_TRUE(d) << d.error;
    EXPECT_EQ(*d.value, ServerMessage(RpcEvent{2, 1001, "ShootTheBall", kEveryType}));

    // Streams take the same route through their own pair of functions, and the decoded event must
    // hold the original stream unchanged behind sender 1.
    Stream s{7, 41, {true, 3.5f}};
    auto sb = bytesOf(s);
    auto sv = viewStream(sb, error);
    ASSERT_TRUE(sv) << error;
    std::vector<std::uint8_t> relayedStream;
    writeStreamEvent(relayedStream, 1, sv->body);
    auto ds = decodeServerMessage(relayedStream);
    ASSERT_TRUE(ds) << ds.error;
    EXPECT_EQ(*ds.value, ServerMessage(StreamEvent{1, s}));

    // The hot-path check refuses what the full decoder refuses.
    auto nan = callWith([](ByteWriter& w) { w.varint(1), w.u8(2), w.f32(std::nanf("")); });
    EXPECT_FALSE(viewRpc(nan, error));
    EXPECT_EQ(error, "non-finite float");
    // The lost byte belongs to the last argument, so viewRpc has to walk all the arguments;
    // checking the header alone would let this call through.
    bytes.pop_back();
    EXPECT_FALSE(viewRpc(bytes, error));
}

// Writing takes three steps in order: beginMessage marks the start, encode appends the message,
// and endMessage closes it using that start. Each message is closed before the next begins.
TEST(WireBundle, MessagesSplitBackAndBrokenFramingIsReported) {
    std::vector<std::uint8_t> bundle;
    for (const auto& m : everyServerMessage()) {
        std::size_t start = beginMessage(bundle);
        encode(m, bundle);
        ASSERT_TRUE(endMessage(bundle, start));
    }
    std::vector<ServerMessage> back;
    ASSERT_TRUE(forEachMessage(bundle, [&](std::span<const std::uint8_t> m) {
        back.push_back(*decodeServerMessage(m).value);
    }));
    EXPECT_EQ(back, everyServerMessage());

    // A message is preceded by a two-byte length, low byte first. In the last case 1, 0 announces
    // one byte, 64, which is passed on; then 5, 0 announces five bytes where one remains. passed
    // is the number of messages delivered before the break.
    const struct {
        const char* what;
        std::vector<std::uint8_t> packet;
        int passed;
    } broken[] = {
        {"one byte", {1}, 0},
        {"zero length", {0, 0, 64}, 0},
        {"length past the end", {3, 0, 64, 0}, 0},
        {"good then cut", {1, 0, 64, 5, 0, 1}, 1},
    };
    for (const auto& b : broken) {
        int passed = 0;
        // A false result does not mean that nothing was delivered: messages ahead of the break
        // have already reached the callback.
        EXPECT_FALSE(forEachMessage(b.packet, [&](auto) { ++passed; })) << b.what;
        EXPECT_EQ(passed, b.passed) << b.what;
    }
    std::vector<std::uint8_t> big;
    std::size_t start = beginMessage(big);
    // Raw bytes stand for an encoded message one byte over the limit. endMessage must refuse it
    // and also take it back out, along with anything beginMessage added, so the buffer ends up
    // empty.
    big.resize(big.size() + kMaxMessageBytes + 1);
    EXPECT_FALSE(endMessage(big, start));
    EXPECT_TRUE(big.empty());
}

}  // namespace
}  // namespace tiltaro::wire
