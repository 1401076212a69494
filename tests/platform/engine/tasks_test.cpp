/*
 * Exercises coroutine tasks owned by a component: when they resume, and when they stop because
 * their object is hidden, destroyed or lost in a scene load. A task runs up to its first wait
 * inside startTask(), and later steps come from ticking the app. Each step adds a line to a list,
 * so its length and last entry show how far the task got.
 */
#include "EngineFixture.h"

namespace tiltaro::testing {
namespace {

using Tasks = EngineFixture;

// `steps` is a member and not a local of the coroutine, so it can be read while a task is
// suspended or after it was stopped.
struct Stepper : Component {
    std::vector<std::string> steps;
    Task frameSteps() {
        steps.emplace_back("begin");
        co_await nextFrame();
        steps.emplace_back("frame");
        co_await seconds(0.5f);
        steps.emplace_back("half-second");
        co_await nextPhysicsStep();
        steps.emplace_back("physics");
    }
    // Never ends by itself; only the engine stopping it does, which makes a surviving task visible
    // as further ticks.
    Task forever() {
        for (;;) {
            steps.emplace_back("tick");
            co_await nextFrame();
        }
    }
};

TEST_F(Tasks, RunToTheFirstWaitAtOnceThenResumeOnTheirConditions) {
    auto& s = app.createObject("s").addComponent<Stepper>();
    frames(1);
    s.startTask(s.frameSteps());
    EXPECT_EQ(s.steps, (std::vector<std::string>{"begin"}));
    frames(1);
    EXPECT_EQ(s.steps.back(), "frame");
    // 0.45 s is 27 frames, short of the 30 that half a second takes.
    seconds(0.45f);
    EXPECT_EQ(s.steps.back(), "frame");
    int framesToWake = 0;
    // About three frames remain, and the check below allows four for rounding. The limit of 20
    // keeps a task that never wakes from hanging the test.
    while (s.steps.back() == "frame" && framesToWake < 20) {
        frames(1);
        ++framesToWake;
    }
    EXPECT_LE(framesToWake, 4);
    EXPECT_EQ(s.steps.back(), "half-second");
    frames(1);
    EXPECT_EQ(s.steps.back(), "physics");
}

TEST_F(Tasks, StopWhenTheObjectIsDeactivatedOrDestroyed) {
    auto& o = app.createObject("s");
    auto& s = o.addComponent<Stepper>();
    frames(1);
    s.startTask(s.forever());
    frames(3);
    size_t ticks = s.steps.size();
    // One tick at once inside startTask() plus one for each of the three frames.
    EXPECT_EQ(ticks, 4u);
    o.setActive(false);
    frames(3);
    EXPECT_EQ(s.steps.size(), ticks);
    o.setActive(true);
    frames(3);
    EXPECT_EQ(s.steps.size(), ticks) << "a stopped task does not come back";

    s.startTask(s.forever());
    app.destroy(o);
    frames(3);  // must not touch the freed component
}

// A scene load destroys objects whose tasks are still listed; the next scene's builder then hides
// its own objects, which stops their tasks, and must not look at the freed ones.
TEST_F(Tasks, HidingAnObjectRightAfterALoadIgnoresTasksOfDestroyedObjects) {
    app.registerScene(0, "First",
                      [](AppContext& a) { a.createObject("s").addComponent<Stepper>(); });
    app.registerScene(1, "Second",
                      [](AppContext& a) { a.createObject("hidden").setActive(false); });
    app.loadScene(0);
    frames(1);
    auto* s = app.find("s")->getComponent<Stepper>();
    s->startTask(s->forever());
    frames(1);
    // From here on `s` must not be used, since the load destroys its object while the task is
    // still waiting.
    app.loadScene(1);
    frames(2);
    EXPECT_EQ(app.find("s"), nullptr);
}

TEST_F(Tasks, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    auto& o = app.createObject("s");
    auto& s = o.addComponent<Stepper>();
    frames(1);
    o.setActive(false);
    s.startTask(s.forever());
    // Not even the part before the first wait may run, or there would be one "tick".
    EXPECT_TRUE(s.steps.empty());
    EXPECT_TRUE(app.log().contains("Task not started"));
}

}  // namespace
}  // namespace tiltaro::testing
