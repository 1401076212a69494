// Sign-ups from one address or network, against a real tiltaro-web process: a player still
// learns that a name or e-mail address is taken, but nobody can ask it at scale or fill league
// groups with made-up accounts.
#include <gtest/gtest.h>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

TEST(Registration, TriesPerAddressAndPerPrefixAreCapped) {
    WebChild web("[limits]\nregister_tries_per_address = 10\nregister_tries_per_prefix = 30\n");
    ASSERT_GT(web.port(), 0) << web.log();
    signUp(web, "Owner", "127.0.5.1");
    auto tryName = [&](const std::string& from, const std::string& name, const std::string& email) {
        return jsonOf(web.game(from, "register.php",
                               {{"username", name},
                                {"password", "secret1"},
                                {"email", email},
                                {"country", "Turkey"}}));
    };
    auto taken = tryName("127.0.12.1", "Fresh1", "owner@example.org");
    EXPECT_NE(text(taken, "error").find("already taken"), std::string::npos) << taken.dump();
    for (int i = 2; i <= 10; ++i)
        EXPECT_EQ(text(tryName("127.0.12.1", "junk" + std::to_string(i),
                               "junk" + std::to_string(i) + "@example.org"),
                       "status"),
                  "1");
    auto capped = tryName("127.0.12.1", "junk11", "junk11@example.org");
    EXPECT_EQ(text(capped, "status"), "0");
    EXPECT_NE(text(capped, "error").find("Too many sign-ups"), std::string::npos) << capped.dump();
    EXPECT_EQ(text(tryName("127.0.12.1", "Fresh2", "owner@example.org"), "error"),
              text(capped, "error"))
        << "no more answers about taken addresses either";

    // Two more addresses of the /24 fill its share; another network signs up as usual.
    for (int a = 2; a <= 3; ++a)
        for (int i = 0; i < 10; ++i)
            tryName("127.0.12." + std::to_string(a), "n" + std::to_string(a * 100 + i),
                    "n" + std::to_string(a * 100 + i) + "@example.org");
    EXPECT_EQ(text(tryName("127.0.12.4", "late1", "late1@example.org"), "status"), "0");
    EXPECT_EQ(text(tryName("127.0.13.4", "late2", "late2@example.org"), "status"), "1");
}

}  // namespace
}  // namespace tiltaro::web::test
