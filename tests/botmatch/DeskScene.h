// The real bot-match scene on the shared headless client, entered from the menu, with the bot
// match's pieces and its match at hand.
#pragma once

#include "HeadlessClient.h"
#include "botmatch/BotKeeper.h"
#include "botmatch/BotMatchManager.h"
#include "botmatch/BotShooter.h"
#include "botmatch/PlayerKeeper.h"
#include "botmatch/ShotController.h"
#include "core/Vars.h"
#include "match/Match.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::testing {

class DeskScene : public HeadlessClient {
public:
    explicit DeskScene(Options options = {}) : HeadlessClient(std::move(options)) {}

    botmatch::BotMatchManager& manager() { return *botmatch::BotMatchManager::Instance(app); }
    match::Match& match() { return manager().match(); }
    botmatch::ShotController& shot() { return *botmatch::ShotController::Instance(app); }
    botmatch::BotShooter& bot() { return *botmatch::BotShooter::Instance(app); }
    GameObject& coin() { return shot().gameObject(); }
    Rigidbody2D& body() { return *coin().getComponent<Rigidbody2D>(); }
    Vec2 coinAt() { return coin().transform().position().xy(); }
    int goals(match::Side side) { return match().goals(side); }
    float meter(match::Side side) { return match().meter(side).value(); }
    bool botShoots() { return match().shooter() == match::Side::Opponent; }

    // Puts the coin somewhere at rest.
    void placeCoin(Vec2 at) {
        coin().transform().setPosition({at.x, at.y, -4.0f});
        body().setVelocity({});
        body().setAngularVelocity(0.0f);
    }
    // The player's turn ends; the bot holds its flick so the desk stays as the test lays it.
    void botsTurnOnHold() {
        match().endTurn();
        bot().holdThisTurn();
    }
};

}  // namespace tiltaro::testing
