// argon2id on reused buffers: compatible with the hashes libsodium wrote, and a
// full queue refuses at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <sodium.h>

#include "PasswordHasher.h"

namespace tiltaro::web {
namespace {

// The memory limit is in bytes while the encoded hash counts KiB, so 64 * 1024 shows up as m=64 in
// the prefix checked below, and the minimum of one pass as t=1.
const HashCost kCheap{crypto_pwhash_OPSLIMIT_MIN, 64 * 1024};

TEST(PasswordHasherTest, ReadsAndWritesTheHashesLibsodiumDoes) {
    ASSERT_GE(sodium_init(), 0);
    PasswordHasher hasher(kCheap, 2, 2);
    char stored[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(stored, "secret1", 7, kCheap.opsLimit, kCheap.memLimit), 0);
    EXPECT_EQ(hasher.verify(stored, "secret1"), true);
    EXPECT_EQ(hasher.verify(stored, "secret2"), false);

    auto ours = hasher.hash("secret1");
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->rfind("$argon2id$v=19$m=64,t=1,p=1$", 0), 0u) << *ours;
    // Compatibility is checked both ways: above, the hasher reads a libsodium string, and here
    // libsodium reads the hasher's string.
    EXPECT_EQ(crypto_pwhash_str_verify(ours->c_str(), "secret1", 7), 0);
    EXPECT_EQ(hasher.verify(*ours, "secret1"), true);
    EXPECT_NE(hasher.hash("secret1"), ours);  // a fresh salt each time

    // A stored hash dearer than the buffers still verifies.
    ASSERT_EQ(crypto_pwhash_str(stored, "secret1", 7, 2, 256 * 1024), 0);
    // This hash was made with 2 passes over 256 KiB, four times the memory in kCheap, so verify
    // has to follow the cost written in the string and not its own setting.
    EXPECT_EQ(hasher.verify(stored, "secret1"), true);
    for (const char* bad : {"", "h", "$argon2i$v=19$m=64,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2g",
                            "$argon2id$v=19$m=x,t=1,p=1$a$b", "$argon2id$v=19$m=64,t=1,p=1$!!$!!"})
        EXPECT_EQ(hasher.verify(bad, "secret1"), false) << bad;
}

// Eight threads ask for a costly hash (3 passes over 8 MiB) at nearly the same time, so that
// requests overlap. How many are refused depends on scheduling, hence the loose bounds.
TEST(PasswordHasherTest, AFullQueueRefusesAtOnce) {
    PasswordHasher hasher({3, 8 * 1024 * 1024}, 1, 1);
    std::atomic<int> refused{0}, done{0};
    std::vector<std::thread> burst;
    for (int i = 0; i < 8; ++i)
        burst.emplace_back([&] {
            if (hasher.hash("secret1"))
                ++done;
            else
                ++refused;
        });
    for (auto& t : burst) t.join();
    EXPECT_GT(refused.load(), 0);
    EXPECT_GE(done.load(), 1);
    // A refused request must not have started a hash, so the run counter equals the successes
    // exactly.
    EXPECT_EQ(hasher.runs(), static_cast<std::uint64_t>(done.load()));
}

}  // namespace
}  // namespace tiltaro::web
