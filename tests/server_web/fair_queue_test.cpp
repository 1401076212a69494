// Who waits and who is pushed out when a scarce queue is full.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FairQueue.h"

namespace tiltaro::web {
namespace {

FairLane from(const std::string& address, bool first = false) {
    return {first, address.substr(0, address.rfind('.')), address};
}

TEST(FairQueueTest, PrefixesAndAddressesTakeTurnsAndTheFirstLaneGoesFirst) {
    FairQueue<std::string> q(100);
    for (const char* a : {"1.1.1.1", "1.1.1.1", "1.1.1.2", "2.2.2.1", "1.1.1.1"})
        q.push(a, from(a));
    q.push("known", from("3.3.3.3", true));
    std::vector<std::string> order;
    while (auto e = q.pop()) order.push_back(*e);
    EXPECT_EQ(order, (std::vector<std::string>{"known", "1.1.1.1", "2.2.2.1", "1.1.1.2", "1.1.1.1",
                                               "1.1.1.1"}));
}

TEST(FairQueueTest, AFullQueueMakesRoomOnlyForALighterPrefixOrAddress) {
    FairQueue<std::string> q(4);
    for (int i = 0; i < 3; ++i) q.push("a" + std::to_string(i), from("1.1.1.1"));
    q.push("b0", from("1.1.1.2"));
    struct Case {
        const char* what;
        std::string address;
        bool first, admitted;
        std::vector<std::string> out;  // what may have made room (empty: anything)
    } cases[] = {
        {"the heaviest address again", "1.1.1.1", false, false, {"new"}},
        {"a lighter address of that network", "1.1.1.3", false, true, {"a2"}},
        {"another network", "9.9.9.9", false, true, {"a1"}},
        {"a second from it", "9.9.9.8", false, true, {"a0", "b0", "new"}},
        {"a lighter address of a network as heavy as any", "9.9.9.7", false, true, {"new"}},
        {"a known device", "1.1.1.1", true, true, {}},
    };
    // The cases share one queue and build on each other, so their order matters: each starts from
    // the four items the one before left.
    for (const auto& c : cases) {
        auto pushed = q.push("new", from(c.address, c.first));
        EXPECT_EQ(pushed.admitted, c.admitted) << c.what;
        // A full queue hands something back in every case; when the newcomer is refused, that is
        // the newcomer itself.
        ASSERT_TRUE(pushed.out) << c.what;
        bool expected =
            c.out.empty() || std::find(c.out.begin(), c.out.end(), *pushed.out) != c.out.end();
        EXPECT_TRUE(expected) << c.what << ": " << *pushed.out;
        EXPECT_EQ(q.size(), 4u) << c.what;
    }
}

TEST(FairQueueTest, AFullFirstLaneRefusesTheSecond) {
    FairQueue<int> q(2);
    q.push(1, from("1.1.1.1", true));
    q.push(2, from("2.2.2.2", true));
    EXPECT_FALSE(q.push(3, from("3.3.3.3")).admitted);
    EXPECT_EQ(q.pop(), 1);
    EXPECT_EQ(q.pop(), 2);
    EXPECT_EQ(q.pop(), std::nullopt);
}

}  // namespace
}  // namespace tiltaro::web
