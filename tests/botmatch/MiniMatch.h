// A bot-match fixture with only the objects a test asks for: the manager (its own frame step
// switched off so turns stay where the test puts them), the coin with its shot controller, and a
// recording physics world. Random draws are seeded, and frames are a fixed 1/60 s.
#pragma once

#include <memory>

#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/AppContext.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/MemoryPreferences.h"
#include "RecordingPhysics.h"

namespace tiltaro::testing {

class MiniMatch {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit MiniMatch(uint64_t seed = 1234) {
        auto prefs = std::make_unique<MemoryPreferences>();
        prefsPtr = prefs.get();
        app.setPreferences(std::move(prefs));
        auto world = std::make_unique<RecordingPhysics>();
        physics = world.get();
        app.setPhysics(std::move(world));
        app.random().seed(seed);
    }

    // The manager, awake, with the bot's league set before the bot's components start.
    botmatch::dungeonKeeper& addManager(int botLeague) {
        GameObject& o = app.createObject("Manager");
        auto& m = o.addComponent<botmatch::dungeonKeeper>();
        app.flushPending();
        m.BotLeagueType = botLeague;
        m.setEnabled(false);
        return m;
    }

    // The coin: a body, the slide and shot sounds, and its shot controller (frame step off).
    GameObject& addCoin() {
        GameObject& o = app.createObject("Coin", "coin");
        coinBody = &o.addComponent<Rigidbody2D>();
        o.addComponent<AudioSource>().clip = "sounds/coin_slide";
        shotSound = &o.addComponent<AudioSource>();
        shotSound->clip = "sounds/coin_shot";
        shooter = &o.addComponent<botmatch::coinShoot>();
        app.flushPending();
        shooter->setEnabled(false);
        coin = &o;
        return o;
    }

    void setCoinVelocity(Vec2 v) { coinBody->setVelocity(v); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.input().beginFrame();
            app.tick(kFrame);
        }
    }
    void seconds(float s) { frames(static_cast<int>(s / kFrame + 0.5f)); }

    AppContext app;
    MemoryPreferences* prefsPtr = nullptr;
    RecordingPhysics* physics = nullptr;
    GameObject* coin = nullptr;
    Rigidbody2D* coinBody = nullptr;
    AudioSource* shotSound = nullptr;
    botmatch::coinShoot* shooter = nullptr;
};

}  // namespace tiltaro::testing
