// One game client ("one phone") for tests, on the headless services of the runner: Box2D, a
// silent audio device, memory stores, a fake HTTP client that records every request, local ads
// and a fixed UTC clock. By default it starts at the menu and enters the bot match as a player
// does; a test can instead run a scene it builds itself, and swap any service before the first
// scene loads. Frames are a fixed 1/60 s. Nothing is global, so two clients run side by side.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "FingerTap.h"
#include "app/Scenes.h"
#include "app/Services.h"
#include "app/sim/MatchSetup.h"
#include "core/Rules.h"
#include "core/SceneIndex.h"
#include "platform/engine/AppContext.h"
#include "platform/engine/GameObject.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::testing {

struct ClientOptions {
    uint64_t seed = 20261223;
    // Stored values before the first scene loads (an account, a classroom, counters).
    std::function<void(IPreferences&)> prefs;
    // Services to swap before the first scene (a physics double, a scripted ads platform).
    std::function<void(AppContext&)> services;
    // The scene to enter; from the menu unless `direct`.
    int scene = core::scene::kBotMatch;
    bool direct = false;
    // A scene the test builds itself instead of a registered one (loaded as `scene`).
    SceneBuilder build;
    std::string resourceDir;
};

class HeadlessClient {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    using Options = ClientOptions;

    explicit HeadlessClient(const Options& options = {}) {
        app.log().setEcho(false);
        http = &app::installHeadlessServices(app, options.resourceDir, options.seed);
        if (options.services) options.services(app);
        if (options.prefs) options.prefs(app.prefs());
        if (options.build) {
            app.registerScene(core::scene::kMenu, "Menu", [](AppContext&) {});
            app.registerScene(options.scene, "Test", options.build);
            app.loadScene(options.scene);
            return;
        }
        app::registerGameScenes(app);
        if (options.direct) {
            app.loadScene(options.scene);
            return;
        }
        app.loadScene(core::scene::kMenu);
        step();
        if (options.scene != core::scene::kMenu) {
            // The menu's random-match button, unless the test stored another mode.
            if (!app.prefs().hasKey("randomHostJoin"))
                app.prefs().setString("randomHostJoin", "random");
            app.loadScene(options.scene);
        }
    }

    IPreferences& prefs() { return app.prefs(); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.input().beginFrame();
            app.tick(kFrame);
        }
    }
    void stepSeconds(float s) { step(static_cast<int>(std::lround(s / kFrame))); }
    // Runs until the predicate holds or the time is up; true when it held.
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // --- a finger on the screen, at world positions through the main camera ---
    Vec2 screen(Vec2 world) { return app.mainCamera()->worldToScreenPoint(world); }
    // Press on `from`, drag to `to` over a few frames and let go, one frame each.
    void flick(Vec2 from, Vec2 to, int dragFrames = 4) {
        app.input().beginFrame();
        app.input().pointerDown(screen(from));
        app.tick(kFrame);
        for (int i = 1; i <= dragFrames; ++i) {
            app.input().beginFrame();
            app.input().pointerMove(
                screen(from + (to - from) * (static_cast<float>(i) / dragFrames)));
            app.tick(kFrame);
        }
        app.input().beginFrame();
        app.input().pointerUp(screen(to));
        app.tick(kFrame);
    }
    // A tap (press and release) on the centre of a UI object found by name; false if not shown.
    bool tap(const char* objectName) { return tapShown(app, objectName, kFrame); }

    // --- what the screen shows ---
    // An object by name, shown or hidden (AppContext::find sees only shown ones).
    GameObject* object(std::string_view name) {
        std::function<GameObject*(GameObject*)> search = [&](GameObject* o) -> GameObject* {
            if (o->name() == name) return o;
            for (GameObject* child : o->children())
                if (GameObject* hit = search(child)) return hit;
            return nullptr;
        };
        for (GameObject* root : app.rootObjects())
            if (GameObject* hit = search(root)) return hit;
        return nullptr;
    }

    // The text of an object, shown or hidden.
    std::string text(const char* name) {
        GameObject* o = object(name);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    bool shown(const char* object) {
        GameObject* o = app.find(object);
        return o && o->activeInHierarchy();
    }

    // --- what went to the backend ---
    size_t requestsTo(const std::string& script) const {
        size_t n = 0;
        for (const auto& r : http->requests())
            if (r.url.ends_with(script)) ++n;
        return n;
    }
    // The last request to a script, or null.
    const FakeHttpClient::Request* lastRequestTo(const std::string& script) const {
        const auto& all = http->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->url.ends_with(script)) return &*it;
        return nullptr;
    }
    void answerPending() { app::answerPendingRequests(*http); }

    AppContext app;
    FakeHttpClient* http = nullptr;
};

// Two phones in one process, stepped frame by frame together.
struct TwoClients {
    TwoClients(const ClientOptions& first, const ClientOptions& second) : a(first), b(second) {}
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            a.step();
            b.step();
        }
    }
    HeadlessClient a, b;
};

// A logged-in account in the stored profile, as the login check leaves it.
inline void loggedIn(IPreferences& p, const char* rating, const char* league) {
    p.setString("username", "ada");
    p.setString("id", "42");
    p.setString("rating", rating);
    p.setInt("level", core::CalculateLevel(rating));
    p.setString("league_type", league);
    p.setString("randomHostJoin", "random");
}

}  // namespace tiltaro::testing
