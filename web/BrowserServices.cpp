/*
 * Reads where the page was served from, fits the settings to it and installs the platform services
 * that the game runs on. The page's origin is passed through all three steps. applyPageDefaults
 * has to run after the settings are loaded and before installBrowserServices, which builds the
 * network from the room address held in the vars.
 */
#include "web/BrowserServices.h"

#include <cstdlib>

#include <emscripten.h>

#include "core/Vars.h"
#include "platform/ads/LocalAdsPlatform.h"
#include "platform/analytics/LocalAnalytics.h"
#include "platform/audio/OpenAlAudioDevice.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FetchHttpClient.h"
#include "platform/net/websocket/WebSocketTransport.h"
#include "platform/physics/Box2DWorld.h"
#include "platform/storage/BrowserStorage.h"

namespace tiltaro::web {

namespace {

// clang-format off
EM_JS(char*, page_location, (int part), {
    const l = window.location;
    return Module.tiltaroString(part === 0 ? l.origin : part === 1 ? l.hostname : l.protocol);
});
// clang-format on

std::string location(int part) {
    // The returned string belongs to this function: it is copied first, then freed. Null becomes
    // an empty string.
    char* p = page_location(part);
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

// The port tiltaro-rooms takes WebSocket players on unless the settings name another address.
constexpr const char* kRoomsWebSocketPort = "5057";

}  // namespace

PageOrigin pageOrigin() { return {location(0), location(1), location(2) == "https:"}; }

void applyPageDefaults(AppContext& app, const PageOrigin& page) {
    core::Vars& vars = core::vars(app);
    // An untouched set of vars shows what the settings changed; a value set to the same text as
    // its default counts as not set.
    const core::Vars defaults;
    if (FetchHttpClient::refusalReason(page.origin, vars.backend_url).size()) {
        // Only an address that the settings chose is worth a warning; the default is replaced
        // silently.
        if (vars.backend_url != defaults.backend_url)
            app.log().warning("Settings: backend_url " + vars.backend_url +
                              " is not on this page's origin; the page's own is used");
        vars.backend_url = page.origin + "/backend2/";
    }
    // On the host play.example this gives play.example:5057.
    if (vars.roomServiceAddress == defaults.roomServiceAddress)
        vars.roomServiceAddress = page.hostname + ":" + kRoomsWebSocketPort;
}

void installBrowserServices(AppContext& app, const PageOrigin& page) {
    app.setPhysics(std::make_unique<Box2DWorld>(app));
    app.setAudio(makeOpenAlAudio(app.resourceDir, app.log()));
    app.setPreferences(std::make_unique<BrowserPreferences>("tiltaro.prefs", app.log()));
    app.setCredentials(std::make_unique<BrowserCredentialStore>(app.log()));
    app.setHttp(std::make_unique<FetchHttpClient>(page.origin));
    app.setAds(std::make_unique<LocalAdsPlatform>(app));
    app.registry().install<IAnalytics>(
        std::make_unique<LocalAnalytics>("/data/analytics.jsonl", app.log()));
    const core::Vars& vars = core::vars(app);
    NetSettings net{vars.roomServiceAddress, vars.roomAppId};
    net.serviceKey = vars.roomServiceKey;
    app.setNetwork(makeWebSocketNetwork(app, std::move(net), page.secure));
}

}  // namespace tiltaro::web
