// One seeded bot match played headless by the automatic player, frame by frame until it ends or
// the limit passes, as the match benchmarks play it. The wall time covers the frames only, not
// building the scene.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Services.h"
#include "app/sim/AutoPlayer.h"
#include "app/sim/MatchObserver.h"
#include "app/sim/MatchSetup.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"

namespace tiltaro::bench {

// NOLINTNEXTLINE(bugprone-exception-escape): nlohmann::json's moves are noexcept.
struct BotMatchRun {
    long frames = 0;
    double wallSeconds = 0;
    double simSeconds = 0;
    bool finished = false;
    nlohmann::json summary;  // the runner's match summary
};

// `adjust` runs once the scene is built, before the first frame.
inline BotMatchRun playBotMatch(const std::string& resources, uint64_t seed, int league,
                                float skill, double limitSeconds,
                                const std::function<void(AppContext&)>& adjust = {}) {
    constexpr float kDt = 1.0f / 60.0f;
    AppContext app;
    app.log().setEcho(false);
    app::MatchSetup setup;
    setup.seed = seed;
    setup.resourceDir = resources;
    // A rating of level 1 keeps the bot's level fixed; the league alone sets its strength.
    setup.account = app::Account{"bench", 0, league};
    FakeHttpClient& http = app::startHeadless(app, setup, core::scene::kBotMatch);
    if (adjust) adjust(app);
    app::AutoPlayer player(app, {skill, skill}, seed * 31 + 7);
    app::MatchObserver observer;
    BotMatchRun r;
    const double start = app.time().time;
    const auto t0 = std::chrono::steady_clock::now();
    while (app.time().time - start < limitSeconds) {
        app.input().beginFrame();
        player.beforeFrame();
        app.tick(kDt);
        app::answerPendingRequests(http);
        observer.observe(app);
        ++r.frames;
        if (observer.finished()) break;
    }
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.simSeconds = app.time().time - start;
    r.finished = observer.finished();
    r.summary = observer.summary(app);
    return r;
}

}  // namespace tiltaro::bench
