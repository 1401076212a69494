// A wrong-password flood from hundreds of addresses against a real tiltaro-web process whose
// password hashing is scarce: a player whose phone the account knows, and a new player on
// another network, are served all the same.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

// Two hashes at once and six waiting; the locks are out of the way, so every guess hashes.
const char* const kScarceHashing =
    "[server]\nthreads = 16\n"
    "[limits]\nconcurrent_hashes = 2\nhash_queue = 6\nlogin_failures_before_lock = 1000000\n"
    "login_address_failures_before_lock = 1000000\nlogin_prefix_failures_before_lock = 1000000\n"
    "login_name_failures_before_lock = 1000000\n"
    "[hash]\nopslimit = 3\nmemlimit = 16777216\n";

TEST(Flood, KnownDevicesAndNewNetworksAreServedDuringAWrongPasswordFlood) {
    WebChild web(kScarceHashing);
    ASSERT_GT(web.port(), 0) << web.log();
    ChildPlayer alice = signUp(web, "Alice", "127.0.170.1");
    ASSERT_EQ(alice.device.size(), 43u);

    std::atomic<bool> stop{false};
    std::atomic<int> floodBusy{0}, floodSent{0};
    std::vector<std::thread> flood;
    for (int t = 0; t < 24; ++t)
        flood.emplace_back([&, t] {
            for (int n = t; !stop; n += 24) {
                HttpAnswer a = web.game(
                    address(n % 600, 160), "getuser.php",
                    {{"username", "name" + std::to_string(n % 50)}, {"password", "guess"}});
                ++floodSent;
                if (a.status == 503) ++floodBusy;
            }
        });
    while (floodSent < 100) std::this_thread::sleep_for(std::chrono::milliseconds(10));

    int known = 0, registered = 0;
    for (int i = 0; i < 15; ++i)
        known +=
            text(jsonOf(web.game(
                     "127.0.170.1", "getuser.php",
                     {{"username", "Alice"}, {"password", "secret1"}, {"device", alice.device}})),
                 "status") == "1";
    for (int i = 0; i < 5; ++i)
        registered +=
            !signUp(web, "newbie" + std::to_string(i), "127.0." + std::to_string(171 + i) + ".9")
                 .session.empty();
    stop = true;
    for (auto& t : flood) t.join();
    EXPECT_GT(floodBusy.load(), 0) << "the flood did fill the hashing queue";
    EXPECT_EQ(known, 15);
    EXPECT_EQ(registered, 5);
}

}  // namespace
}  // namespace tiltaro::web::test
