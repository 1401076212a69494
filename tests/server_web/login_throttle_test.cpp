// Who waits after failed logins: the guessing address and, under attack from many addresses,
// unknown devices; never a device the account knows.
#include <gtest/gtest.h>

#include "LoginThrottle.h"
#include "TestDatabase.h"

namespace tiltaro::web {
namespace {

TEST(LoginThrottleTest, StrangersWaitByAddressPrefixAndNameWhileAKnownDeviceWaitsOnlyForItself) {
    test::TestDatabase db(test::Backend::Sqlite);
    auto storage = openStorage(db.settings(), 2);
    LimitSettings limits;
    limits.loginFailuresBeforeLock = 3;
    limits.loginLockSeconds = 10;
    limits.loginLockMaxSeconds = 35;
    limits.loginAddressFailuresBeforeLock = 6;
    limits.loginPrefixFailuresBeforeLock = 9;
    limits.loginNameFailuresBeforeLock = 12;
    limits.loginNameLockSeconds = 100;
    limits.loginNameLockMaxSeconds = 400;
    LoginThrottle t(*storage, limits);
    const LoginOrigin guesser{"10.0.0.1", ""}, owner{"10.0.0.2", ""}, phone{"10.0.0.1", "dev"};
    std::int64_t now = 1000;

    for (int i = 0; i < 3; ++i) t.recordFailure(guesser, "Alice", now);
    EXPECT_EQ(t.waitSeconds(guesser, "alice", now), 10);
    EXPECT_EQ(t.waitSeconds(owner, "Alice", now), 0);
    EXPECT_EQ(t.waitSeconds(phone, "Alice", now), 0);  // the owner's phone on that network
    EXPECT_EQ(t.waitSeconds(guesser, "Bob", now), 0);
    for (int i = 0; i < 3; ++i) t.recordFailure(guesser, "Alice", now + 10);
    EXPECT_EQ(t.waitSeconds(guesser, "Alice", now + 10), 20);  // the next pause doubles

    // The address and then its /24, over many names.
    EXPECT_EQ(t.waitSeconds(guesser, "n3", now + 10), 10);
    for (int i = 0; i < 3; ++i) t.recordFailure({"10.0.0." + std::to_string(50 + i), ""}, "m", now);
    EXPECT_EQ(t.waitSeconds({"10.0.0.99", ""}, "x", now), 10);
    EXPECT_EQ(t.waitSeconds({"10.0.1.99", ""}, "x", now), 0);

    // Many addresses against one name pause it for unknown devices only.
    for (int i = 0; i < 12; ++i)
        t.recordFailure({"10.9." + std::to_string(i) + ".1", ""}, "Cem", 5000);
    EXPECT_EQ(t.waitSeconds({"10.8.0.1", ""}, "Cem", 5000), 100);
    EXPECT_EQ(t.waitSeconds({"10.8.0.1", "cem-phone"}, "Cem", 5000), 0);

    // A known device's own failures hold back that device alone.
    for (int i = 0; i < 3; ++i) t.recordFailure({"10.7.0.1", "cem-phone"}, "Cem", 6000);
    EXPECT_EQ(t.waitSeconds({"10.7.0.1", "cem-phone"}, "Cem", 6000), 10);
    EXPECT_EQ(t.waitSeconds({"10.7.0.1", ""}, "Dora", 6000), 0);
    t.recordSuccess({"10.7.0.1", "cem-phone"}, "Cem");
    EXPECT_EQ(t.waitSeconds({"10.7.0.1", "cem-phone"}, "Cem", 6000), 0);
}

}  // namespace
}  // namespace tiltaro::web
