// Who waits after failed logins: the guessing address, not the owner elsewhere.
#include <gtest/gtest.h>

#include "LoginThrottle.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

TEST(LoginThrottleTest, TheGuessingAddressWaitsWhileTheOwnerElsewhereDoesNot) {
    test::TestDatabase db(test::Backend::Sqlite);
    auto storage = openStorage(db.settings(), 2);
    LimitSettings limits;
    limits.loginFailuresBeforeLock = 3;
    limits.loginLockSeconds = 10;
    limits.loginLockMaxSeconds = 35;
    limits.loginAddressFailuresBeforeLock = 6;
    limits.loginNameFailuresPerDay = 12;
    LoginThrottle t(*storage, limits);
    std::int64_t now = 1000;

    for (int i = 0; i < 3; ++i) t.recordFailure("10.0.0.1", "Alice", now);
    EXPECT_EQ(t.waitSeconds("10.0.0.1", "alice", now), 10);
    EXPECT_EQ(t.waitSeconds("10.0.0.2", "Alice", now), 0);  // the owner on another address
    EXPECT_EQ(t.waitSeconds("10.0.0.1", "Bob", now), 0);
    t.recordFailure("10.0.0.1", "Alice", now + 10);
    EXPECT_EQ(t.waitSeconds("10.0.0.1", "Alice", now + 10), 20);  // doubling

    // One address guessing many names waits for all of them.
    for (const char* name : {"n1", "n2"}) t.recordFailure("10.0.0.1", name, now + 40);
    EXPECT_EQ(t.waitSeconds("10.0.0.1", "n3", now + 40), 10);
    EXPECT_EQ(t.waitSeconds("10.0.0.3", "n3", now + 40), 0);

    // Many addresses against one name reach the name's ceiling: then it waits for everyone.
    for (int i = 0; i < 8; ++i) t.recordFailure("10.1.0." + std::to_string(i), "Alice", now + 50);
    EXPECT_EQ(t.waitSeconds("10.0.0.2", "Alice", now + 50), 35);

    // A success clears the name, not what the address did to other names.
    t.recordSuccess("10.0.0.2", "Alice");
    EXPECT_EQ(t.waitSeconds("10.0.0.2", "Alice", now + 50), 0);
    EXPECT_GT(t.waitSeconds("10.0.0.1", "n3", now + 45), 0);
}

}  // namespace
}  // namespace tiltaro::web
