// Failed logins from many addresses against a real tiltaro-web process: they hold back
// strangers, never the owner's own device.
#include <gtest/gtest.h>

#include <thread>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

using namespace std::chrono_literals;

class Lockout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GT(web.port(), 0) << web.log();
        alice = signUp(web, "Alice", "127.0.5.1");
        ASSERT_EQ(alice.device.size(), 43u) << "a device token comes with the account";
    }

    HttpAnswer login(const std::string& from, const std::string& password,
                     const std::string& device = "", const std::string& name = "Alice") {
        FormFields f = {{"username", name}, {"password", password}};
        if (!device.empty()) f.emplace_back("device", device);
        return web.game(from, "getuser.php", f);
    }
    static bool waits(const HttpAnswer& a) {
        return a.status == 429 && a.body.find("wait") != std::string::npos;
    }
    static bool welcomed(const HttpAnswer& a) { return text(jsonOf(a), "status") == "1"; }
    // `n` wrong passwords for Alice, each from its own address in 127.0.<base>.x.
    void guess(int n, int base) {
        for (int i = 0; i < n; ++i) login(address(i, base), "wrong" + std::to_string(i));
    }

    // Short pauses, so that a test can outwait them.
    WebChild web{
        "[limits]\nlogin_lock_seconds = 1\nlogin_lock_max_seconds = 2\n"
        "login_name_failures_before_lock = 10\nlogin_name_lock_seconds = 1\n"
        "login_name_lock_max_seconds = 2\nlogin_prefix_failures_before_lock = 20\n"};
    ChildPlayer alice;
};

TEST_F(Lockout, AKnownDeviceIsNeverLockedOutByFailuresFromElsewhere) {
    guess(120, 110);  // 120 addresses, one wrong password each
    EXPECT_TRUE(waits(login("127.0.6.9", alice.password))) << "a stranger's device waits";
    // The owner's phone, at home or on another network, with its device token.
    HttpAnswer home = login("127.0.5.1", alice.password, alice.device);
    EXPECT_TRUE(welcomed(home)) << home.body;
    EXPECT_EQ(text(jsonOf(home), "device"), alice.device);
    EXPECT_TRUE(welcomed(login("127.0.7.7", alice.password, alice.device)));
    // Another account's device token is no key to Alice's account.
    ChildPlayer bob = signUp(web, "Bob", "127.0.5.2");
    guess(20, 120);
    EXPECT_TRUE(waits(login("127.0.5.2", alice.password, bob.device)));

    // A known device that guesses waits on its own; Alice's failures count nowhere else.
    for (int i = 0; i < 5; ++i)
        login("127.0.8.1", "stolen-phone" + std::to_string(i), bob.device, "Bob");
    EXPECT_TRUE(waits(login("127.0.8.1", bob.password, bob.device, "Bob")));
    EXPECT_TRUE(welcomed(login("127.0.8.2", bob.password, "", "Bob")));
}

TEST_F(Lockout, ANamesPauseGrowsButAnExpiredPauseDoesNotReArmOnOneFailure) {
    guess(10, 130);
    EXPECT_TRUE(waits(login("127.0.6.1", alice.password)));
    std::this_thread::sleep_for(1100ms);
    guess(10, 131);
    HttpAnswer grown = login("127.0.6.2", alice.password);
    EXPECT_NE(grown.body.find("wait 2 seconds"), std::string::npos) << grown.body;
    std::this_thread::sleep_for(2100ms);
    guess(1, 132);
    EXPECT_TRUE(welcomed(login("127.0.6.3", alice.password)));
}

TEST_F(Lockout, OneAddressPrefixGuessingManyNamesWaitsAsAWhole) {
    ChildPlayer carol = signUp(web, "Carol", "127.0.5.3");
    for (int i = 0; i < 20; ++i)
        login(address(i, 140), "wrong", "", "name" + std::to_string(i));  // 127.0.140.x
    EXPECT_TRUE(waits(login("127.0.140.200", carol.password, "", "Carol")));
    EXPECT_TRUE(welcomed(login("127.0.141.200", carol.password, "", "Carol")));
    EXPECT_TRUE(welcomed(login("127.0.140.201", carol.password, carol.device, "Carol")));
}

}  // namespace
}  // namespace tiltaro::web::test
