// The real bot-match scene (scene 3) on the Box2D world, a headless device, in-memory preferences
// and a fake HTTP client, stepped in fixed 1/60 s frames. Pointer helpers take world positions and
// go through the main camera like a finger on the screen.
#pragma once

#include <functional>
#include <memory>

#include "app/scenes/BotMatchScene.h"
#include "backend/WebCommunication.h"
#include "botmatch/PowerUpController.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "botmatch/keeperFaceMouseLocal.h"
#include "botmatch/vexoBehaviour.h"
#include "core/Rules.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/AppContext.h"
#include "platform/http/FakeHttpClient.h"
#include "platform/physics/Box2DWorld.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/MemoryCredentialStore.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/ui/Widgets.h"

namespace tiltaro::testing {

struct DeskSceneOptions {
    std::function<void(MemoryPreferences&)> prefs;
    uint64_t seed = 20261223;
    bool backend = true;
};

class DeskScene {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    using Options = DeskSceneOptions;

    explicit DeskScene(Options options = {}) {
        app.log().setEcho(false);
        app.random().seed(options.seed);
        app.setDevice(std::make_unique<HeadlessDevice>());
        auto p = std::make_unique<MemoryPreferences>();
        prefs = p.get();
        if (options.prefs) options.prefs(*p);
        app.setPreferences(std::move(p));
        app.setCredentials(std::make_unique<MemoryCredentialStore>());
        auto h = std::make_unique<FakeHttpClient>();
        http = h.get();
        app.setHttp(std::move(h));
        app.setPhysics(makeBox2DWorld(app));
        if (options.backend) {
            GameObject& web = app.createObject("WebCommunication");
            web.addComponent<backend::WebCommunication>();
            app.flushPending();
        }
        app.registerScene(3, "BotMatch", app::buildBotMatchScene);
        app.loadScene(3);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.input().beginFrame();
            app.tick(kFrame);
        }
    }
    void stepSeconds(float s) { step(static_cast<int>(s / kFrame + 0.5f)); }

    botmatch::dungeonKeeper& manager() { return *botmatch::dungeonKeeper::Instance(app); }
    botmatch::coinShoot& shot() { return *botmatch::coinShoot::Instance(app); }
    botmatch::PowerUpController& meters() { return *botmatch::PowerUpController::Instance(app); }
    botmatch::vexoBehaviour& bot() { return *botmatch::vexoBehaviour::Instance(app); }
    GameObject& coin() { return shot().gameObject(); }
    Rigidbody2D& body() { return *coin().getComponent<Rigidbody2D>(); }
    Vec2 coinAt() { return coin().transform().position().xy(); }
    std::string text(const char* object) {
        GameObject* o = app.find(object);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    bool shown(const char* object) {
        GameObject* o = app.find(object);
        return o && o->activeInHierarchy();
    }

    Vec2 screen(Vec2 world) { return app.mainCamera()->worldToScreenPoint(world); }

    // Press on `from`, drag to `to` over a few frames and let go, one frame each.
    void flick(Vec2 from, Vec2 to, int dragFrames = 4) {
        app.input().beginFrame();
        app.input().pointerDown(screen(from));
        app.tick(kFrame);
        for (int i = 1; i <= dragFrames; ++i) {
            app.input().beginFrame();
            app.input().pointerMove(screen(from + (to - from) * (static_cast<float>(i) / dragFrames)));
            app.tick(kFrame);
        }
        app.input().beginFrame();
        app.input().pointerUp(screen(to));
        app.tick(kFrame);
    }

    // Puts the coin somewhere at rest.
    void placeCoin(Vec2 at) {
        coin().transform().setPosition({at.x, at.y, -4.0f});
        body().setVelocity({});
        body().setAngularVelocity(0.0f);
    }

    // Runs until the predicate holds or the time is up; true when it held.
    bool runUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    size_t requestsTo(const std::string& script) const {
        size_t n = 0;
        for (const auto& r : http->requests())
            if (r.url.size() >= script.size() && r.url.compare(r.url.size() - script.size(), script.size(), script) == 0)
                ++n;
        return n;
    }

    AppContext app;
    MemoryPreferences* prefs = nullptr;
    FakeHttpClient* http = nullptr;
};

inline void loggedIn(MemoryPreferences& p, const char* rating, const char* league) {
    p.setString("username", "ada");
    p.setString("id", "42");
    p.setString("rating", rating);
    p.setInt("level", core::CalculateLevel(rating));
    p.setString("league_type", league);
    p.setString("randomHostJoin", "random");
}

}  // namespace tiltaro::testing
