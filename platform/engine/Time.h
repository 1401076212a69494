// Frame and game time of one app context. The host advances it; a virtual clock drives it headless.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tiltaro {

struct Time {
    float deltaTime = 0.0f;          // scaled, clamped frame time of the current frame
    float unscaledDeltaTime = 0.0f;  // clamped frame time before scaling
    double time = 0.0;               // scaled game time since start
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;

    // UTC wall clock; replaceable so tests and the headless runner control it.
    std::function<std::chrono::system_clock::time_point()> utcClock = [] {
        return std::chrono::system_clock::now();
    };
    std::chrono::system_clock::time_point utcNow() const { return utcClock(); }
};

}  // namespace tiltaro
