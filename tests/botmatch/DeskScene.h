// The real bot-match scene on the shared headless client, entered from the menu, with the bot
// match's pieces at hand.
#pragma once

#include "HeadlessClient.h"
#include "botmatch/PowerUpController.h"
#include "botmatch/VexoKeeper.h"
#include "botmatch/coinShoot.h"
#include "botmatch/dungeonKeeper.h"
#include "botmatch/keeperFaceMouseLocal.h"
#include "botmatch/vexoBehaviour.h"
#include "core/Vars.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::testing {

class DeskScene : public HeadlessClient {
public:
    explicit DeskScene(Options options = {}) : HeadlessClient(std::move(options)) {}

    botmatch::dungeonKeeper& manager() { return *botmatch::dungeonKeeper::Instance(app); }
    botmatch::coinShoot& shot() { return *botmatch::coinShoot::Instance(app); }
    botmatch::PowerUpController& meters() { return *botmatch::PowerUpController::Instance(app); }
    botmatch::vexoBehaviour& bot() { return *botmatch::vexoBehaviour::Instance(app); }
    GameObject& coin() { return shot().gameObject(); }
    Rigidbody2D& body() { return *coin().getComponent<Rigidbody2D>(); }
    Vec2 coinAt() { return coin().transform().position().xy(); }

    // Puts the coin somewhere at rest.
    void placeCoin(Vec2 at) {
        coin().transform().setPosition({at.x, at.y, -4.0f});
        body().setVelocity({});
        body().setAngularVelocity(0.0f);
    }
};

}  // namespace tiltaro::testing
