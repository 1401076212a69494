// A bot-match scene with only the objects a test asks for, on the shared headless client: the
// manager (its own frame step switched off so turns stay where the test puts them), the coin
// with its shot controller, and a physics double that records forces. Tests add the rest.
#pragma once

#include <memory>

#include "HeadlessClient.h"
#include "RecordingPhysics.h"
#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::testing {

class MiniMatch : public HeadlessClient {
public:
    explicit MiniMatch(uint64_t seed = 1234)
        : HeadlessClient(options(seed)), physics(static_cast<RecordingPhysics*>(&app.physics())) {}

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
    void frames(int n) { step(n); }
    void seconds(float s) { stepSeconds(s); }

    RecordingPhysics* physics = nullptr;
    GameObject* coin = nullptr;
    Rigidbody2D* coinBody = nullptr;
    AudioSource* shotSound = nullptr;
    botmatch::coinShoot* shooter = nullptr;

private:
    static ClientOptions options(uint64_t seed) {
        ClientOptions o;
        o.seed = seed;
        o.services = [](AppContext& app) { app.setPhysics(std::make_unique<RecordingPhysics>()); };
        // An empty scene: the test adds the objects it needs.
        o.build = [](AppContext&) {};
        return o;
    }
};

}  // namespace tiltaro::testing
