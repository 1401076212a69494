// Lock-out of a name after repeated failed logins, with a doubling pause.
#include <gtest/gtest.h>

#include "LoginThrottle.h"

namespace tiltaro::web {
namespace {

using namespace std::chrono_literals;

TEST(LoginThrottleTest, LocksAfterThresholdAndDoublesThePause) {
    LoginThrottle t(3, 10s, 35s);
    auto now = LoginThrottle::Clock::time_point{} + 1000s;
    t.recordFailure("alice", now);
    t.recordFailure("alice", now);
    EXPECT_EQ(t.waitSeconds("alice", now), 0);
    t.recordFailure("alice", now);
    EXPECT_EQ(t.waitSeconds("alice", now), 10);
    EXPECT_EQ(t.waitSeconds("bob", now), 0);
    EXPECT_EQ(t.waitSeconds("alice", now + 10s), 0);

    struct Step {
        std::chrono::seconds expected;
    } steps[] = {{20s}, {35s}, {35s}};  // doubling, capped
    for (const auto& s : steps) {
        now += 100s;
        t.recordFailure("alice", now);
        EXPECT_EQ(t.waitSeconds("alice", now), s.expected.count());
    }
}

TEST(LoginThrottleTest, SuccessClearsTheRecord) {
    LoginThrottle t(1, 10s, 60s);
    auto now = LoginThrottle::Clock::time_point{} + 1000s;
    t.recordFailure("alice", now);
    EXPECT_GT(t.waitSeconds("alice", now), 0);
    t.recordSuccess("alice");
    EXPECT_EQ(t.waitSeconds("alice", now), 0);
}

}  // namespace
}  // namespace tiltaro::web
