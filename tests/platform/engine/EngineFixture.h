#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"

namespace tiltaro::testing {

// A context with a headless device and no physics; frames of 1/60 s.
struct EngineFixture : ::testing::Test {
    std::vector<std::string> j;  // journal of Recorders; outlives the context
    AppContext app;
    EngineFixture() {
        app.log().setEcho(false);
        app.setDevice(std::make_unique<HeadlessDevice>());
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) app.tick(dt);
    }
    void seconds(float s, float dt = 1.0f / 60.0f) {
        frames(static_cast<int>(std::lround(s / dt)), dt);
    }
};

// Records the lifecycle hooks and operations it sees, in order.
struct Recorder : Component {
    std::vector<std::string>* journal = nullptr;
    std::string label;
    Recorder(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {
        defineOperation("Ping", [this] { note("Ping"); });
        defineOperation("Pong", [this] { note("Pong"); });
    }
    void note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

}  // namespace tiltaro::testing
