// A bot-match scene with only the objects a test asks for, on the shared headless client: the
// manager with its match (its own frame step switched off, so turns and clocks stay where the test
// puts them through the match), the coin with its body and sounds, and a physics double that
// records forces. Tests add the rest.
#pragma once

#include <memory>

#include "HeadlessClient.h"
#include "RecordingPhysics.h"
#include "botmatch/BotMatchManager.h"
#include "match/Match.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics2D.h"

namespace tiltaro::testing {

class MiniMatch : public HeadlessClient {
public:
    explicit MiniMatch(uint64_t seed = 1234)
        : HeadlessClient(options(seed)), physics(static_cast<RecordingPhysics*>(&app.physics())) {}

    // The manager, awake, with the bot's league set before the bot's components start.
    botmatch::BotMatchManager& addManager(int botLeague) {
        GameObject& o = app.createObject("Manager");
        auto& m = o.addComponent<botmatch::BotMatchManager>();
        app.flushPending();
        m.setBotLeague(botLeague);
        m.setEnabled(false);
        manager = &m;
        return m;
    }
    match::Match& match() { return manager->match(); }

    // The coin: a body, the slide and shot sounds.
    GameObject& addCoin() {
        GameObject& o = app.createObject("Coin", "coin");
        coinBody = &o.addComponent<Rigidbody2D>();
        o.addComponent<AudioSource>().clip = "sounds/coin_slide";
        shotSound = &o.addComponent<AudioSource>();
        shotSound->clip = "sounds/coin_shot";
        app.flushPending();
        coin = &o;
        return o;
    }

    void setCoinVelocity(Vec2 v) { coinBody->setVelocity(v); }
    void frames(int n) { step(n); }
    void seconds(float s) { stepSeconds(s); }

    RecordingPhysics* physics = nullptr;
    botmatch::BotMatchManager* manager = nullptr;
    GameObject* coin = nullptr;
    Rigidbody2D* coinBody = nullptr;
    AudioSource* shotSound = nullptr;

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
