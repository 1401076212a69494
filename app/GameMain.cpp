// tiltaro: the game in a desktop window, the mouse standing in for the finger.
#include <cstring>
#include <iostream>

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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--settings") == 0 && i + 1 < argc) {
            settingsPath = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << "usage: tiltaro [--settings FILE]\n";
            return 0;
        }
    }

    AppContext app;
    app::loadClientSettings(settingsPath, core::vars(app), app.log());
    WindowHost host(app);
    if (!host.open()) {
        std::cerr << "tiltaro: cannot open a window (is a display available?)\n";
        return 1;
    }
    app::installDesktopServices(app, {app::defaultResourceDir(argv[0]), userDataDir()});
    app::registerGameScenes(app);
    app.loadScene(app::kStartScene);
    return host.run();
}
