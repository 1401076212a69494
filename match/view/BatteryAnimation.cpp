#include "match/view/BatteryAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::match {

// Tasks stop when the object is hidden, so each showing starts the fill again.
void BatteryAnimation::onEnable() {
    if (!def_.frames.empty()) startTask(Play());
}

Task BatteryAnimation::Play() {
    auto* sprite = gameObject().getComponent<SpriteRenderer>();
    while (sprite) {
        for (const std::string& frame : def_.frames) {
            sprite->setSprite(frame);
            co_await seconds(kFrameSeconds);
        }
    }
}

}  // namespace tiltaro::match
