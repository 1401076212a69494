/*
 * Checks named operations that a component schedules with invoke and the app runs once their delay
 * has passed. The tests let simulated time go by and read the order of the calls from the shared
 * journal `j`. They clear it after the first frame, so that start-up hooks don't mix with the
 * calls under test.
 */
#include "EngineFixture.h"

namespace tiltaro::testing {
namespace {

using DelayedCalls = EngineFixture;

TEST_F(DelayedCalls, RunAfterTheirDelayInDueOrderThenCreationOrder) {
    auto& r = app.createObject("a").addComponent<Recorder>(&j, "a");
    frames(1);
    j.clear();
    // Pong and the second Ping are both due at 0.5 s, so creation order decides between them; the
    // 0.2 s Ping overtakes both although it was created second.
    r.invoke("Pong", 0.5f);
    r.invoke("Ping", 0.2f);
    r.invoke("Ping", 0.5f);
    seconds(0.15f);
    EXPECT_TRUE(j.empty());
    seconds(0.1f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:Ping"}));
    seconds(0.3f);
    EXPECT_EQ(j, (std::vector<std::string>{"a:Ping", "a:Pong", "a:Ping"}));
}

TEST_F(DelayedCalls, SurviveDeactivationButDieWithTheirObject) {
    auto& o1 = app.createObject("inactive");
    auto& r1 = o1.addComponent<Recorder>(&j, "inactive");
    auto& o2 = app.createObject("doomed");
    auto& r2 = o2.addComponent<Recorder>(&j, "doomed");
    frames(1);
    j.clear();
    r1.invoke("Ping", 0.1f);
    r2.invoke("Ping", 0.1f);
    o1.setActive(false);
    app.destroy(o2);
    seconds(0.5f);
    EXPECT_EQ(j, (std::vector<std::string>{"inactive:disable", "doomed:disable", "doomed:destroy",
                                           "inactive:Ping"}));
}

TEST_F(DelayedCalls, UnknownNameIsALoggedErrorNotACrash) {
    auto& r = app.createObject("a").addComponent<Recorder>(nullptr, "a");
    r.invoke("NoSuchThing", 0.0f);
    frames(2);
    EXPECT_TRUE(app.log().contains("Unknown operation \"NoSuchThing\""));
}

TEST_F(DelayedCalls, ZeroDelayRunsThisFrameWithoutLoopingForever) {
    struct Again : Component {
        int runs = 0;
        Again() {
            defineOperation("Again", [this] {
                ++runs;
                // Scheduling itself with no delay must land in the next frame: one run after the
                // first frame, then three more frames make four.
                invoke("Again", 0.0f);
            });
        }
    };
    auto& a = app.createObject("a").addComponent<Again>();
    frames(1);
    a.invoke("Again", 0.0f);
    frames(1);
    EXPECT_EQ(a.runs, 1);
    frames(3);
    EXPECT_EQ(a.runs, 4);
}

}  // namespace
}  // namespace tiltaro::testing
