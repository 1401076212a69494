// Cost of drawing one bot-match frame with the software renderer at 900 x 1600, mid-match: the
// automatic player and the bot play, the coin moves, meters fill, both clocks tick, a power-up
// banner comes up and goals shake the camera. Every frame of the measured stretch is drawn by each
// renderer in turn, so all figures come from this one run on the same frames.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Services.h"
#include "app/sim/AutoPlayer.h"
#include "app/sim/MatchSetup.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/render/sdl/HeadlessRenderer.h"

using namespace tiltaro;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Path {
    std::string name;
    std::unique_ptr<IRenderer> renderer;
    std::vector<double> ms;
    std::vector<double> shakingMs;  // the frames the camera shakes in, also in ms
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    size_t i = static_cast<size_t>(std::lround(p * double(v.size() - 1)));
    return v[std::min(i, v.size() - 1)];
}

nlohmann::json figures(const std::vector<double>& ms) {
    return {{"median_ms", percentile(ms, 0.5)},
            {"p90_ms", percentile(ms, 0.9)},
            {"p99_ms", percentile(ms, 0.99)},
            {"max_ms", percentile(ms, 1.0)}};
}

double since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

int runBench(int argc, char** argv) {
    // Seed 3 reaches a double shot (the banner) and a goal (the shake) inside the stretch.
    const uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 3;
    const double from = argc > 2 ? std::atof(argv[2]) : 20.0;
    const double to = argc > 3 ? std::atof(argv[3]) : 50.0;
    const int width = 900, height = 1600;
    std::string resources = app::defaultResourceDir(argv[0]);

    AppContext app;
    app.log().setEcho(false);
    app::MatchSetup setup;
    setup.seed = seed;
    setup.resourceDir = resources;
    setup.account = app::Account{"bench", 398, 3};
    FakeHttpClient& http = app::startHeadless(app, setup, 3);
    app::AutoPlayer player(app, {0.6f, 0.6f}, seed * 31 + 7);

    std::vector<Path> paths;
    // The plain path draws as the renderer did before the layered one: the baseline of this run.
    paths.push_back(
        {"plain", makeSoftwareRenderer(width, height, resources, app.log(), false), {}});
    paths.push_back(
        {"layered", makeSoftwareRenderer(width, height, resources, app.log(), true), {}});
    for (const Path& p : paths)
        if (!p.renderer) {
            std::cerr << "render_bench: no renderer for " << p.name << "\n";
            return 1;
        }

    const double start = app.time().time;
    std::vector<double> gameMs;
    int frames = 0, shaking = 0, banner = 0;
    DrawList list;
    while (app.time().time - start < to) {
        const bool measured = app.time().time - start >= from;
        auto t0 = Clock::now();
        app.input().beginFrame();
        player.beforeFrame();
        app.tick(kDt);
        app::answerPendingRequests(http);
        app.buildDrawList(list);
        if (!measured) continue;
        gameMs.push_back(since(t0));
        ++frames;
        const bool shakes = list.camera.position.x != 0.0f;
        shaking += shakes ? 1 : 0;
        for (const DrawItem& item : list.ui)
            if (item.kind == DrawItem::Kind::Sprite &&
                item.sprite.image.starts_with("powerups/banner")) {
                ++banner;
                break;
            }
        // Alternate which renderer goes first, so neither always finds the caches warm.
        for (size_t k = 0; k < paths.size(); ++k) {
            Path& p = paths[(k + frames) % paths.size()];
            auto r0 = Clock::now();
            p.renderer->render(list);
            p.ms.push_back(since(r0));
            if (shakes) p.shakingMs.push_back(p.ms.back());
        }
    }

    nlohmann::json out;
    out["size"] = std::to_string(width) + "x" + std::to_string(height);
    out["frames"] = frames;
    out["frames_shaking"] = shaking;
    out["frames_with_banner"] = banner;
    out["world_items"] = list.world.size();
    out["ui_items"] = list.ui.size();
    out["game_tick_and_draw_list"] = figures(gameMs);
    for (const Path& p : paths) {
        out["render"][p.name] = figures(p.ms);
        out["render_while_shaking"][p.name] = figures(p.shakingMs);
    }
    std::cout << out.dump(2) << std::endl;
    return 0;
}

}  // namespace

// What the run throws (an unreadable file, a refused argument) ends it with a message.
int main(int argc, char** argv) {
    try {
        return runBench(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "render_bench: " << e.what() << "\n";
        return 1;
    }
}
