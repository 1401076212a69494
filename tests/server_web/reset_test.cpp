// Password resets under attack, against a real tiltaro-web process: a stranger who knows the
// e-mail address cannot stop the owner's reset, and no address or prefix guesses codes at scale.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

class Resets : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(web.port(), 0) << web.log();
        alice = signUp(web, "Alice", "127.0.5.1");
    }

    void request(const std::string& from, const std::string& email = "alice@example.org",
                 const std::string& device = "") {
        FormFields f = {{"email", email}, {"phrase", "000000"}};
        if (!device.empty()) f.emplace_back("device", device);
        ASSERT_EQ(web.game(from, "passresetmail.php", f).status, 200);
    }
    int reset(const std::string& from, const std::string& code,
              const std::string& email = "alice@example.org", const std::string& device = "") {
        FormFields f = {{"email", email}, {"phrase", code}, {"pass", "brand-new"}};
        if (!device.empty()) f.emplace_back("device", device);
        return web.game(from, "passresetaction.php", f).status;
    }
    // The code of the one mail not seen before; empty when none came.
    std::string newCode() {
        std::string code;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(web.dir() + "/outbox", ec)) {
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            if (!seen.insert(text.str()).second) continue;
            std::istringstream lines(text.str());
            for (std::string line; std::getline(lines, line);)
                if (line.size() == 10 && line.rfind("    ", 0) == 0) code = line.substr(4);
        }
        return code;
    }
    static std::string other(const std::string& code) {
        return code == "111111" ? "222222" : "111111";
    }

    WebChild web;
    ChildPlayer alice;
    std::set<std::string> seen;
};

TEST_F(Resets, AStrangersWrongCodesNeitherStopTheOwnersMailNorHerReset) {
    // The stranger asks for codes and burns each with wrong guesses from twenty addresses.
    std::string code;
    for (int round = 0; round < 4; ++round) {
        request("127.0.9.1");
        code = newCode();
        ASSERT_EQ(code.size(), 6u) << "round " << round << ": a tried code is replaced at once";
        for (int i = 0; i < 5; ++i) EXPECT_EQ(reset(address(round * 5 + i, 150), other(code)), 400);
    }
    // The owner's request mails a code, which works; the last one the stranger saw does not.
    request("127.0.5.1");
    std::string mine = newCode();
    ASSERT_EQ(mine.size(), 6u) << web.log();
    EXPECT_EQ(reset("127.0.5.1", code), code == mine ? 200 : 400);
    if (code != mine) {
        EXPECT_EQ(reset("127.0.5.1", mine), 200);
    }
}

TEST_F(Resets, AnUntriedCodeJustSentIsNotSentAgain) {
    request("127.0.9.1");
    std::string first = newCode();
    request("127.0.5.1");
    EXPECT_EQ(newCode(), "") << "the owner has the code mailed a moment ago";
    EXPECT_EQ(reset("127.0.5.1", first), 200);
}

TEST_F(Resets, OneAddressOrPrefixCannotGuessCodesAcrossAccounts) {
    // Wrong codes for thirty addresses, accounts or not, from one address.
    for (int i = 0; i < 30; ++i)
        reset("127.0.9.7", "123456", "user" + std::to_string(i) + "@example.org");
    request("127.0.5.1");
    std::string code = newCode();
    EXPECT_EQ(reset("127.0.9.7", code), 429) << "the guessing address waits, even with the code";
    // Three more addresses of that /24 fill its share too; another network goes on.
    for (int a = 1; a <= 3; ++a)
        for (int i = 0; i < 10; ++i)
            reset("127.0.9." + std::to_string(20 + a), "123456",
                  "x" + std::to_string(i) + "@e.org");
    EXPECT_EQ(reset("127.0.9.99", code), 429);
    EXPECT_EQ(reset("127.0.10.99", code), 200);
}

TEST_F(Resets, ASustainedAttackOnOneAccountHoldsBackUnknownDevicesOnly) {
    for (int round = 0; round < 10; ++round) {  // fifty wrong codes
        request("127.0.9.1");
        std::string code = newCode();
        for (int i = 0; i < 5; ++i)  // each from a network of its own
            reset("127.1." + std::to_string(round * 5 + i) + ".1", other(code));
    }
    request("127.0.5.1");
    std::string code = newCode();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_EQ(reset("127.0.11.1", code), 429) << "a fresh phone waits for tomorrow";
    EXPECT_EQ(reset("127.0.11.1", code, "alice@example.org", alice.device), 200)
        << "the owner's own phone does not";
}

}  // namespace
}  // namespace tiltaro::web::test
