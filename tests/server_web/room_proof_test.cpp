// The room service's account proof, from a real tiltaro-web process: signed with the key of
// its settings, checked here with the public key its admin command prints, as tiltaro-rooms
// checks it.
#include <gtest/gtest.h>

#include <sodium.h>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

// A fixed seed for the test only; a service never has one built in.
const char* const kSeed = "8f1c2a7be0d94c35a6b81f0e7d2c9a4b5e6f708192a3b4c5d6e7f8091a2b3c4d";

// Keeps empty parts and pushes whatever follows the last separator, so n separators give n + 1
// parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part. The checks for six
// parts rely on this.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// True when `proof` is "<message>.<signature>" signed by `publicKeyHex` for account `id`.
bool verifies(const std::string& proof, const std::string& publicKeyHex, const std::string& id) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sig[crypto_sign_BYTES];
    std::size_t n = 0;
    // The last dot is the border, because URL-safe base64 has no dot in its alphabet while the
    // message might.
    auto dot = proof.rfind('.');
    // The length check catches a short key that is still valid hex; one too long already fails in
    // sodium_hex2bin, as it does not fit pk.
    if (dot == std::string::npos ||
        sodium_hex2bin(pk, sizeof pk, publicKeyHex.data(), publicKeyHex.size(), nullptr, &n,
                       nullptr) != 0 ||
        n != sizeof pk)
        return false;
    std::string message = proof.substr(0, dot), encoded = proof.substr(dot + 1);
    if (sodium_base642bin(sig, sizeof sig, encoded.data(), encoded.size(), nullptr, &n, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        n != sizeof sig)
        return false;
    // The signature covers the message bytes before the dot, so they are checked as received,
    // before being split into fields.
    if (crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()),
                                    message.size(), pk) != 0)
        return false;
    auto parts = split(message, ':');
    return parts.size() == 6 && parts[0] == "TRP1" && parts[1] == "rooms" && parts[2] == id;
}

class RoomProof : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init returns 1 when an earlier test in this process has initialised it, so 0 and
        // 1 both pass.
        ASSERT_EQ(sodium_init() >= 0, true);
        ASSERT_GT(web.port(), 0) << web.log();
        alice = signUp(web, "Alice");
        bob = signUp(web, "Bob");
    }
    // Id and session come in separately so that a test can pair one player's id with another's
    // session.
    HttpAnswer ask(const ChildPlayer& p, const std::string& session) {
        return web.game("127.0.0.5", "roomproof.php", {{"playerid", p.id}, {"session", session}});
    }

    // The 120 seconds set here are what the test reads back as the distance between the two times
    // in the proof.
    WebChild web{ChildOptions{"[limits]\nroom_proof_seconds = 120\n",
                              Backend::Sqlite,
                              {{"TILTARO_WEB_ROOM_PROOF_KEY", kSeed}},
                              {}}};
    ChildPlayer alice, bob;
};

TEST_F(RoomProof, ASignedInPlayerGetsAShortLivedProofOfItsAccountOnly) {
    auto [status, publicKey] = web.admin({"room-proof-public-key"});
    ASSERT_EQ(status, 0) << publicKey;
    // The command's output goes on past the key with a newline; the 64 hex digits before it are
    // the 32 bytes that verifies() needs.
    publicKey = publicKey.substr(0, publicKey.find('\n'));
    ASSERT_EQ(publicKey.size(), 64u);

    HttpAnswer r = ask(alice, alice.session);
    ASSERT_EQ(r.status, 200) << r.body;
    auto j = jsonOf(r);
    std::string proof = j["proof"];
    EXPECT_TRUE(verifies(proof, publicKey, alice.id)) << proof;
    // The signature is still good here, so the refusal comes from the account id inside the
    // message.
    EXPECT_FALSE(verifies(proof, publicKey, bob.id));
    auto parts = split(proof.substr(0, proof.rfind('.')), ':');
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(std::stoll(parts[4]) - std::stoll(parts[3]), 120);
    EXPECT_EQ(j["expires_at"].get<std::int64_t>(), std::stoll(parts[4]));
    EXPECT_EQ(parts[5].size(), 22u);
    // Two proofs made within the same second carry equal times, so the last field has to differ.
    EXPECT_NE(jsonOf(ask(alice, alice.session))["proof"], proof);  // each one fresh

    // A changed letter breaks the signature.
    std::string forged = proof;
    // Replaces the first digit of the id with one that is surely different: id 12 becomes 92, and
    // id 95 becomes 85.
    forged[proof.find(":" + alice.id + ":") + 1] = alice.id[0] == '9' ? '8' : '9';
    EXPECT_FALSE(verifies(forged, publicKey, alice.id));

    // Bob's session is valid, but for Bob, so it must not yield a proof for Alice's id.
    EXPECT_EQ(ask(alice, bob.session).status, 403);
    EXPECT_EQ(ask(alice, "").status, 403);
    EXPECT_EQ(web.log().find(kSeed), std::string::npos) << "the key is never logged";
    EXPECT_EQ(web.log().find(proof), std::string::npos);
}

TEST(RoomProofKeys, TheKeyIsASettingNeverBuiltIn) {
    WebChild none;
    ASSERT_GT(none.port(), 0) << none.log();
    ChildPlayer p = signUp(none, "Carol");
    // Carol's id and session match, so the 503 comes from the missing key and not from her
    // sign-in.
    EXPECT_EQ(none.game("127.0.0.6", "roomproof.php", {{"playerid", p.id}, {"session", p.session}})
                  .status,
              503);
    EXPECT_NE(none.log().find("room proofs are off"), std::string::npos) << none.log();
    EXPECT_NE(none.admin({"room-proof-public-key"}).first, 0);

    auto [status, fresh] = none.admin({"new-room-proof-key"});
    ASSERT_EQ(status, 0) << fresh;
    fresh = fresh.substr(0, fresh.find('\n'));
    EXPECT_EQ(fresh.size(), 64u);
    // A second run must print another key, which shows that the command generates one each time.
    EXPECT_NE(fresh, none.admin({"new-room-proof-key"}).second.substr(0, 64));

    // A key that is not 32 bytes of hex stops the service at start.
    WebChild broken{ChildOptions{{}, Backend::Sqlite, {{"TILTARO_WEB_ROOM_PROOF_KEY", "abc"}}, {}}};
    EXPECT_EQ(broken.port(), 0);
    EXPECT_NE(broken.log().find("room proof key"), std::string::npos) << broken.log();
}

}  // namespace
}  // namespace tiltaro::web::test
