// tiltaro in a browser page: the game's scenes on the page's canvas, its frames driven by the
// browser, its resources packed beside the page and mounted at /resources.
#include <cstddef>

#include <emscripten.h>
#include <sys/random.h>
#include <sys/stat.h>

#include "app/ClientSettings.h"
#include "app/Scenes.h"
#include "core/SceneIndex.h"
#include "core/Vars.h"
#include "platform/engine/AppContext.h"
#include "platform/render/sdl/BrowserHost.h"
#include "web/BrowserServices.h"
#include "web/MatchInspector.h"

namespace {

// clang-format off
EM_JS(void, console_line, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level === 2) console.error(line); else if (level === 1) console.warn(line); else console.log(line);
});

EM_JS(void, page_failed, (const char* why), {
    document.getElementById("failed").hidden = false;
    document.getElementById("failed-why").textContent = UTF8ToString(why);
});
// clang-format on

}  // namespace

int main() {
    using namespace tiltaro;
    // The page lives as long as the game: both are left to the page's end.
    auto* app = new AppContext;
    app->log().setSink([](LogLevel level, std::string_view text) {
        console_line(static_cast<int>(level), std::string(text).c_str());
    });
    uint64_t seed = 0;
    if (getentropy(&seed, sizeof seed) != 0) seed = static_cast<uint64_t>(emscripten_get_now());
    app->random().seed(seed);
    ::mkdir("/data", 0700);

    app::loadClientSettings("/settings.toml", core::vars(*app), app->log());
    const web::PageOrigin page = web::pageOrigin();
    web::applyPageDefaults(*app, page);
    app->resourceDir = "/resources";

    auto* host = new BrowserHost(*app);
    if (!host->open()) {
        page_failed("No renderer could be made.");
        return 1;
    }
    web::installBrowserServices(*app, page);
    auto* inspector = new web::MatchInspector;
    host->setAfterTick([app, inspector] { inspector->observe(*app); });
    host->setInspector(
        [app, inspector](const std::string& request) { return inspector->answer(*app, request); });
    app::registerGameScenes(*app);
    app->loadScene(core::scene::kMenu);
    host->start();
    return 0;
}
