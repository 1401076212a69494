/*
 * Checks that a scene load requested inside a pause notice doesn't cut the notice short. The scene
 * holds one component that asks for the load and a second one that only takes notes, and both
 * write to the same journal.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {

using namespace tiltaro;
using tiltaro::testing::EngineFixture;

struct LeavesOnPause : Component {
    std::vector<std::string>* journal = nullptr;
    void onApplicationPause(bool paused) override {
        journal->push_back(paused ? "leave:paused" : "leave:back");
        if (paused) app().loadScene(0);
    }
};

struct NotesPause : Component {
    std::vector<std::string>* journal = nullptr;
    void onApplicationPause(bool paused) override {
        journal->push_back(paused ? "note:paused" : "note:back");
    }
};

using Notices = EngineFixture;

TEST_F(Notices, SceneLoadFromAPauseHandlerWaitsUntilEveryComponentHasTheNotice) {
    app.registerScene(0, "Menu", [](AppContext&) {});
    app.registerScene(3, "Match", [this](AppContext& a) {
        // The Leaver is created first so that it asks for the load before the Listener has been
        // told; an immediate load would destroy the Listener and lose its entry.
        a.createObject("Leaver").addComponent<LeavesOnPause>().journal = &j;
        a.createObject("Listener").addComponent<NotesPause>().journal = &j;
    });
    app.loadScene(3);
    frames(1);
    app.notifyPause(true);
    EXPECT_EQ(j, (std::vector<std::string>{"leave:paused", "note:paused"}));
    // No frame runs after notifyPause, so the waiting load must be done by the time it returns.
    EXPECT_EQ(app.activeSceneIndex(), 0);
    EXPECT_EQ(app.find("Listener"), nullptr);
}

}  // namespace
