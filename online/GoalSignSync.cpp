/*
 * One observer callback serves both directions: seeded with the renderer's present state, the flag
 * is sent by a writer and overwritten by a reader, which touches the sprite only after a
 * successful read that differs.
 */
#include "online/GoalSignSync.h"

#include "platform/engine/AppContext.h"
#include "platform/net/NetworkView.h"
#include "platform/render/SpriteRenderer.h"

namespace tiltaro::online {

void GoalSignSync::awake() {
    view_ = gameObject().getComponent<NetworkView>();
    if (!view_) return;
    view_->observe([this](NetStream& s) {
        auto* sprite = def_.sign ? def_.sign->getComponent<SpriteRenderer>() : nullptr;
        bool enabled = sprite && sprite->enabled();
        s.serialize(enabled);
        if (s.isReading() && !s.failed() && sprite && sprite->enabled() != enabled)
            sprite->setEnabled(enabled);
    });
}

}  // namespace tiltaro::online
