// The encrypted framing between a client and the room service, without any network: the
// handshake against the pinned key, and what a meddler on the path can and cannot do with frames.
#include <gtest/gtest.h>

#include "protocol/wire/SecureSession.h"

namespace tiltaro::wire::secure {
namespace {

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The members initialise in declaration order and each one uses those above it, so the whole
// handshake runs as a Session is built: key pair, hello, the service's answer, the client's
// channels. Moving a line would read a member before it exists. If the hello is refused,
// clientSide stays empty, so tests check both optionals before using them.
struct Session {
    KeyPair service = newKeyPair();
    ClientHandshake client{service.publicKey};
    std::vector<std::uint8_t> hello = client.hello(bytes("hello from the lobby"));
    std::optional<Accepted> accepted = acceptHello(service, hello);
    std::optional<Channels> clientSide = accepted ? client.finish(accepted->reply) : std::nullopt;
};

TEST(SecureSession, TheFirstPacketRidesTheHelloAndBothSidesAgreeOnKeys) {
    Session s;
    ASSERT_TRUE(s.accepted);
    EXPECT_EQ(s.accepted->firstPacket, bytes("hello from the lobby"));
    ASSERT_TRUE(s.clientSide);
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint8_t> frame, plain;
        // Starts at 9, which neither side seals with here, so the checks for 1 and 0 show that
        // open really wrote the channel.
        std::uint8_t channel = 9;
        s.clientSide->seal(1, bytes("up " + std::to_string(i)), frame);
        ASSERT_TRUE(s.accepted->channels.open(frame, channel, plain));
        EXPECT_EQ(plain, bytes("up " + std::to_string(i)));
        EXPECT_EQ(channel, 1);
        frame.clear(), plain.clear();
        s.accepted->channels.seal(0, bytes("down"), frame);
        ASSERT_TRUE(s.clientSide->open(frame, channel, plain));
        EXPECT_EQ(plain, bytes("down"));
        EXPECT_EQ(channel, 0);
    }
}

TEST(SecureSession, OnlyTheHolderOfThePinnedKeyCanReadTheHelloOrAnswerIt) {
    Session s;
    const KeyPair impostor = newKeyPair();
    EXPECT_FALSE(acceptHello(impostor, s.hello)) << "a hello for another key does not open";

    // The impostor answers in the service's name with a hello of its own.
    ClientHandshake other(impostor.publicKey);
    // The impostor can open this hello because it was made for the impostor's own key. The forged
    // reply is therefore well formed, and the victim has to refuse it for who made it.
    auto forged = acceptHello(impostor, other.hello(bytes("x")));
    ASSERT_TRUE(forged);
    ClientHandshake victim(s.service.publicKey);
    // Called for its effect on the handshake; the returned bytes are dropped.
    victim.hello(bytes("x"));
    EXPECT_FALSE(victim.finish(forged->reply));

    // A genuine answer replayed to another connection, or altered anywhere, proves nothing.
    ClientHandshake later(s.service.publicKey);
    later.hello(bytes("hello from the lobby"));
    EXPECT_FALSE(later.finish(s.accepted->reply));
    for (std::size_t at = 0; at < s.accepted->reply.size(); ++at) {
        // Each altered byte gets its own handshake, so one failed finish cannot be the reason for
        // the next. The index runs over the reply of s, which relies on replies having equal
        // length.
        Session fresh;
        auto reply = fresh.accepted->reply;
        reply[at] ^= 0x20;
        EXPECT_FALSE(fresh.client.finish(reply)) << "byte " << at;
    }
    std::vector<std::uint8_t> cut = s.hello;
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(acceptHello(s.service, cut));
    std::vector<std::uint8_t> versioned = s.hello;
    versioned[1] = kVersion + 1;
    EXPECT_FALSE(acceptHello(s.service, versioned));
}

TEST(SecureSession, AlteredReplayedReflectedAndStaleFramesDoNotOpen) {
    Session s;
    ASSERT_TRUE(s.clientSide);
    Channels& up = *s.clientSide;
    Channels& service = s.accepted->channels;
    std::vector<std::uint8_t> frame, plain;
    std::uint8_t channel = 0;
    up.seal(0, bytes("ShootTheBall"), frame);
    for (std::size_t at = 0; at < frame.size(); ++at) {
        auto altered = frame;
        altered[at] ^= 0x01;
        EXPECT_FALSE(service.open(altered, channel, plain)) << "byte " << at;
    }
    // The untouched frame must still open after all the altered copies failed: a refused frame may
    // not use up its place in the replay check.
    ASSERT_TRUE(service.open(frame, channel, plain));
    EXPECT_FALSE(service.open(frame, channel, plain)) << "a replay";
    EXPECT_FALSE(up.open(frame, channel, plain)) << "reflected back to its sender";

    // Streams may arrive out of order: within the window each counts once, beyond it none.
    std::vector<std::vector<std::uint8_t>> frames(1100);
    for (auto& f : frames) up.seal(1, bytes("stream"), f);
    // Opening the last frame first moves the window to its newest position. Frame 500 is then 599
    // behind and must open, while frame 10 is 1089 behind and must not, so the window's reach has
    // to lie between those distances.
    ASSERT_TRUE(service.open(frames[1099], channel, plain));
    EXPECT_TRUE(service.open(frames[500], channel, plain)) << "late, within the window";
    EXPECT_FALSE(service.open(frames[500], channel, plain));
    EXPECT_FALSE(service.open(frames[10], channel, plain)) << "older than the window";
}

TEST(SecureSession, KeysTravelAsBase64OfExactly32Bytes) {
    const KeyPair k = newKeyPair();
    EXPECT_EQ(parseKey(keyText(k.publicKey)), k.publicKey);
    EXPECT_EQ(publicKeyOf(k.secretKey), k.publicKey);
    // Dropping four base64 characters takes away three bytes, leaving 29 of the 32, so well-formed
    // text of the wrong length is refused too.
    for (const std::string& bad :
         std::vector<std::string>{"", "not base64!", keyText(k.publicKey).substr(4),
                                  keyText(k.publicKey) + "AAAA", keyText(k.publicKey) + " "})
        EXPECT_FALSE(parseKey(bad)) << bad;
}

}  // namespace
}  // namespace tiltaro::wire::secure
