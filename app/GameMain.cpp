// tiltaro: the game in a desktop window, the mouse standing in for the finger.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

#include "app/ClientSettings.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/render/sdl/WindowHost.h"
#include "platform/storage/DataDir.h"

int main(int argc, char** argv) {
    using namespace tiltaro;
    std::string settingsPath = app::defaultSettingsPath();
    // A window check for people and scripts: a picture after some seconds, then optionally quit.
    double screenshotAfter = -1, quitAfter = -1;
    std::string screenshotPath;
    // Without a GPU the software renderer costs less CPU and memory than Mesa's llvmpipe.
    WindowOptions window;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
            settingsPath = argv[++i];
        } else if (std::strcmp(argv[i], "--screenshot-after") == 0 && i + 2 < argc) {
            screenshotAfter = std::atof(argv[++i]);
            screenshotPath = argv[++i];
        } else if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) {
            quitAfter = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc &&
                   (std::strcmp(argv[i + 1], "auto") == 0 ||
                    std::strcmp(argv[i + 1], "software") == 0 ||
                    std::strcmp(argv[i + 1], "gpu") == 0)) {
            const std::string choice = argv[++i];
            window.renderer = choice == "software" ? RendererChoice::Software
                              : choice == "gpu"    ? RendererChoice::Gpu
                                                   : RendererChoice::Auto;
        } else {
            std::cout << "usage: tiltaro [--settings FILE] [--screenshot-after SECONDS PNG]"
                         " [--quit-after SECONDS] [--renderer auto|software|gpu]\n";
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }

    AppContext app;
    // Every copy of the game draws its own numbers: two phones must not make up the same host code.
    app.random().seed((static_cast<uint64_t>(std::random_device{}()) << 32) ^
                      std::random_device{}());
    app::loadClientSettings(settingsPath, core::vars(app), app.log());
    std::string resources = app::defaultResourceDir(argv[0]);
    app.resourceDir = resources;  // the window's renderer loads images from here
    WindowHost host(app, window);
    if (!host.open()) {
        std::cerr << "tiltaro: cannot open a window (is a display available?)\n";
        return 1;
    }
    app::installDesktopServices(app, {resources, userDataDir()});
    app::registerGameScenes(app);
    app.loadScene(core::scene::kMenu);
    if (screenshotAfter < 0 && quitAfter < 0) return host.run();

    using Clock = std::chrono::steady_clock;
    auto started = Clock::now(), last = started;
    bool shot = false;
    while (!host.quitRequested()) {
        auto now = Clock::now();
        host.runFrame(std::chrono::duration<float>(now - last).count());
        last = now;
        double elapsed = std::chrono::duration<double>(now - started).count();
        if (!shot && screenshotAfter >= 0 && elapsed >= screenshotAfter && host.renderer()) {
            shot = host.renderer()->saveScreenshot(screenshotPath);
            if (!shot) return 1;
        }
        if (quitAfter >= 0 && elapsed >= quitAfter) break;
    }
    return 0;
}
