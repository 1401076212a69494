/*
 * Runs parseRoomProof over a table of reply bodies, one whole and seven broken in different ways,
 * and checks the parsed fields for the first and a stated reason for the others.
 */
#include <gtest/gtest.h>

#include "backend/RoomProof.h"

namespace tiltaro::backend {
namespace {

// Whatever tiltaro-web answers, only a reply with a proof and its expiry gives a proof.
TEST(RoomProof, OnlyAWholeReplyGivesAProof) {
    const struct {
        const char* reply;
        bool proof;
    } cases[] = {
        {R"({"proof":"TRP1:rooms:42:1:2:abc.sig","expires_at":1800000300})", true},
        {R"({"proof":"","expires_at":1800000300})", false},
        {R"({"proof":7,"expires_at":1800000300})", false},
        {R"({"proof":"x.y","expires_at":"soon"})", false},
        {R"({"expires_at":1800000300})", false},
        {R"(["proof"])", false},
        {"<html>captive portal</html>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::string why;
        auto proof = parseRoomProof(c.reply, &why);
        EXPECT_EQ(proof.has_value(), c.proof) << c.reply;
        if (proof) {
            // The expected text and expiry can be fixed here because only the first row yields a
            // proof; another accepted row would need its own values.
            EXPECT_EQ(proof->text, "TRP1:rooms:42:1:2:abc.sig");
            EXPECT_EQ(proof->expiresAt, 1800000300);
        } else {
            EXPECT_FALSE(why.empty()) << c.reply;
        }
    }
}

}  // namespace
}  // namespace tiltaro::backend
