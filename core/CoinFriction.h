// The coin on wood: besides the body's speed-proportional drag, every physics step takes a fixed
// amount of speed away, so a slow coin comes to a firm stop instead of creeping to rest. A coin at
// rest stays exactly at rest. Sits on the coin, next to its Rigidbody2D.
#pragma once

#include "platform/engine/Component.h"

namespace tiltaro::core {

class CoinFriction : public Component {
public:
    float deceleration = 0.0f;  // world units per second, per second

    void fixedUpdate() override;
};

}  // namespace tiltaro::core
