#include "tutorial/EnergyAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::tutorial {

// Tasks stop when the object is hidden, so each showing starts the fill again.
void EnergyAnimation::onEnable() {
    if (!frames.empty()) startTask(Play());
}

Task EnergyAnimation::Play() {
    auto* sprite = gameObject().getComponent<SpriteRenderer>();
    while (sprite) {
        for (const std::string& frame : frames) {
            sprite->setSprite(frame);
            co_await seconds(kFrameSeconds);
        }
    }
}

}  // namespace tiltaro::tutorial
