// A wrong-password flood from hundreds of addresses against a real tiltaro-web process whose
// password hashing and storage workers are scarce: a player whose phone the account knows, a
// signed-in player and a new player on another network are served all the same.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ChildPlayers.h"

namespace tiltaro::web::test {
namespace {

// Two hashes at once; the locks are out of the way, so every guess hashes.
std::string scarce(int workers, int hashQueue, int workerQueue) {
    return "[server]\nthreads = " + std::to_string(workers) +
           "\nqueue = " + std::to_string(workerQueue) +
           "\n[limits]\nconcurrent_hashes = 2\nhash_queue = " + std::to_string(hashQueue) +
           "\nlogin_failures_before_lock = 1000000\n"
           "login_address_failures_before_lock = 1000000\n"
           "login_prefix_failures_before_lock = 1000000\n"
           "login_name_failures_before_lock = 1000000\n"
           "[hash]\nopslimit = 3\nmemlimit = 16777216\n";
}

// 24 clients sending wrong passwords from 600 addresses of 127.0.160-162.x while it lives.
class Flood {
public:
    explicit Flood(const WebChild& web) {
        for (int t = 0; t < 24; ++t)
            m_threads.emplace_back([this, &web, t] {
                for (int n = t; !m_stop; n += 24) {
                    HttpAnswer a = web.game(
                        address(n % 600, 160), "getuser.php",
                        {{"username", "name" + std::to_string(n % 50)}, {"password", "guess"}});
                    ++m_sent;
                    if (a.status == 503) ++m_busy;
                }
            });
        while (m_sent < 100) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Flood() { stop(); }
    void stop() {
        m_stop = true;
        for (auto& t : m_threads)
            if (t.joinable()) t.join();
    }
    int busy() const { return m_busy; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_sent{0}, m_busy{0};
    std::vector<std::thread> m_threads;
};

int newPlayers(const WebChild& web, int n) {
    int registered = 0;
    for (int i = 0; i < n; ++i)
        registered +=
            !signUp(web, "newbie" + std::to_string(i), "127.0." + std::to_string(171 + i) + ".9")
                 .session.empty();
    return registered;
}

TEST(Flood, KnownDevicesAndNewNetworksGetTheScarceHashing) {
    WebChild web(scarce(16, 6, 4096));
    ASSERT_GT(web.port(), 0) << web.log();
    ChildPlayer alice = signUp(web, "Alice", "127.0.170.1");
    ASSERT_EQ(alice.device.size(), 43u);
    Flood flood(web);
    int known = 0;
    for (int i = 0; i < 15; ++i)
        known +=
            text(jsonOf(web.game(
                     "127.0.170.1", "getuser.php",
                     {{"username", "Alice"}, {"password", "secret1"}, {"device", alice.device}})),
                 "status") == "1";
    int registered = newPlayers(web, 5);
    flood.stop();
    EXPECT_GT(flood.busy(), 0) << "the flood did fill the hashing queue";
    EXPECT_EQ(known, 15);
    EXPECT_EQ(registered, 5);
}

// Both storage workers hash for the flood and four tasks wait behind them.
TEST(Flood, SignedInPlayersAndNewNetworksGetTheScarceWorkers) {
    WebChild web(scarce(2, 2, 4));
    ASSERT_GT(web.port(), 0) << web.log();
    ChildPlayer alice = signUp(web, "Alice", "127.0.170.1");
    Flood flood(web);
    int written = 0;
    for (int i = 0; i < 15; ++i)
        written += web.game("127.0.170.1", "changecountry.php",
                            {{"country", i % 2 ? "Chad" : "Turkey"},
                             {"id", alice.id},
                             {"session", alice.session}})
                       .status == 200;
    int registered = newPlayers(web, 5);
    flood.stop();
    EXPECT_GT(flood.busy(), 0) << "the flood did fill the worker queue";
    EXPECT_EQ(written, 15);
    EXPECT_EQ(registered, 5);
}

}  // namespace
}  // namespace tiltaro::web::test
