// Bot-match benchmarks, headless: the cost of one desk-scene frame (physics + game step), a whole
// 110-second match, and the balance of the automatic player against bots of three leagues.
// Figures are ratios measured in this one run (simulated seconds per wall second), never targets
// asserted elsewhere.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include "app/Services.h"
#include "app/sim/AutoPlayer.h"
#include "app/sim/MatchObserver.h"
#include "app/sim/MatchSetup.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"

using namespace tiltaro;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct MatchResult {
    long frames = 0;
    double wallSeconds = 0;
    double simSeconds = 0;
    int playerGoals = 0;
    int botGoals = 0;
    bool finished = false;
};

MatchResult playMatch(const std::string& resources, uint64_t seed, int league, float skill,
                      double limitSeconds) {
    AppContext app;
    app.log().setEcho(false);
    app::MatchSetup setup;
    setup.seed = seed;
    setup.resourceDir = resources;
    // A rating of level 1 keeps the bot's level fixed; the league alone sets its strength.
    setup.account = app::Account{"bench", 0, league};
    FakeHttpClient& http = app::startHeadless(app, setup, 3);
    app::AutoPlayer player(app, {skill, skill}, seed * 31 + 7);
    app::MatchObserver observer;
    MatchResult r;
    double start = app.time().time;
    auto t0 = Clock::now();
    while (app.time().time - start < limitSeconds) {
        app.input().beginFrame();
        player.beforeFrame();
        app.tick(kDt);
        app::answerPendingRequests(http);
        observer.observe(app);
        ++r.frames;
        if (observer.finished()) break;
    }
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    r.simSeconds = app.time().time - start;
    nlohmann::json s = observer.summary(app);
    r.finished = observer.finished();
    if (s.contains("score")) {
        r.playerGoals = s["score"]["player"];
        r.botGoals = s["score"]["bot"];
    }
    return r;
}

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    int matches = argc > 1 ? std::atoi(argv[1]) : 200;
    std::string resources = app::defaultResourceDir(argv[0]);
    nlohmann::json out;

    // One whole match, as played: clocks, both sides' turns, the end sequence.
    MatchResult one = playMatch(resources, 1, 3, 0.6f, 400.0);
    out["full_match"] = {{"frames", one.frames},
                         {"simulated_seconds", one.simSeconds},
                         {"wall_seconds", one.wallSeconds},
                         {"simulated_seconds_per_wall_second", one.simSeconds / one.wallSeconds},
                         {"microseconds_per_frame", one.wallSeconds * 1e6 / one.frames},
                         {"peak_memory_kib", peakKilobytes()}};

    // Balance: goals per match and the automatic player's share of wins per bot league.
    nlohmann::json balance = nlohmann::json::array();
    for (int league : {0, 3, 6}) {
        int wins = 0, goals = 0, botGoals = 0, finished = 0;
        double sim = 0, wall = 0;
        for (int i = 0; i < matches; ++i) {
            MatchResult r = playMatch(resources, 1000 + i, league, 0.6f, 400.0);
            wins += r.playerGoals > r.botGoals ? 1 : 0;
            goals += r.playerGoals + r.botGoals;
            botGoals += r.botGoals;
            finished += r.finished ? 1 : 0;
            sim += r.simSeconds;
            wall += r.wallSeconds;
        }
        balance.push_back({{"bot_league", league},
                           {"matches", matches},
                           {"finished", finished},
                           {"goals_per_match", static_cast<double>(goals) / matches},
                           {"bot_goals_per_match", static_cast<double>(botGoals) / matches},
                           {"player_win_share", static_cast<double>(wins) / matches},
                           {"simulated_seconds_per_wall_second", sim / wall}});
    }
    out["balance"] = balance;
    out["peak_memory_kib"] = peakKilobytes();
    std::cout << out.dump(2) << std::endl;
    return 0;
}
